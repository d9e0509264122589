#pragma once

#include "core/program.h"

namespace stakblok {

// Reads keys until one is Escape; every other key, and keys typed earlier that still wait in
// the keyboard queue, is dropped.
void WaitForEscape(Program& program);

}  // namespace stakblok
