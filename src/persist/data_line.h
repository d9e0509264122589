#pragma once

#include <string>

#include "core/option_table.h"
#include "core/program.h"
#include "persist/byte_reader.h"

namespace stakblok {

// The record a first start shows.
Record DefaultRecord();

// The one line of the settings-and-record file: the ten values in file order (the options at
// their fields of kOptionTable; record score, lines, level, name and time in fields 5 to 9),
// each number in its
// NumberText form and one blank, the name as it is (a name with a comma between double quotes,
// less its line breaks and double quotes; any other less what the line cannot carry: carriage
// returns, blanks, tabs, line feeds and double quotes in front, blanks at the end), separated by
// commas and ended by CR LF.
std::string FormatDataLine(const Options& options, const Record& record);

// Reads the ten fields in file order. Returns false when the bytes end before the tenth field.
bool ReadDataLine(ByteReader& reader, Options& options, Record& record);

}  // namespace stakblok
