#pragma once

#include "shell/program.h"

namespace stakblok {

// The options screen; returns on Escape.
void ShowOptions(Program& program);

}  // namespace stakblok
