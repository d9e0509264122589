#pragma once

#include "core/program.h"

namespace stakblok {

// Pauses until the clock passes the reading at the call plus `seconds` (returns at once for 0);
// the second tick runs meanwhile. A pause across midnight still ends after about that time.
void WaitSeconds(Program& program, float seconds);

}  // namespace stakblok
