// The desktop game: the main flow on the SDL backend, in a window opened as the player left it
// last time, with every game recorded in replays/ beside stakblok.dat; `stakblok --replay FILE`
// plays one back. Its files are in the current folder, the window's state in the configuration
// folder; on Windows all of them are in the game's own folder (ProgramFilesFolder), wherever
// it is started.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/desktop_command_line.h"
#include "app/desktop_replay.h"
#include "app/recorded_routines.h"
#include "app/window_state_file.h"
#include "persist/extras_file.h"
#include "persist/extras_text.h"
#include "platform/program_system.h"
#include "platform/sdl/sdl_backend.h"
#include "shell/main_flow.h"

namespace {

// The player's extras file: beside the game's other files when it has a folder of its own.
std::optional<std::filesystem::path> PlayersExtrasFile(
    const std::optional<std::filesystem::path>& filesFolder) {
  return filesFolder ? std::optional(*filesFolder / "extras")
                     : stakblok::ExtrasFile(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

// The extras of the player's extras file; none without one.
stakblok::Extras PlayersExtras(const std::optional<std::filesystem::path>& filesFolder) {
  const auto file = PlayersExtrasFile(filesFolder);
  return file ? stakblok::LoadExtrasFile(stakblok::SystemFileStore(), *file) : stakblok::Extras{};
}

// Beside stakblok.exe, this file makes the copy portable: it keeps its files beside itself.
constexpr const char* kPortableMark = "portable.txt";

int Play(const std::optional<std::filesystem::path>& filesFolder) {
  std::filesystem::path dataFile{"stakblok.dat"};
  std::optional<std::filesystem::path> stateFile;
  if (filesFolder) {
    // A folder that cannot be made shows as the file that cannot be read in it.
    static_cast<void>(stakblok::SystemFileStore().MakeFolder(*filesFolder));
    dataFile = *filesFolder / dataFile;
    stateFile = *filesFolder / "window";
  } else {
    stateFile = stakblok::WindowStateFile(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  }
  const stakblok::Extras extras = PlayersExtras(filesFolder);
  const stakblok::WindowState saved =
      stakblok::LoadWindowState(stakblok::SystemFileStore(), stateFile);
  try {
    stakblok::SdlBackend backend(saved);
    stakblok::Platform platform(backend);
    stakblok::GameRecorder recorder;
    const stakblok::Routine recorded =
        stakblok::Recorded(stakblok::WithExtras(stakblok::RunMainFlow, extras,
                                                PlayersExtrasFile(filesFolder).value_or("")),
                           recorder);
    const int status = stakblok::RunProgram(platform, [&](stakblok::Program& program) {
      program.dataFile = dataFile;
      recorded(program);
    });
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
  const stakblok::ParentConsole console;
  const auto filesFolder = stakblok::ProgramFilesFolder("Stakblok", kPortableMark);
  const stakblok::DesktopCommand command =
      stakblok::ReadDesktopCommandLine(stakblok::ProgramArguments(argc, argv), filesFolder);
  switch (command.action) {
    case stakblok::DesktopCommand::Action::kPrint:
      std::fputs(command.text.c_str(), stdout);
      return std::fflush(stdout) == 0 ? stakblok::kExitEnded : stakblok::kExitFatal;
    case stakblok::DesktopCommand::Action::kKeys:
      std::fputs(stakblok::KeysTable(PlayersExtras(filesFolder)).c_str(), stdout);
      return std::fflush(stdout) == 0 ? stakblok::kExitEnded : stakblok::kExitFatal;
    case stakblok::DesktopCommand::Action::kBad:
      std::fprintf(stderr, "%s\n", command.text.c_str());
      return stakblok::kExitBadInput;
    case stakblok::DesktopCommand::Action::kReplay:
      return stakblok::RunDesktopReplay(stakblok::PathFromUtf8(command.text));
    case stakblok::DesktopCommand::Action::kPlay:
      break;
  }
  return Play(filesFolder);
}
