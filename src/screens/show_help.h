#pragma once

#include "core/program.h"

namespace stakblok {

// The key help page; returns on Escape.
void ShowHelp(Program& program);

}  // namespace stakblok
