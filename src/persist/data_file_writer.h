#pragma once

#include "core/program.h"
#include "persist/replace_file.h"

namespace stakblok {

// SaveDataFile with the write call given: tests use one that fails part-way, as a full disk does.
void SaveDataFileWith(Program& program, const WriteCall& write);

}  // namespace stakblok
