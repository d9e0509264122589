// Games recorded on the virtual machine as the headless runner plays them, and their replays:
// each replay ends where its game ended, on the same screen, sounds and settings file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless_machine.h"
#include "app/headless_outputs.h"
#include "app/headless_run.h"
#include "app/recorded_routines.h"
#include "shell/main_flow.h"
#include "support/test_files.h"

namespace stakblok {
namespace {

namespace fs = std::filesystem;

// Level 0, sound on, no time limit, width 10, a record of 0 points, style 3: any lock wins.
const std::string kLowRecordLine = " 0 , 2 , 0 , 10 , 0 , 5 , 6 ,Korvash, 7 , 3 \r\n";

// A game that beats the record: a piece dropped row by row, Escape, the verdict, the name Ann.
std::string RecordGame() {
  // From the first Enter to Escape the script waits 2 + 20 x 0.06 + 1 = 4.2 s, in line with the
  // "time 4" in the result line that tests below expect. A change to these waits or to the number
  // of Down presses can change that line.
  std::string script = "wait 6\nkey Enter\nwait 2\n";
  for (int row = 0; row < 20; ++row) {
    script += "key Down\nwait 0.06\n";
  }
  return script + "wait 1\nkey Escape\nwait 9\nkey Enter\nwait 4\ntype Ann\nkey Enter\nwait 3\n";
}
const std::string kRecordGame = RecordGame();

// What the program shows, has sounded since `since` (as times from then) and has saved.
struct Moment {
  std::string text;
  std::string pixels;
  std::string sounds;
  // The file's bytes, or "none" when there is no file, so a missing file and an empty one compare
  // as different.
  std::string dataFile;
  bool operator==(const Moment&) const = default;
};

// Tone times are counted from `since`, so that a pass that began late in a recording can be
// compared with a replay that begins at 0: with since = 12, a tone at 12.5 becomes 0.5 and one at
// 11.9 is dropped.
Moment Snapshot(HeadlessMachine& machine, const fs::path& dataFile, double since) {
  const Screen& screen = machine.platform.GetScreen();
  std::vector<Tone> tones;
  for (Tone tone : machine.soundLog.StartedBy(machine.platform.NowSeconds())) {
    if (tone.startSeconds >= since) {
      tone.startSeconds -= since;
      tones.push_back(tone);
    }
  }
  return {ScreenText(screen), std::string(screen.Pixels().begin(), screen.Pixels().end()),
          SoundLogText(tones), fs::exists(dataFile) ? ReadBytes(dataFile) : "none"};
}

// A recorder that notes the moment each pass of the main flow ends on.
class NotingRecorder : public GameRecorder {
 public:
  NotingRecorder(HeadlessMachine& machine, fs::path dataFile)
      : machine_(machine), dataFile_(std::move(dataFile)) {}

  // The end of a pass is noted when the next one starts. The snapshot comes before passStart_
  // moves on, because it needs the old start to pick the tones of the finished pass. No later
  // start follows the last pass, so PlayRecorded adds that one itself.
  void MainFlowStarting(Program& program) override {
    if (started_) {
      passEnds.push_back(Snapshot(machine_, dataFile_, passStart_));
    }
    started_ = true;
    passStart_ = machine_.platform.NowSeconds();
    GameRecorder::MainFlowStarting(program);
  }

  double PassStart() const { return passStart_; }

  std::vector<Moment> passEnds;

