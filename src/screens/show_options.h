#pragma once

#include "core/program.h"

namespace stakblok {

// The options screen; returns on Escape.
void ShowOptions(Program& program);

}  // namespace stakblok
