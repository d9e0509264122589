#pragma once

#include <filesystem>

namespace stakblok {

// `stakblok --replay FILE`: plays the replay back in a window, with its sounds, at the recorded
// pace, its title telling the speed ("Stakblok (replay, x2)"); "+" and "-" change the speed (1,
// 2, 4 or 8 times), Escape or closing the window ends it, and at its end the last picture stays
// until then or Enter. The player's files are never touched: the replayed program keeps its own
// in memory. A replay that cannot be read, is damaged, is of another version or does not
// reproduce ends with a message on standard error and status 1.
int RunDesktopReplay(const std::filesystem::path& file);

}  // namespace stakblok
