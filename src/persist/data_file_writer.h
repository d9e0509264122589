#pragma once

#include "persist/replace_file.h"
#include "shell/program.h"

namespace stakblok {

// SaveDataFile with the write call given: tests use one that fails part-way, as a full disk does.
void SaveDataFileWith(Program& program, const WriteCall& write);

}  // namespace stakblok
