#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/backend.h"
#include "recording/replay_text.h"

namespace stakblok {

// The replay in `file`, or nothing when it cannot be read or is damaged (said on standard
// error).
std::optional<Replay> ReadReplayOrSay(const std::filesystem::path& file);

// Plays `replay` (read from `file`) back on `backend`, with its sounds, at the recorded pace;
// "+" and "-" change the speed (1, 2, 4 or 8 times; the desktop's title tells it), Escape or a
// request to stop ends it, and at its end the last picture stays until then or Enter. The
// replayed program keeps its files in memory: the machine's are left as they are, and nothing is
// left behind. A replay that does not reproduce ends with a message on standard error and
// status 1.
int PlayReplay(Backend& backend, const Replay& replay, const std::filesystem::path& file);

// Says `message` on standard error, as the program's own.
void SayProblem(const std::string& message);

}  // namespace stakblok