 private:
  // Borrowed: the machine must outlive the recorder, so PlayRecorded declares it first.
  HeadlessMachine& machine_;
  fs::path dataFile_;
  bool started_ = false;
  double passStart_ = 0;
};

Script ScriptOf(const std::string& text) {
  std::istringstream in(text);
  return ReadScript(in);
}

// Plays the script with every game recorded in the folder's replays/, running `onText` at each
// of its text commands; the moment each pass of the main flow ended on.
std::vector<Moment> PlayRecorded(
    const fs::path& folder, const std::string& script, const std::string& dataLine,
    const std::function<void()>& onText = [] {}) {
  const fs::path dataFile = folder / "stakblok.dat";
  // An empty line means no settings file at all before the program starts.
  if (!dataLine.empty()) {
    WriteBytes(dataFile, dataLine);
  }
  HeadlessMachine machine(HeadlessOptions{});
  machine.backend.SetAudioSink(machine.soundLog);
  ScheduleScript(ScriptOf(script), machine, [&onText](const OutputRequest&) { onText(); });
  NotingRecorder recorder(machine, dataFile);
  const Routine recorded = Recorded(RunMainFlow, recorder);
  EXPECT_EQ(RunProgram(machine.platform,
                       [&](Program& program) {
                         program.dataFile = dataFile;
                         recorded(program);
                       }),
            kExitEnded);
  // Where the script ran out, the program was stopped.
  recorder.passEnds.push_back(Snapshot(machine, dataFile, recorder.PassStart()));
  return recorder.passEnds;
}

struct ReplayRun {
  Moment end;
  // Empty when the replay was left before the game's end, as with Escape in the pace test.
  std::optional<GameResult> result;
  std::optional<std::string> divergence;
  double endSeconds = 0;
};

// No settings file is put into the folder here, so with a fresh folder the replay itself has to
// supply the settings the game began with.
ReplayRun PlayBack(const fs::path& replayFile, const fs::path& folder,
                   const std::string& script = "") {
  const Replay replay = ReadReplayFile(SystemFileStore(), replayFile);
  const fs::path dataFile = folder / "stakblok.dat";
  HeadlessMachine machine(HeadlessOptions{});
  machine.backend.SetAudioSink(machine.soundLog);
  if (!script.empty()) {
    // The program is stopped where a script runs out, so the long wait keeps it going until the
    // replay has ended by itself.
    ScheduleScript(ScriptOf(script + "wait 1000\n"), machine, [](const OutputRequest&) {});
  }
  GameReplayer replayer(replay);
  const Routine replayed = Replayed(RunMainFlow, replay, replayer, nullptr);
  EXPECT_EQ(RunProgram(machine.platform,
                       [&](Program& program) {
                         program.dataFile = dataFile;
                         replayed(program);
                       }),
            kExitEnded);
  return {Snapshot(machine, dataFile, 0), replayer.Result(), replayer.Divergence(),
          machine.platform.NowSeconds()};
}

// The games' replays in the folder, oldest first.
std::vector<fs::path> DatedReplays(const fs::path& folder) {
  // record.replay is left out because it repeats one of the others. Sorting by path gives the
  // order of age only while the file names sort by date. The replays folder must exist, or
  // directory_iterator throws.
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder / "replays")) {
    if (entry.path().filename() != "record.replay") {
      found.push_back(entry.path());
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

struct GameCase {
  // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  std::string script;
  std::string dataLine;
};

class ReplayRunTest : public testing::TestWithParam<GameCase> {};

TEST_P(ReplayRunTest, AGameReplayedEndsOnTheSameScreenSoundsAndSettingsFile) {
  const TemporaryFolder played;
  const std::vector<Moment> ends =
      PlayRecorded(played.Path(), GetParam().script, GetParam().dataLine);
  const std::vector<fs::path> replays = DatedReplays(played.Path());
  // A single replay file shows that the script played exactly one game, which ties replays[0] to
  // ends[0].
  ASSERT_EQ(replays.size(), 1u);
  const TemporaryFolder replayed;
  const ReplayRun run = PlayBack(replays[0], replayed.Path());
  EXPECT_EQ(run.divergence, std::nullopt);
  ASSERT_TRUE(run.result.has_value());
  EXPECT_EQ(run.end.text, ends[0].text);
  // Compared outside EXPECT_EQ, which would print both raw pixel buffers on a failure.
  EXPECT_TRUE(run.end.pixels == ends[0].pixels);
  EXPECT_EQ(run.end.sounds, ends[0].sounds);
  EXPECT_EQ(run.end.dataFile, ends[0].dataFile);
}

std::string CaseScript(const std::string& name) {
  return ReadBytes(fs::path(STAKBLOK_TEST_DATA) / ".." / "replay" / (name + ".script"));
}

// The cases cover a start without a settings file, one with a file from the test data, and a game
// that beats the stored record.
INSTANTIATE_TEST_SUITE_P(
    Games, ReplayRunTest,
    testing::Values(GameCase{"first_game_moves", CaseScript("first_game_moves"), ""},
                    GameCase{"timed_game_escaped", CaseScript("timed_game_escaped"),
                             ReadBytes(fs::path(STAKBLOK_TEST_DATA) / ".." / "replay" /
                                       "timed_game_escaped.dat")},
                    GameCase{"record_game", kRecordGame, kLowRecordLine}),
    [](const testing::TestParamInfo<GameCase>& game) { return std::string(game.param.name); });

TEST(RecordReplay, TheGameThatSetTheRecordIsKeptAsRecordReplayAndReproducesIt) {
  const TemporaryFolder played;
  const std::vector<Moment> ends = PlayRecorded(played.Path(), kRecordGame, kLowRecordLine);
  const fs::path record = played.Path() / "replays" / "record.replay";
  ASSERT_TRUE(fs::exists(record));
  EXPECT_EQ(ReadBytes(record), ReadBytes(DatedReplays(played.Path())[0]));
  const TemporaryFolder replayed;
  const ReplayRun run = PlayBack(record, replayed.Path());
  EXPECT_EQ(run.end.dataFile, ends[0].dataFile);
  EXPECT_NE(run.end.dataFile.find(",Ann,"), std::string::npos) << run.end.dataFile;
  EXPECT_EQ(ResultLine(*run.result), "score 10 lines 0 level 0 time 4");
}

TEST(RecordReplay, AGameThatLosesKeepsNoRecordReplayAndAPassWithoutAGameNoReplay) {
  const TemporaryFolder played;
  PlayRecorded(played.Path(), CaseScript("first_game_moves"), "");
  EXPECT_FALSE(fs::exists(played.Path() / "replays" / "record.replay"));
  const TemporaryFolder browsed;
  PlayRecorded(browsed.Path(), CaseScript("help_then_record"), "");
  // Checks the folder and not just its files: it must not be created before there is a replay to
  // keep.
  EXPECT_FALSE(fs::exists(browsed.Path() / "replays"));
}

TEST(RecordReplay, AGameWhoseReplayCannotBeKeptPlaysAndSavesAsEver) {
  const TemporaryFolder kept;
  const std::vector<Moment> ends = PlayRecorded(kept.Path(), kRecordGame, kLowRecordLine);
  const TemporaryFolder blocked;
  // A plain file under this name keeps the folder from being created, so the replay cannot be
  // stored, without any change of permissions.
  WriteBytes(blocked.Path() / "replays", "a file where the folder would be");
  testing::internal::CaptureStderr();
  const std::vector<Moment> blockedEnds = PlayRecorded(blocked.Path(), kRecordGame, kLowRecordLine);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("could not be kept"), std::string::npos);
  EXPECT_EQ(blockedEnds, ends);
}

TEST(RecordReplay, AGameBeatenMeanwhileByAnotherCopysRecordIsNoRecordReplay) {
  const TemporaryFolder played;
  // Another copy stores a better record while the game runs.
  const std::string otherCopys = " 0 , 2 , 0 , 10 , 999999 , 5 , 6 ,Bo, 7 , 3 \r\n";
  std::string script = kRecordGame;
  // Placed before the first Down, two seconds after the first Enter, so the other record arrives
  // while the game runs. The callback ignores the words after "text"; the command only triggers
  // it.
  script.insert(script.find("key Down"), "text another-copy-saves\n");
  PlayRecorded(played.Path(), script, kLowRecordLine,
               [&] { WriteBytes(played.Path() / "stakblok.dat", otherCopys); });
  EXPECT_EQ(DatedReplays(played.Path()).size(), 1u);
  EXPECT_FALSE(fs::exists(played.Path() / "replays" / "record.replay"));
  // Beating the record the game started with is not enough: the stored 999999 counts at the end,
  // and Bo's line stays.
  EXPECT_NE(ReadBytes(played.Path() / "stakblok.dat").find(",Bo,"), std::string::npos);
}

// The person watching presses "+" and "-" at the start: the replay's pace follows.
TEST(ReplayPace, PlusAndMinusChangeTheSpeedBetweenOneAndEightTimes) {
  const TemporaryFolder played;
  PlayRecorded(played.Path(), kRecordGame, kLowRecordLine);
  const fs::path replay = DatedReplays(played.Path())[0];
  const TemporaryFolder at1;
  const double length = PlayBack(replay, at1.Path()).endSeconds;
  struct Case {
    const char* keys;
    int speed;
  };
  // Each + doubles the speed up to 8 and each - halves it down to 1. Three presses of + give 2, 4,
  // 8; five stay at 8; three up and two down end at 8, 4, 2; a lone - stays at 1.
  for (const Case& c : {Case{"key +\n", 2}, Case{"key + 3\n", 8}, Case{"key + 5\n", 8},
                        Case{"key + 3\nkey - 2\n", 2}, Case{"key -\n", 1}}) {
    SCOPED_TRACE(c.keys);
    const TemporaryFolder folder;
    const ReplayRun run = PlayBack(replay, folder.Path(), c.keys);
    // The keys come with no wait before them, so the whole replay runs at the new speed and its
    // length is a plain division.
    EXPECT_NEAR(run.endSeconds, length / c.speed, 0.001);
    EXPECT_TRUE(run.result.has_value());
  }
  const TemporaryFolder escaped;
  const ReplayRun run = PlayBack(replay, escaped.Path(), "wait 3\nkey Escape\n");
  EXPECT_FALSE(run.result.has_value());
  EXPECT_NEAR(run.endSeconds, 3, 0.1);
}

// The whole runner in a folder of its own: its status and what it wrote.
struct RunnerOutput {
  int status;
  std::string out;
  std::string err;
};

// The arguments name files relative to the current folder, so the runner is started inside
// `folder`. That setting belongs to the whole process and is put back before returning. gtest
// allows one capture of each stream at a time, so both are fetched, which ends them, before the
// next call.
RunnerOutput RunRunner(const fs::path& folder, const std::vector<std::string>& arguments) {
  const fs::path before = fs::current_path();
  fs::current_path(folder);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int status = RunHeadlessCommandLine(arguments, RunMainFlow);
  RunnerOutput output{status, testing::internal::GetCapturedStdout(),
                      testing::internal::GetCapturedStderr()};
  fs::current_path(before);
  return output;
}

TEST(HeadlessReplay, PrintsTheGamesEndAndExitsOneWithAMessageWhenItCannotPlayIt) {
  const TemporaryFolder played;
  PlayRecorded(played.Path(), kRecordGame, kLowRecordLine);
  const std::string text = ReadBytes(DatedReplays(played.Path())[0]);
  const TemporaryFolder folder;
  const fs::path file = folder.Path() / "game.replay";
  WriteBytes(file, text);
  const RunnerOutput good = RunRunner(folder.Path(), {"--replay", "game.replay"});
  EXPECT_EQ(good.status, kExitEnded) << good.err;
  EXPECT_EQ(good.out, "score 10 lines 0 level 0 time 4\n");
  struct Case {
    std::string from;
    std::string to;
    std::string message;
  };
  const std::size_t check = text.find("\nx ");
  // The first line that starts with "x ", its newline included: with the newline before it at 100
  // and its own at 112, substr takes 12 characters from 101 up to and including 112. The next
  // statement changes only the last field.
  const std::string checkLine = text.substr(check + 1, text.find('\n', check + 1) - check);
  const std::string otherCheck = checkLine.substr(0, checkLine.rfind(' ')) + " 20\n";
  // Each case makes one change. A cut file, a width out of range or a name of 31 characters, one
  // over the limit, is reported as damage. A changed check, key or setting still reads as a replay
  // and shows only in play, as "does not reproduce".
  const std::vector<Case> cases = {
      {text, text.substr(0, text.size() / 2), "game.replay is not a replay or is damaged: line"},
      {"stakblok replay 1", "stakblok replay 7",
       "game.replay is a replay of version 7; this program plays replays of versions 1 and 2"},
      {checkLine, otherCheck, "game.replay does not reproduce: at poll"},
      {" Down\n", " Up\n", "game.replay does not reproduce: "},
      {"settings 0 2", "settings 5 2", "game.replay does not reproduce: "},
      {"settings 0 2 0 10", "settings 0 2 0 1e38",
       "game.replay is not a replay or is damaged: line 3: \"1e38\" is not a board width"},
      {"Korvash\n", std::string(31, 'K') + "\n",
       "game.replay is not a replay or is damaged: line 4: a name of at most 30 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::string changed = text;
    // Replaces only the first match, in a fresh copy of the good text, so the changes do not add
    // up. A `from` that is not in the text makes replace throw std::out_of_range.
    changed.replace(changed.find(c.from), c.from.size(), c.to);
    WriteBytes(file, changed);
    const RunnerOutput bad = RunRunner(folder.Path(), {"--replay", "game.replay"});
    EXPECT_EQ(bad.status, kExitFatal);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err.rfind("stakblok-headless: " + c.message, 0), 0u) << bad.err;
  }
  const RunnerOutput missing = RunRunner(folder.Path(), {"--replay", "none.replay"});
  EXPECT_EQ(missing.status, kExitFatal);
  EXPECT_EQ(missing.err, "stakblok-headless: cannot read none.replay\n");
  const RunnerOutput clocked =
      RunRunner(folder.Path(), {"--replay", "game.replay", "--clock", "10:00:00"});
  // A clock given together with a replay is refused as bad input, with another status than a
  // replay that cannot be played.
  EXPECT_EQ(clocked.status, kExitBadInput);
}

TEST(HeadlessReplay, TouchesNoFileOfThePlayersUnlessSettingsNamesOne) {
  const TemporaryFolder played;
  PlayRecorded(played.Path(), kRecordGame, kLowRecordLine);
  const std::string replay = ReadBytes(DatedReplays(played.Path())[0]);
  // With a record of 999999, a replay that took its settings from this file would not see the
  // record beaten, and one that saved to it would change the bytes compared below.
  const std::string players = " 0 , 2 , 0 , 10 , 999999 , 5 , 6 ,Me, 7 , 3 \r\n";
  for (const bool playerHasAFile : {true, false}) {
    const TemporaryFolder folder;
    WriteBytes(folder.Path() / "game.replay", replay);
    if (playerHasAFile) {
      WriteBytes(folder.DataFile(), players);
    }
    const std::set<std::string> before = folder.Names();
    const RunnerOutput run = RunRunner(folder.Path(), {"--replay", "game.replay"});
    EXPECT_EQ(run.status, kExitEnded) << run.err;
    EXPECT_EQ(folder.Names(), before);
    EXPECT_EQ(playerHasAFile ? ReadBytes(folder.DataFile()) : "", playerHasAFile ? players : "");
  }
  const TemporaryFolder folder;
  WriteBytes(folder.Path() / "game.replay", replay);
  // With --settings the outcome goes to the named file, which did not exist before; Ann's name
  // shows that the new record was saved there.
  const RunnerOutput named =
      RunRunner(folder.Path(), {"--replay", "game.replay", "--settings", "replayed.dat"});
  EXPECT_EQ(named.status, kExitEnded) << named.err;
  EXPECT_NE(ReadBytes(folder.Path() / "replayed.dat").find(",Ann,"), std::string::npos);
}

}  // namespace
}  // namespace stakblok
