#pragma once

#include <functional>

#include "core/program.h"
#include "platform/file_store.h"

namespace stakblok {

// Makes sure the settings-and-record file exists, then sets the five options and the record
// from it, or the defaults when it is empty.
void LoadDataFile(Program& program);
// Replaces the file's content with the line of the ten current values; a better record stored
// there meanwhile (by another copy of the program) is kept, and becomes the program's record.
void SaveDataFile(Program& program);
// The default options: level 0, sound on, no time limit, width 10, style 3.
void DefaultOptions(Program& program);

// The program's file operations: the system's unless it was given others.
FileStore& FilesOf(Program& program);

// Hands `use` the record stored in the settings file (the default one when the file is empty),
// while holding the lock that a save of the file holds: no save of it runs before `use` ends.
FileOutcome WithStoredRecord(Program& program, const std::function<void(const Record&)>& use);

// LoadDataFile and SaveDataFile on the file operations given: tests put in ones that fail.
void LoadDataFileWith(Program& program, FileStore& files);
void SaveDataFileWith(Program& program, FileStore& files);

}  // namespace stakblok
