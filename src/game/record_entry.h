#pragma once

#include "game/game_state.h"

namespace stakblok {

// After a game that beat the record: the rising congratulation line, the name entry, the new
// record with the options put back as they were chosen for the game, and the file saved.
void EnterNewRecord(Program& program);
// When the program is asked to quit during a game or at its end, before the record it beat is
// stored: stores it as the name entry would, with the name typed so far at the prompt (the
// holder's name when nothing, or a line the entry would refuse, was typed), and saves the file.
void KeepRecordOnQuit(Program& program);

}  // namespace stakblok
