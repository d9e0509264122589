// The extras on the headless runner (`--extras FILE`): chosen keys, the hard drop and the ghost
// piece in the real main flow, and the replays of games played with them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/headless_run.h"
#include "shell/main_flow.h"
#include "support/temporary_folder.h"

namespace stakblok {
namespace {

constexpr int kScreenWidth = 320;
// The board of width 10 lies in pixel columns 110 to 209; its lower half from row 110 down.
constexpr int kBoardLeft = 110;
constexpr int kBoardRight = 210;
constexpr int kLowerHalf = 110;
// The first colour of the hue wheel at low intensity.
constexpr unsigned char kFirstLowIntensity = 176;

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Played {
  std::string picture;  // the screen's colour indexes at the end, row by row
  std::string text;     // the text grid at the end
  std::string replay;   // the replay file the game left
  std::string extras;   // the extras file at the end
  int status = -1;
};

class ExtrasRunTest : public testing::Test {
 protected:
  // Plays `moves` (script lines) from the first piece on with an extras file holding `extras`
  // (no --extras when empty), after `menu` (script lines) in the main menu.
  Played Play(const std::string& extras, const std::string& moves, const std::string& menu = "") {
    const std::filesystem::path folder = folder_.Path() / std::to_string(++runs_);
    std::filesystem::create_directory(folder);
    std::ofstream(folder / "script") << "wait 6\n"
                                     << menu << "key Enter\nwait 2\n"
                                     << moves << "dump " << (folder / "end.bin").string()
                                     << "\ntext " << (folder / "end.txt").string() << "\n";
    std::vector<std::string> arguments = {"--script", (folder / "script").string(), "--settings",
                                          (folder / "stakblok.dat").string()};
    if (!extras.empty()) {
      std::ofstream(folder / "extras") << extras;
      arguments.insert(arguments.end(), {"--extras", (folder / "extras").string()});
    }
    Played played;
    played.status = RunHeadlessCommandLine(arguments, RunMainFlow);
    played.picture = ReadFile(folder / "end.bin");
    played.text = ReadFile(folder / "end.txt");
    played.extras = ReadFile(folder / "extras");
    for (const auto& entry : std::filesystem::directory_iterator(folder / "replays")) {
      played.replay = entry.path().string();
    }
    return played;
  }

  // The replay played back headless: its picture at the end.
  std::string Replayed(const std::string& replay) {
    const std::filesystem::path folder = folder_.Path() / ("replayed" + std::to_string(++runs_));
    std::filesystem::create_directory(folder);
    const int status = RunHeadlessCommandLine(
        {"--replay", replay, "--settings", (folder / "stakblok.dat").string(), "--dump",
         (folder / "end.bin").string()},
        RunMainFlow);
    EXPECT_EQ(status, 0) << replay;
    return ReadFile(folder / "end.bin");
  }

