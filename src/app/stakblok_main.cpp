// The desktop game: the main flow on the SDL backend, in the current working directory, in a
// window opened as the player left it last time, with every game recorded in replays/;
// `stakblok --replay FILE` plays one back.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/desktop_command_line.h"
#include "app/desktop_replay.h"
#include "app/recorded_routines.h"
#include "app/window_state_file.h"
#include "platform/sdl/sdl_backend.h"
#include "shell/main_flow.h"

namespace {

int Play() {
  const auto stateFile =
      stakblok::WindowStateFile(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  const stakblok::WindowState saved =
      stakblok::LoadWindowState(stakblok::SystemFileStore(), stateFile);
  try {
    stakblok::SdlBackend backend(saved);
    stakblok::Platform platform(backend);
    stakblok::GameRecorder recorder;
    const int status =
        stakblok::RunProgram(platform, stakblok::Recorded(stakblok::RunMainFlow, recorder));
    if (backend.State() != saved) {
      stakblok::SaveWindowState(stakblok::SystemFileStore(), stateFile, backend.State());
    }
    return status;
  } catch (const stakblok::WindowError& error) {
    std::fprintf(stderr, "stakblok: %s\n", error.what());
  }
  return stakblok::kExitFatal;
}

}  // namespace

// On Windows SDL's entry point calls this main with the command line.
int main(int argc, char** argv) {
  const stakblok::DesktopCommand command =
      stakblok::ReadDesktopCommandLine(std::vector<std::string>(argv + (argc > 0), argv + argc));
  switch (command.action) {
    case stakblok::DesktopCommand::Action::kPrint:
      std::fputs(command.text.c_str(), stdout);
      return std::fflush(stdout) == 0 ? stakblok::kExitEnded : stakblok::kExitFatal;
    case stakblok::DesktopCommand::Action::kBad:
      std::fprintf(stderr, "%s\n", command.text.c_str());
      return stakblok::kExitBadInput;
    case stakblok::DesktopCommand::Action::kReplay:
      return stakblok::RunDesktopReplay(command.text);
    case stakblok::DesktopCommand::Action::kPlay:
      break;
  }
  return Play();
}
