/*
 * Turns the arguments of the desktop game into one DesktopCommand, an action with its text.
 * Nothing is printed and no file is opened here: help, version and error messages go back as
 * strings, and a replay's name is passed on as typed. ReadDesktopCommandLine tries the valid forms
 * first and returns at the first that fits, so what is left at its end is a mistake and only the
 * wording of the message remains to be chosen.
 */
#include "app/desktop_command_line.h"

#include "app/standard_options.h"
#include "platform/program_system.h"

namespace stakblok {
namespace {

constexpr const char* kHelp =
    "Usage: stakblok [--replay FILE | --keys | --help | -h | --version | -v]\n"
    "Stakblok, a falling-block puzzle game, in a window of its own.\n"
    "\n"
    "  --replay FILE  play a recorded game back (+ and - change the speed, Escape ends)\n"
    "  --keys         print the keys of each action, as the extras file sets them\n"
    "  --help, -h     print this text and exit\n"
    "  --version, -v  print the version and exit\n"
    "\n"
    "Keys: the arrows, Space and Tab move and turn the piece, Escape goes back;\n"
    "Pause pauses and resumes (any key resumes); F11 or Alt+Enter toggles fullscreen;\n"
    "F2 in the main menu opens the screen of the extras.\n"
    "\n";

constexpr const char* kFilesHere =
    "Files: stakblok.dat, the options and the record, in the current folder, with\n"
    "every game recorded in replays/ beside it;\n"
    "the window's size, fullscreen and maximised state in\n"
    "$XDG_CONFIG_HOME/stakblok/window (~/.config/stakblok/window); the extras, all off\n"
    "by default (chosen keys, a hard drop, the ghost piece), in the file extras beside\n"
    "it: lines of \"key ACTION = KEY\", \"hard-drop = KEY\" or \"off\", \"ghost = on\" or "
    "\"off\".\n";

// Joins the common text with one of two endings: without a folder, the current folder and the XDG
// paths; with one, a text that names it and describes the Windows layout.
std::string Help(const std::optional<std::filesystem::path>& filesFolder) {
  if (!filesFolder) {
    return std::string(kHelp) + kFilesHere;
  }
  return std::string(kHelp) + "Files, in " + Utf8FromPath(*filesFolder) +
         ":\n"
         "stakblok.dat, the options and the record; replays\\, every game recorded;\n"
         "window, the window's size, fullscreen and maximised state.\n"
         "(The folder is %APPDATA%\\Stakblok, or the folder of stakblok.exe when a file\n"
         "portable.txt lies beside it.)\n";
}

}  // namespace

DesktopCommand ReadDesktopCommandLine(const std::vector<std::string>& arguments,
                                      const std::optional<std::filesystem::path>& filesFolder) {
  if (arguments.empty()) {
    return {};
  }
  const std::string& first = arguments.front();
  if (first == "--replay") {
    // The count includes the option itself. The second argument is taken whatever it looks like,
    // so a file named --help can be played.
    if (arguments.size() != 2) {
      return {DesktopCommand::Action::kBad,
              "stakblok: --replay takes one FILE (see stakblok --help)"};
    }
    return {DesktopCommand::Action::kReplay, arguments[1]};
  }
  if (arguments.size() == 1 && first == "--keys") {
    return {DesktopCommand::Action::kKeys, ""};
  }
  if (arguments.size() == 1 && IsHelpOption(first)) {
    return {DesktopCommand::Action::kPrint, Help(filesFolder)};
  }
  if (arguments.size() == 1 && IsVersionOption(first)) {
    return {DesktopCommand::Action::kPrint, "stakblok " STAKBLOK_VERSION "\n"};
  }
  // Names the first argument that is not help, version or --keys: for "--help foo" it skips --help
  // and complains of 'foo'.
  for (const std::string& argument : arguments) {
    if (!IsHelpOption(argument) && !IsVersionOption(argument) && argument != "--keys") {
      const char* what = argument.rfind('-', 0) == 0 ? "unknown option" : "unexpected argument";
      return {DesktopCommand::Action::kBad,
              std::string("stakblok: ") + what + " '" + argument + "' (see stakblok --help)"};
    }
  }
  // Reached only with two or more arguments, each of them known, such as "--help --version": a
  // single known one has returned above.
  return {DesktopCommand::Action::kBad,
          "stakblok: --help, --version and --keys go alone (see stakblok --help)"};
}

}  // namespace stakblok
