// The desktop game: the main flow on the SDL backend, in the current working directory.
#include <cstdio>

#include "app/run_program.h"
#include "platform/sdl/sdl_backend.h"
#include "shell/main_flow.h"

int main() {
  try {
    stakblok::SdlBackend backend;
    stakblok::Platform platform(backend);
    return stakblok::RunProgram(platform, stakblok::RunMainFlow);
  } catch (const stakblok::WindowError& error) {
    std::fprintf(stderr, "stakblok: %s\n", error.what());
  }
  return stakblok::kExitFatal;
}
