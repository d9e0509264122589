// The desktop game: the main flow on the SDL backend, in the current working directory.
#include <cstdio>

#include "app/run_program.h"
#include "platform/sdl/sdl_backend.h"
#include "shell/main_flow.h"

// SDL's entry point on Windows calls main with the command line, which the game ignores.
int main(int, char**) {
  try {
    stakblok::SdlBackend backend;
    stakblok::Platform platform(backend);
    return stakblok::RunProgram(platform, stakblok::RunMainFlow);
  } catch (const stakblok::WindowError& error) {
    std::fprintf(stderr, "stakblok: %s\n", error.what());
  }
  return stakblok::kExitFatal;
}
