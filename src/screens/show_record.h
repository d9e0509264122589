#pragma once

#include "core/program.h"

namespace stakblok {

// The record screen; returns on Escape.
void ShowRecord(Program& program);

}  // namespace stakblok