 private:
  TemporaryFolder folder_;
  int runs_ = 0;
};

// The lower half of the board, where the first piece comes to rest.
std::string LowerBoard(const std::string& picture) {
  std::string part;
  for (std::size_t row = kLowerHalf; row * kScreenWidth < picture.size(); ++row) {
    part += picture.substr(row * kScreenWidth + kBoardLeft, kBoardRight - kBoardLeft);
  }
  return part;
}

bool IsLowIntensity(char pixel) {
  return static_cast<unsigned char>(pixel) >= kFirstLowIntensity;
}

// The pixels of the lower board in the colours of the hue wheel at low intensity.
int LowIntensityPixels(const std::string& picture) {
  int count = 0;
  for (const char pixel : LowerBoard(picture)) {
    count += IsLowIntensity(pixel) ? 1 : 0;
  }
  return count;
}

TEST_F(ExtrasRunTest, ChosenKeysDoWhatTheDescribedOnesDoAndAreRecordedAsThem) {
  const Played described =
      Play("", "key Left\nwait 0.3\nkey Left\nwait 0.3\nkey Space\nwait 0.3\n");
  const Played chosen = Play("key left = a\nkey turn = w\n",
                             "key a\nwait 0.3\nkey Left\nwait 0.3\nkey w\nwait 0.3\n");
  ASSERT_EQ(chosen.status, 0);
  ASSERT_FALSE(described.picture.empty());
  EXPECT_TRUE(chosen.picture == described.picture);
  // Keys are translated before the recording notes them: a replay of the first version.
  EXPECT_EQ(ReadFile(chosen.replay).substr(0, 18), "stakblok replay 1\n");
  EXPECT_EQ(ReadFile(chosen.replay).find(" a\n"), std::string::npos);
  EXPECT_TRUE(Replayed(chosen.replay) == chosen.picture);
}

TEST_F(ExtrasRunTest, AHardDropLocksWhereDownWouldAndScoresTheSame) {
  std::string downs;
  for (int row = 0; row < 22; ++row) {
    downs += "key Down\nwait 0.05\n";
  }
  const Played stepwise = Play("", downs + "wait 0.3\n");
  const Played dropped = Play("hard-drop = Up\n", "key Up\nwait 0.3\n");
  const Played off = Play("", "key Up\nwait 0.3\n");
  ASSERT_EQ(dropped.status, 0);
  EXPECT_TRUE(LowerBoard(dropped.picture) == LowerBoard(stepwise.picture));
  EXPECT_FALSE(LowerBoard(off.picture) ==
               LowerBoard(dropped.picture));  // without it, Up does nothing
  EXPECT_EQ(dropped.text.substr(0, 2 * 41), stepwise.text.substr(0, 2 * 41));  // the score
  EXPECT_NE(dropped.text.find(" 10 "), std::string::npos) << dropped.text;
  EXPECT_EQ(ReadFile(dropped.replay).substr(0, 18), "stakblok replay 2\n");
  EXPECT_TRUE(Replayed(dropped.replay) == dropped.picture);
}

TEST_F(ExtrasRunTest, TheGhostShowsWhereThePieceRestsAndGoesWithIt) {
  constexpr int kOnePieceOutline = 4 * 32;  // four 9 x 9 outlines
  const Played ghost = Play("ghost = on\n", "wait 0.5\n");
  const Played plain = Play("", "wait 0.5\n");
  ASSERT_EQ(ghost.status, 0);
  EXPECT_EQ(LowIntensityPixels(ghost.picture), kOnePieceOutline);
  EXPECT_EQ(LowIntensityPixels(plain.picture), 0);
  EXPECT_NE(ReadFile(ghost.replay).find("\nextras ghost\n"), std::string::npos);
  EXPECT_TRUE(Replayed(ghost.replay) == ghost.picture);
  // Once the piece has come to rest, its ghost is gone: only the next piece's is left, and the
  // picture differs from the one without ghost only there.
  const Played landed =
      Play("ghost = on\nhard-drop = Up\n", "key Left\nwait 0.3\nkey Up\nwait 0.3\n");
  const Played landedPlain = Play("hard-drop = Up\n", "key Left\nwait 0.3\nkey Up\nwait 0.3\n");
  EXPECT_EQ(LowIntensityPixels(landed.picture), kOnePieceOutline);
  ASSERT_EQ(landed.picture.size(), landedPlain.picture.size());
  int differing = 0;
  for (std::size_t i = 0; i < landed.picture.size(); ++i) {
    if (landed.picture[i] != landedPlain.picture[i]) {
      ++differing;
      EXPECT_TRUE(IsLowIntensity(landed.picture[i]) && landedPlain.picture[i] == 0) << i;
    }
  }
  EXPECT_EQ(differing, kOnePieceOutline);
}

// A key chosen for the pause pauses and resumes as the Pause key does: the game's clock stands
// still between, and the key never reaches the game nor its replay.
TEST_F(ExtrasRunTest, AKeyChosenForThePausePausesAndResumesTheGame) {
  const Played chosen = Play("key pause = p\n", "key p\nwait 3\nkey p\nwait 0.3\n");
  const Played described = Play("", "key Pause\nwait 3\nkey Pause\nwait 0.3\n");
  const Played running = Play("", "wait 0.3\n");
  const Played notPaused = Play("", "key p\nwait 3\nkey p\nwait 0.3\n");
  ASSERT_EQ(chosen.status, 0);
  ASSERT_FALSE(running.picture.empty());
  EXPECT_TRUE(chosen.picture == running.picture);
  EXPECT_TRUE(described.picture == running.picture);
  EXPECT_FALSE(notPaused.picture == running.picture);  // without the extra, the piece falls on
  EXPECT_EQ(ReadFile(chosen.replay).find(" p\n"), std::string::npos);
  EXPECT_EQ(ReadFile(chosen.replay), ReadFile(running.replay));
}

// The Pause key chosen for another action does that action and pauses no more.
TEST_F(ExtrasRunTest, ThePauseKeyChosenForAnotherActionDoesIt) {
  const Played chosen = Play("key left = Pause\n", "key Pause\nwait 0.3\nkey Pause\nwait 0.3\n");
  const Played described = Play("", "key Left\nwait 0.3\nkey Left\nwait 0.3\n");
  ASSERT_EQ(chosen.status, 0);
  EXPECT_TRUE(chosen.picture == described.picture);
  EXPECT_TRUE(Replayed(chosen.replay) == chosen.picture);
}

// F2 in the main menu opens the screen of the extras: Right switches the ghost on, Enter on the
// line of left and then a chooses a for it, each kept in the extras file at once; Escape goes
// back, and the game then played has them and replays the same.
TEST_F(ExtrasRunTest, TheScreenOfTheExtrasSetsTheExtrasAndKeepsThemInTheFile) {
  const Played set = Play("# nothing yet\n", "key a\nwait 0.5\n",
                          "key F2\nwait 0.2\nkey Right\nkey Down 2\nkey Enter\nkey a\nwait "
                          "0.2\nkey Escape\nwait 0.5\n");
  const Played ghost = Play("ghost = on\n", "key Left\nwait 0.5\n");
  ASSERT_EQ(set.status, 0);
  EXPECT_EQ(set.extras, "key left = a\nghost = on\n");
  EXPECT_TRUE(LowerBoard(set.picture) == LowerBoard(ghost.picture));
  EXPECT_NE(ReadFile(set.replay).find("\nextras ghost\n"), std::string::npos);
  EXPECT_NE(ReadFile(set.replay).find("\\x00<"), std::string::npos);  // F2, as its bytes
  EXPECT_TRUE(Replayed(set.replay) == set.picture);
}

}  // namespace
}  // namespace stakblok
