// The desktop game: the main flow on the SDL backend, in the current working directory, with
// every game recorded in replays/; `stakblok --replay FILE` plays one back.
#include <cstdio>
#include <string>
#include <vector>

#include "app/desktop_replay.h"
#include "app/recorded_routines.h"
#include "platform/sdl/sdl_backend.h"
#include "shell/main_flow.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (!arguments.empty() && arguments[0] == "--replay") {
    if (arguments.size() != 2) {
      std::fprintf(stderr, "usage: stakblok --replay FILE\n");
      return stakblok::kExitBadInput;
    }
    return stakblok::RunDesktopReplay(arguments[1]);
  }
  try {
    stakblok::SdlBackend backend;
    stakblok::Platform platform(backend);
    stakblok::GameRecorder recorder;
    return stakblok::RunProgram(platform, stakblok::Recorded(stakblok::RunMainFlow, recorder));
  } catch (const stakblok::WindowError& error) {
    std::fprintf(stderr, "stakblok: %s\n", error.what());
  }
  return stakblok::kExitFatal;
}
