#pragma once

#include "core/program.h"

namespace stakblok {

// Makes sure the settings-and-record file exists, then sets the five options and the record
// from it, or the defaults when it is empty.
void LoadDataFile(Program& program);
// Replaces the file's content with the line of the ten current values.
void SaveDataFile(Program& program);
// The default options: level 0, sound on, no time limit, width 10, style 3.
void DefaultOptions(Program& program);

}  // namespace stakblok
