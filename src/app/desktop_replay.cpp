/*
 * Reads the replay before building the SDL backend, so an unreadable one ends with kExitFatal
 * without starting SDL.
 */
#include "app/desktop_replay.h"

#include "app/replay_play.h"
#include "app/run_program.h"
#include "platform/sdl/sdl_backend.h"

namespace stakblok {

int RunDesktopReplay(const std::filesystem::path& file) {
  const std::optional<Replay> replay = ReadReplayOrSay(file);
  if (!replay) {
    return kExitFatal;
  }
  try {
    SdlBackend backend;
    return PlayReplay(backend, *replay, file);
  } catch (const WindowError& error) {
    // Falls through to kExitFatal below.
    SayProblem(error.what());
  }
  return kExitFatal;
}

}  // namespace stakblok
