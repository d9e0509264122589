#pragma once

#include <optional>
#include <string>

#include "game/game_state.h"

namespace stakblok {

// The name a line typed at the record entry gives, or nothing when the line is refused. Leading
// blanks and tabs are skipped; a name between double quotes runs to the closing quote (or the end
// of the line), after which only blanks and tabs may follow; any other name is the rest of the
// line without its trailing blanks. A name may hold no comma.
std::optional<std::string> NameFromLine(const std::string& line);
// Reads lines after the prompt ">>" at the cursor until one is accepted; after each refused one
// "Recommencer depuis le début" stands on the next line and the prompt comes again below it.
std::string AskRecordName(Program& program);

}  // namespace stakblok
