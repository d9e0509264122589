#pragma once

#include <string>

#include "core/program.h"
#include "persist/byte_reader.h"

namespace stakblok {

// The options a first start uses: level 0, sound on, no time limit, width 10, style 3.
inline constexpr Options kDefaultOptions{0, 2, 0, 10, 3};
// The record a first start shows.
Record DefaultRecord();

// The one line of the settings-and-record file: the ten values in file order (level, sound,
// time limit, width, record score, lines, level, name, time, block style), each number in its
// NumberText form and one blank, the name as it is (a name with a comma between double quotes,
// less its line breaks and double quotes; any other less what the line cannot carry: carriage
// returns, blanks, tabs, line feeds and double quotes in front, blanks at the end), separated by
// commas and ended by CR LF.
std::string FormatDataLine(const Options& options, const Record& record);

// Reads the ten fields in file order. Returns false when the bytes end before the tenth field.
bool ReadDataLine(ByteReader& reader, Options& options, Record& record);

// Brings a loaded board width into 8 to 21 and block style into 0 to 5, so that no game indexes
// outside its board; a value that is not finite becomes the default.
void BringOptionsIntoRange(Options& options);

}  // namespace stakblok
