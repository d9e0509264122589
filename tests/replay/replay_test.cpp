// Replay cases: each NAME.script in this folder is a headless script that the main flow plays on
// the virtual backend, at 12:00:00.00, with NAME.dat as its settings file when there is one.
// At each output command (shot, dump or text; its file name only labels the moment) and at the
// end of the run, the case records a hash of the picture and of the sound log, the settings
// file and the text grid; then the exit status. That record must equal NAME.expected.
// With STAKBLOK_UPDATE_GOLDEN=1 in the environment the test writes NAME.expected instead:
// review the difference before committing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless_machine.h"
#include "app/headless_outputs.h"
#include "app/run_program.h"
#include "shell/main_flow.h"
#include "support/scenario.h"
#include "support/test_files.h"

namespace stakblok {
namespace {

namespace fs = std::filesystem;

// The cases the build found, their names separated by blanks.
std::vector<std::string> CaseNames() {
  std::vector<std::string> names;
  std::istringstream cases(STAKBLOK_REPLAY_CASES);
  for (std::string name; cases >> name;) {
    names.push_back(name);
  }
  return names;
}

fs::path CaseFile(const std::string& name, const char* extension) {
  return fs::path(STAKBLOK_TEST_DATA) / (name + extension);
}

// FNV-1a, 64 bits, as 16 hexadecimal digits.
std::string HashText(const std::string& bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const unsigned char byte : bytes) {
    hash = (hash ^ byte) * 1099511628211ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// The file's bytes on one line: printable ASCII as it is, the rest as \r, \n or \xNN.
std::string ShowBytes(const std::string& bytes) {
  std::string shown;
  for (const unsigned char byte : bytes) {
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
    shown += byte == '\r'               ? "\\r"
             : byte == '\n'             ? "\\n"
             : byte == '\\'             ? "\\\\"
             : byte >= 32 && byte < 127 ? std::string(1, static_cast<char>(byte))
                                        : escaped;
  }
  return shown + "\n";
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string FileLine(const fs::path& file) {
  return "file " + (fs::exists(file) ? ShowBytes(ReadBytes(file)) : "none\n");
}

std::string Moment(const std::string& label, HeadlessMachine& machine, const fs::path& file) {
  const double now = machine.platform.NowSeconds();
  const Screen& screen = machine.platform.GetScreen();
  const std::vector<Tone> tones = machine.soundLog.StartedBy(now);
  char heading[96];
  std::snprintf(heading, sizeof heading, "== %s at %.6f s\n", label.c_str(), now);
  std::string moment = heading;
  moment +=
      "picture " + HashText(std::string(screen.Pixels().begin(), screen.Pixels().end())) + "\n";
  moment +=
      "sound " + std::to_string(tones.size()) + " notes " + HashText(SoundLogText(tones)) + "\n";
  moment += FileLine(file);
  for (const std::string& row : Lines(ScreenText(screen))) {
    moment += "|" + row + "|\n";
  }
  return moment;
}

// The record of `script` played by the main flow, with `dataFile` as its settings file when
// there is one.
std::string Record(const Script& script, const fs::path& dataFile) {
  const TemporaryFolder folder;
  if (fs::exists(dataFile)) {
    fs::copy_file(dataFile, folder.DataFile());
  }
  HeadlessMachine machine(HeadlessOptions{});
  machine.backend.SetAudioSink(machine.soundLog);
  std::string record;
  ScheduleScript(script, machine, [&](const OutputRequest& request) {
    record += Moment(request.file.string(), machine, folder.DataFile());
  });
  const int status = RunProgram(machine.platform, [&folder](Program& program) {
    program.dataFile = folder.DataFile();
    RunMainFlow(program);
  });
  return record + Moment("end", machine, folder.DataFile()) + "exit status " +
         std::to_string(status) + "\n";
}

std::string Replay(const std::string& name) {
  std::ifstream scriptFile(CaseFile(name, ".script"));
  return Record(ReadScript(scriptFile), CaseFile(name, ".dat"));
}

// The first line where the records differ, with the moment it belongs to.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  const std::vector<std::string> wanted = Lines(expected);
  const std::vector<std::string> got = Lines(actual);
  std::string moment = "the start";
  for (std::size_t line = 0; line < std::max(wanted.size(), got.size()); ++line) {
    const std::string want = line < wanted.size() ? wanted[line] : "(nothing)";
    const std::string have = line < got.size() ? got[line] : "(nothing)";
    if (want != have) {
      return "line " + std::to_string(line + 1) + ", in " + moment + ": expected\n" + want +
             "\nbut the replay gives\n" + have;
    }
    if (want.rfind("== ", 0) == 0) {
      moment = want.substr(3);
    }
  }
  return "the records differ";
}

class ReplayTest : public testing::TestWithParam<std::string> {};

TEST_P(ReplayTest, PlaysAsExpected) {
  const std::string record = Replay(GetParam());
  const fs::path expected = CaseFile(GetParam(), ".expected");
  if (UpdatingGoldens()) {
    WriteBytes(expected, record);
    return;
  }
  ASSERT_TRUE(fs::exists(expected))
      << "no " << expected << "; run the test with STAKBLOK_UPDATE_GOLDEN=1 to create it";
  const std::string wanted = ReadBytes(expected);
  if (record != wanted) {
    const fs::path actual = fs::temp_directory_path() / ("stakblok-" + GetParam() + ".actual");
    WriteBytes(actual, record);
    ADD_FAILURE() << FirstDifference(wanted, record) << "; the whole record is in " << actual;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplayTest, testing::ValuesIn(CaseNames()),
                         [](const testing::TestParamInfo<std::string>& tested) {
                           std::string name = tested.param;
                           std::replace_if(
                               name.begin(), name.end(),
                               [](unsigned char c) { return std::isalnum(c) == 0; }, '_');
                           return name;
                         });

// A timed game with keys before and after a pause of 10 s, which `resume` ends.
std::string TimedGame(const std::string& pause) {
  std::istringstream script(
      "wait 6\nkey Enter\nwait 2.3\nkey Left 2\nkey Space\nwait 1.7\n"
      "text before\n" +
      pause +
      "text after\nkey Right 3\nwait 3\nkey Tab\nwait 4\ntext later\n"
      "wait 60\ntext verdict\n");
  return Record(ReadScript(script), CaseFile("timed_game_escaped", ".dat"));
}

// The moment `label` of a record, from its time on; "" when there is none.
std::string MomentOf(const std::string& record, const std::string& label) {
  const std::string heading = "== " + label + " at ";
  const std::size_t start = record.find(heading);
  if (start == std::string::npos) {
    return "";
  }
  const std::size_t end = record.find("\n== ", start);
  return record.substr(start + heading.size(), end - start - heading.size());
}

// While paused the game's clock, falls, seconds and time limit stand still, and the key that
// resumes is not the game's: the record, whose moments tell the program's time, is the same
// game's unpaused, and the moment shot while paused is the one before the pause again.
TEST(PausedGame, GoesOnAsTheSameGameUnpaused) {
  const std::string unpaused = TimedGame("");
  for (const std::string resume : {"Pause", "Escape", "Left"}) {
    const std::string paused =
        TimedGame("key Pause\nwait 4\nshot paused\nwait 6\nkey " + resume + "\n");
    const std::string whilePaused = "== paused at " + MomentOf(paused, "paused");
    EXPECT_EQ(MomentOf(paused, "paused"), MomentOf(paused, "before")) << resume;
    std::string withoutIt = paused;
    withoutIt.erase(paused.find(whilePaused), whilePaused.size() + 1);
    EXPECT_EQ(withoutIt, unpaused) << resume << ": " << FirstDifference(unpaused, withoutIt);
  }
  // Its time limit of 60 s ended it.
  EXPECT_NE(MomentOf(unpaused, "verdict").find("|      60 "), std::string::npos) << unpaused;
}

}  // namespace
}  // namespace stakblok
