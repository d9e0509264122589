/*
 * Checks the desktop program's command line and the small text file that keeps its window's state.
 * The command line tests compare the action and text read from given arguments. The window state
 * tests go from choosing the file's path, through formatting and reading its text, to saving and
 * loading on a real file system, where links, pipes and folders that cannot be made stand in the
 * way. The cases with another user's link run only with root's rights.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>

#include "app/desktop_command_line.h"
#include "app/window_state_file.h"
#include "platform/program_system.h"
#include "support/posix_test_files.h"
#include "support/temporary_folder.h"
#include "support/test_files.h"

namespace stakblok {
namespace {

namespace fs = std::filesystem;

using Action = DesktopCommand::Action;

bool RunningAsRoot() {
  return ::geteuid() == 0;
}

// Each row gives arguments, the action expected and how the text must begin. The mixed rows fix
// which complaint wins: "--help --frob" is refused for the unknown option, while "--help
// --version", both known, is refused because each must go alone.
TEST(DesktopCommandLineTest, PlaysPrintsOrRefusesInOneLine) {
  const struct {
    std::vector<std::string> arguments;
    Action action;
    std::string text;  // the start of it
  } cases[] = {
      {{}, Action::kPlay, ""},
      {{"--help"},
       Action::kPrint,
       "Usage: stakblok [--replay FILE | --keys | --help | -h | --version | -v]\n"},
      {{"-h"}, Action::kPrint, "Usage: stakblok "},
      {{"--keys"}, Action::kKeys, ""},
      {{"--keys", "--help"}, Action::kBad, "stakblok: --help, --version and --keys go alone"},
      {{"--replay", "a game.replay"}, Action::kReplay, "a game.replay"},
      {{"--replay"}, Action::kBad, "stakblok: --replay takes one FILE"},
      {{"--replay", "a", "b"}, Action::kBad, "stakblok: --replay takes one FILE"},
      {{"--version"}, Action::kPrint, "stakblok " STAKBLOK_VERSION "\n"},
      {{"--frob"}, Action::kBad, "stakblok: unknown option '--frob' (see stakblok --help)"},
      {{"-v"}, Action::kPrint, "stakblok " STAKBLOK_VERSION "\n"},
      {{"-x"}, Action::kBad, "stakblok: unknown option '-x'"},
      {{"game.dat"}, Action::kBad, "stakblok: unexpected argument 'game.dat'"},
      {{"--help", "--frob"}, Action::kBad, "stakblok: unknown option '--frob'"},
      {{"--help", "--version"}, Action::kBad, "stakblok: --help, --version and --keys go alone"},
      {{"-v", "-h"}, Action::kBad, "stakblok: --help, --version and --keys go alone"},
  };
  for (const auto& tested : cases) {
    const DesktopCommand command = ReadDesktopCommandLine(tested.arguments);
    // Only the first argument labels a failure; front() may not be called on the empty list of the
    // first row.
    const std::string shown = tested.arguments.empty() ? "" : tested.arguments.front();
    EXPECT_EQ(command.action, tested.action) << shown;
    // Comparing just the expected length lets a row give the start of a long text. An empty
    // expected text matches anything, so the rows for play and keys check the action alone.
    EXPECT_EQ(command.text.substr(0, tested.text.size()), tested.text) << shown;
    if (tested.action == Action::kBad) {
      EXPECT_EQ(command.text.find('\n'), std::string::npos) << shown;
    }
  }
  EXPECT_NE(ReadDesktopCommandLine({"--help"}).text.find("Pause"), std::string::npos);
}

// Without a folder the help speaks of the current folder and the configuration path; given one, it
// must name that folder and mention neither of the others. The Cyrillic path also checks that a
// name outside ASCII comes through unchanged.
TEST(DesktopCommandLineTest, HelpNamesTheFolderOfTheFilesWhereTheGameHasOne) {
  const std::string here = ReadDesktopCommandLine({"--help"}).text;
  EXPECT_NE(here.find("in the current folder"), std::string::npos);
  EXPECT_NE(here.find("$XDG_CONFIG_HOME/stakblok/window"), std::string::npos);
  const std::string own = ReadDesktopCommandLine({"--help"}, PathFromUtf8("/Игры/Stakblok")).text;
  EXPECT_NE(own.find("Files, in /Игры/Stakblok:\nstakblok.dat"), std::string::npos) << own;
  EXPECT_EQ(own.find("XDG_CONFIG_HOME"), std::string::npos);
  EXPECT_EQ(own.find("current folder"), std::string::npos);
}

// The first argument is the configuration folder, the second the home folder. A null, empty or
// relative configuration folder is passed over for .config under home; if home is null or relative
// as well, there is no file at all.
TEST(WindowStateFileTest, LivesInTheConfigurationFolder) {
  EXPECT_EQ(WindowStateFile("/cfg", "/home/ann"), "/cfg/stakblok/window");
  EXPECT_EQ(WindowStateFile(nullptr, "/home/ann"), "/home/ann/.config/stakblok/window");
  EXPECT_EQ(WindowStateFile("", "/home/ann"), "/home/ann/.config/stakblok/window");
  EXPECT_EQ(WindowStateFile("relative", "/home/ann"), "/home/ann/.config/stakblok/window");
  EXPECT_EQ(WindowStateFile(nullptr, nullptr), std::nullopt);
  EXPECT_EQ(WindowStateFile(nullptr, "here"), std::nullopt);
}

// Reading goes line by line, and a bad line costs only itself. In the third case 800 0, -5 7 and
// 99999 600 are all refused, yet the last line still sets 640 by 480, its extra word ignored. The
// position has a flag of its own, so "position 0 0" differs from no position, and the line is
// written only when the flag is set.
TEST(WindowStateFileTest, ReadsWhatItWritesAndLeavesWhatItCannotReadAtItsDefault) {
  const WindowState state{true, true, 1000, 600};
  EXPECT_EQ(FormatWindowState(state), "fullscreen yes\nmaximised yes\nsize 1000 600\n");
  EXPECT_EQ(ReadWindowState(FormatWindowState(state)), state);
  const WindowState placed{false, false, 640, 480, true, -20, 35};
  EXPECT_EQ(FormatWindowState(placed),
            "fullscreen no\nmaximised no\nsize 640 480\nposition -20 35\n");
  EXPECT_EQ(ReadWindowState(FormatWindowState(placed)), placed);
  const struct {
    const char* text;
    WindowState read;
  } cases[] = {
      {"", {}},
      {"maximised yes\r\n", {false, true, 0, 0}},
      {"size 800 0\nfullscreen maybe\nsize -5 7\nsize 99999 600\nsize 640 480 extra\n",
       {false, false, 640, 480}},
      {"size 12x 40\nfullscreen\n\xff\xfe\nsize 640", {}},
      {"position 10\nposition 5 y\nposition 99999 0\n", {}},
      {"position 0 0\n", {false, false, 0, 0, true, 0, 0}},
  };
  for (const auto& tested : cases) {
    EXPECT_EQ(ReadWindowState(tested.text), tested.read) << tested.text;
  }
}

TEST(WindowStateFileTest, IsSavedInAFolderItMakesAndLoadedBack) {
  const TemporaryFolder folder;
  const auto file = WindowStateFile((folder.Path() / "config").c_str(), nullptr);
  // Nothing has been saved yet, so a missing file must load as the default state. Neither "config"
  // nor the folder inside it exists, and the save below has to make both.
  EXPECT_EQ(LoadWindowState(SystemFileStore(), file), WindowState{});
  const WindowState state{false, true, 700, 800};
  SaveWindowState(SystemFileStore(), file, state);
  EXPECT_EQ(LoadWindowState(SystemFileStore(), file), state);
  EXPECT_EQ(ReadBytes(folder.Path() / "config/stakblok/window"), FormatWindowState(state));

  // A folder that cannot be made: one line, and the game goes on.
  WriteBytes(folder.Path() / "plain", "a file");
  // "plain" is an ordinary file, so no folder can be made beneath it. The message must name that
  // path and hold exactly one line break.
  testing::internal::CaptureStderr();
  SaveWindowState(SystemFileStore(), WindowStateFile((folder.Path() / "plain").c_str(), nullptr),
                  state);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(said.starts_with("stakblok: cannot keep the window's state: ")) << said;
  EXPECT_NE(said.find((folder.Path() / "plain").string()), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST(WindowStateFileTest, TheWindowsStateFollowsThePlayersOwnLinkAndRefusesAnothersAndPipes) {
  const WindowState state{true, false, 900, 700};
  struct Case {
    const char* what;
    bool plantedByAnother;  // a link in a folder everyone may write to; else the player's own
    bool pipe;
  };
  for (const Case& c :
       {Case{"the player's own link", false, false}, Case{"another user's link", true, false},
        Case{"a named pipe", false, true}}) {
    SCOPED_TRACE(c.what);
    // Leaves out just this case, so the other two are still checked without root.
    if (c.plantedByAnother && !RunningAsRoot()) {
      continue;
    }
    const TemporaryFolder config;
    const TemporaryFolder elsewhere;
    const fs::path target = elsewhere.Path() / "kept";
    WriteBytes(target, "size 640 480\n");
    const auto file = WindowStateFile(config.Path().c_str(), nullptr);
    // The link or pipe must be in place before the first load, so the folder is made here instead
    // of by a save.
    fs::create_directory(file->parent_path());
    if (c.pipe) {
      ASSERT_EQ(::mkfifo(file->c_str(), 0644), 0);
    } else if (c.plantedByAnother) {
      PlantAnothersLink(*file, target);
    } else {
      fs::create_symlink(target, *file);
    }
    // A pipe nobody writes to would keep an opening waiting for ever: the wait is a hang guard.
    auto loaded = std::async(std::launch::async,
                             [&file] { return LoadWindowState(SystemFileStore(), file); });
    ASSERT_EQ(loaded.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // Only the player's own link is followed. There the load gives the target's 640 by 480 and the
    // save rewrites the target silently; in the other two cases the load gives the defaults, the
    // target keeps its old text and the save reports something.
    const bool followed = !c.pipe && !c.plantedByAnother;
    EXPECT_EQ(loaded.get(), (followed ? WindowState{false, false, 640, 480} : WindowState{}));
    testing::internal::CaptureStderr();
    SaveWindowState(SystemFileStore(), file, state);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadBytes(target), followed ? FormatWindowState(state) : "size 640 480\n");
    EXPECT_EQ(said.empty(), followed) << said;
    // Saving through a followed link must not replace the link with a plain file, and a refused
    // link stays where it was.
    EXPECT_EQ(fs::is_symlink(*file), !c.pipe);
  }
}

TEST(WindowStateFileTest, AWindowStateWrittenAsRootBesidePlantedLinksLeavesTheirTargetsAlone) {
  if (!RunningAsRoot()) {
    GTEST_SKIP() << "making links of another user needs root";
  }
  const TemporaryFolder secrets;
  const fs::path secret = secrets.Path() / "secret";
  WriteBytes(secret, "root only");
  const TemporaryFolder config;
  const auto file = WindowStateFile(config.Path().c_str(), nullptr);
  fs::create_directory(file->parent_path());
  // The second name contains this process's id, so it can only be put together at run time. Both
  // links lie beside the window file and lead to the file that must stay unchanged.
  for (const std::string& planted :
       {std::string("window.new"), ".window." + std::to_string(::getpid()) + "-0.tmp"}) {
    PlantAnothersLink(file->parent_path() / planted, secret);
  }
  SaveWindowState(SystemFileStore(), file, WindowState{false, true, 800, 600});
  // The save has to succeed in spite of the links: the window file holds the whole new state, and
  // the links' target still has its first text.
  EXPECT_EQ(ReadBytes(*file), FormatWindowState(WindowState{false, true, 800, 600}));
  EXPECT_EQ(ReadBytes(secret), "root only");
}

}  // namespace
}  // namespace stakblok
