// The desktop game: the main flow on the SDL backend, in the current working directory.
#include <cstdio>

#include "core/program.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"
#include "shell/main_flow.h"

namespace stakblok {
namespace {

int RunGame() {
  SdlBackend backend;
  Platform platform(backend);
  platform.KeepSoundLog(false);
  Program program(platform);
  try {
    RunMainFlow(program);
  } catch (const StopProgram&) {
    // The window was closed.
  }
  return 0;
}

}  // namespace
}  // namespace stakblok

int main() {
  try {
    return stakblok::RunGame();
  } catch (const stakblok::WindowError& error) {
    std::fprintf(stderr, "stakblok: %s\n", error.what());
  } catch (const stakblok::FatalExit&) {
    // The report has been shown and written to standard error.
  }
  return 1;
}
