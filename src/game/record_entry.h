#pragma once

#include "core/program.h"

namespace stakblok {

// After a game that beat the record: the rising congratulation line, the name entry, the new
// record with the options put back as they were chosen for the game, and the file saved.
void EnterNewRecord(Program& program);

}  // namespace stakblok
