/*
 * Runs the headless runner inside the test process, with small routines in place of the game, and
 * checks the status it returns, what it writes on standard error and the files it leaves. A
 * routine draws, plays or reads keys through the program's platform, and the runner turns the
 * result into text, pixel dump, screenshot and sound log. Status 0 means a normal end, 1 a fatal
 * error or an output that could not be written, and 2 a command line or script refused before the
 * routine starts.
 */
#include "app/headless_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/screenshot.h"
#include "platform/keys.h"
#include "support/temporary_folder.h"

namespace stakblok {
namespace {

// Has to differ from 0, because the pixel checks take 0 for the background.
constexpr int kGlyphColour = 44;

// Prints "S" at row 3, column 5, plays a note in the foreground and three in the background,
// and returns when the last one has started.
void PrintAndPlay(Program& program) {
  Platform& platform = program.platform;
  platform.OpenScreen();
  platform.Locate(3, 5);
  platform.SetTextColour(kGlyphColour);
  platform.PrintText("S", false);
  // A foreground tune holds the routine until it is over, so the background notes start after the
  // full quarter, at 0.5 s. The octave set here also holds for the next tune.
  platform.PlayTune("o4l4a");
  platform.PlayTune("mbl8mlcde");
  while (platform.QueuedNotes() > 0) {
  }
}

// Reads a line with a prompt and prints it back on row 10.
void AskAndEcho(Program& program) {
  Platform& platform = program.platform;
  platform.OpenScreen();
  // The typed characters already appear beside the prompt. Printing the returned line elsewhere
  // lets a test check the value apart from that echo.
  const std::string line = platform.InputLine("Name? ");
  platform.Locate(10, 1);
  platform.PrintText(line, false);
}

// Passed where the runner must answer or refuse by itself; being called at all fails the test.
void NeverRuns(Program&) {
  ADD_FAILURE() << "the routine ran";
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> ReadLines(const std::filesystem::path& file) {
  std::istringstream in(ReadFile(file));
  std::vector<std::string> lines;
  // std::getline drops the line feeds and gives no extra line after the last one, so a screen of
  // 25 rows reads as 25 lines.
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

// A text output line: `text` (UTF-8) followed by blanks up to 40 characters.
std::string TextLine(const std::string& text, int characters) {
  // The count of characters is passed in because size() counts bytes: "Zo\xC3\xA9" is 4 bytes but
  // 3 characters, and needs 37 blanks, not 36.
  return text + std::string(40 - characters, ' ');
}

// Gives each test its own folder for scripts and outputs, and keeps the messages of the latest run
// in errors_.
class HeadlessRunTest : public testing::Test {
 protected:
  std::string File(const std::string& name) const { return (folder_.Path() / name).string(); }

  // Returns the full path so that a call can stand directly in an argument list. Each call
  // overwrites the previous script of the same test.
  std::string Script(const std::string& text) const {
    std::ofstream(File("script.txt")) << text;
    return File("script.txt");
  }

  // Runs the runner with `arguments` and keeps what it wrote on standard error.
  int Run(const std::vector<std::string>& arguments, const Routine& routine) {
    // Googletest allows one capture of standard error at a time, so it must be ended before the
    // next run starts one.
    testing::internal::CaptureStderr();
    const int status = RunHeadlessCommandLine(arguments, routine);
    errors_ = testing::internal::GetCapturedStderr();
    return status;
  }

  TemporaryFolder folder_;
  std::string errors_;
};

TEST_F(HeadlessRunTest, TextDumpAndScreenshotShowTheGlyphInItsCellAndColour) {
  // One run writes all three outputs, so they show the same final screen and can be compared with
  // each other.
  ASSERT_EQ(
      Run({"--text", File("out.txt"), "--dump", File("out.bin"), "--screenshot", File("out.png")},
          PrintAndPlay),
      0);

  std::string expectedText;
  for (int row = 1; row <= 25; ++row) {
    expectedText += std::string(40, ' ') + "\n";
  }
  // A row takes 41 bytes with its line feed. Row 3, column 5 is therefore at 2 * 41 + 4 = 86,
  // counting from 0.
  expectedText[2 * 41 + 4] = 'S';
  EXPECT_EQ(ReadFile(File("out.txt")), expectedText);

  const std::string dump = ReadFile(File("out.bin"));
  // One byte per pixel, row after row: 320 * 200 = 64,000.
  ASSERT_EQ(dump.size(), 64'000u);
  int glyphPixels = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int colour = static_cast<unsigned char>(dump[y * 320 + x]);
      // Cells are 8 by 8 pixels and counted from 1, so column 5 covers x 32 to 39 and row 3 covers
      // y 16 to 23.
      const bool inCell = x >= 32 && x < 40 && y >= 16 && y < 24;
      EXPECT_TRUE(colour == 0 || (inCell && colour == kGlyphColour)) << x << ", " << y;
      glyphPixels += colour != 0;
    }
  }
  // The loop above would also accept an empty screen; this makes sure that a glyph was drawn.
  EXPECT_GT(glyphPixels, 8);

  const auto screenshot = ReadScreenshot(File("out.png"));
  ASSERT_TRUE(screenshot);
  // The dump was read as char, which may be signed, so it is converted before it is compared with
  // the unsigned screenshot bytes.
  EXPECT_TRUE(
      std::equal(screenshot->begin(), screenshot->end(), dump.begin(),
                 [](std::uint8_t a, char b) { return a == static_cast<unsigned char>(b); }));
}

TEST_F(HeadlessRunTest, TheSoundLogListsEveryNoteWithItsStartFrequencyAndDuration) {
  ASSERT_EQ(Run({"--sound-log", File("sound.txt")}, PrintAndPlay), 0);
  std::istringstream log(ReadFile(File("sound.txt")));
  std::string first;
  std::getline(log, first);
  EXPECT_EQ(first, "0.000000 1760.000 0.437500");  // o4 A, a quarter at 120, sounding 7/8

  // These are eighths played legato: each sounds for its full 0.25 s, and the next starts as it
  // ends. The first starts at 0.5 because the quarter before it takes its whole length, though it
  // sounds for only 0.4375 s.
  const double expected[][3] = {{0.5, 1046.5, 0.25}, {0.75, 1174.659, 0.25}, {1.0, 1318.51, 0.25}};
  for (const auto& [start, frequency, duration] : expected) {
    double readStart = 0, readFrequency = 0, readDuration = 0;
    ASSERT_TRUE(log >> readStart >> readFrequency >> readDuration);
    EXPECT_DOUBLE_EQ(readStart, start);
    EXPECT_NEAR(readFrequency, frequency, 0.01);
    EXPECT_DOUBLE_EQ(readDuration, duration);
  }
  // One more read has to fail, which shows that the log ends after the fourth note.
  EXPECT_FALSE(log >> first);
}

TEST_F(HeadlessRunTest, TheScriptTypesAndTakesScreenshotsAtItsMoments) {
  // The text output is asked for at 1 s, before the typing, so mid.txt shows the prompt alone. The
  // last wait leaves the program time to read the keys and print the line before the script ends.
  const std::string script = Script(
      "wait 1\n"
      "text " +
      File("mid.txt") +
      "\n"
      "type Zo\xC3\xA9\n"
      "key Enter\n"
      "wait 0.5\n");
  ASSERT_EQ(Run({"--script", script, "--text", File("end.txt")}, AskAndEcho), 0);
  // The blank after the question mark cannot be told from the padding, so the expected text has 5
  // characters.
  EXPECT_EQ(ReadLines(File("mid.txt")).front(), TextLine("Name?", 5));
  const std::vector<std::string> end = ReadLines(File("end.txt"));
  ASSERT_EQ(end.size(), 25u);
  EXPECT_EQ(end[0], TextLine("Name? Zo\xC3\xA9", 9));
  EXPECT_EQ(end[9], TextLine("Zo\xC3\xA9", 3));
}

TEST_F(HeadlessRunTest, TheScriptRunningOutStopsTheProgramAtItsEnd) {
  double stoppedAt = -1;
  const auto waitForever = [&](Program& program) {
    try {
      for (;;) {
        program.platform.ReadKey();
      }
    } catch (const StopProgram&) {
      // Noted on the way out; the exception is then thrown on, so that the runner still sees the
      // stop.
      stoppedAt = program.platform.NowSeconds();
      throw;
    }
  };
  EXPECT_EQ(Run({"--script", Script("key a\nwait 2.5\n")}, waitForever), 0);
  // The key at time 0 does not end the run, only the end of the last wait does. 2.5 has an exact
  // binary form, so plain equality works.
  EXPECT_EQ(stoppedAt, 2.5);
}

TEST_F(HeadlessRunTest, TheClockGivesTheTimeOfDayAtTheStart) {
  float clock = -1;
  const auto readClock = [&](Program& program) { clock = program.platform.ClockSeconds(); };
  EXPECT_EQ(Run({"--clock", "07:30:15.50"}, readClock), 0);
  // 7 * 3600 + 30 * 60 + 15.5 = 27,015.5 seconds since midnight.
  EXPECT_NEAR(clock, 27015.5f, 0.06f);
}

TEST_F(HeadlessRunTest, AFatalErrorEndsWithStatusOneAndStillWritesTheOutputs) {
  // Rows count from 1, so row 0 is refused and the program ends with a fatal error.
  const auto offTheGrid = [](Program& program) { program.platform.Locate(0, 1); };
  EXPECT_EQ(Run({"--text", File("out.txt")}, offTheGrid), 1);
  EXPECT_NE(errors_.find("Appel de fonction interdit"), std::string::npos);
  // The message is 26 characters long and stands at the top left of the screen, so the text output
  // was made after it was printed.
  EXPECT_EQ(ReadFile(File("out.txt")).substr(0, 26), "Appel de fonction interdit");
}

TEST_F(HeadlessRunTest, AnOutputThatCannotBeWrittenEndsWithStatusOne) {
  EXPECT_EQ(Run({"--dump", File("missing/out.bin")}, PrintAndPlay), 1);
  EXPECT_NE(errors_.find("cannot write"), std::string::npos) << errors_;
  // An output requested by the script counts like one from the command line: its failure also
  // gives status 1.
  EXPECT_EQ(Run({"--script", Script("shot " + File("missing/out.png"))}, PrintAndPlay), 1);
}

TEST_F(HeadlessRunTest, ABadScriptEndsWithStatusTwoNamingTheFileAndLine) {
  const std::string script = Script("wait 1\n\nkey Jump\n");
  EXPECT_EQ(Run({"--script", script}, NeverRuns), 2);
  EXPECT_NE(errors_.find(script + ": line 3: unknown key \"Jump\""), std::string::npos) << errors_;
}

TEST_F(HeadlessRunTest, HelpAndVersionAloneAreAnsweredOnStandardOutput) {
  const struct {
    const char* option;
    std::string printed;
  } cases[] = {{"--help", std::string(kHeadlessUsage)},
               {"-h", std::string(kHeadlessUsage)},
               {"--version", "stakblok-headless " STAKBLOK_VERSION "\n"},
               {"-v", "stakblok-headless " STAKBLOK_VERSION "\n"}};
  for (const auto& tested : cases) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(Run({tested.option}, NeverRuns), 0) << tested.option;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), tested.printed) << tested.option;
    EXPECT_EQ(errors_, "") << tested.option;
  }
}

TEST_F(HeadlessRunTest, ABadCommandLineEndsWithStatusTwo) {
  // In order: an option without its value, an hour out of range, an unknown option, a word that is
  // no option, a script that does not exist, and help or version combined with something else,
  // which are accepted only alone.
  const std::vector<std::vector<std::string>> commandLines = {
      {"--clock"},
      {"--clock", "25:00:00.00"},
      {"--volume", "3"},
      {"stray"},
      {"--script", File("no-such-script.txt")},
      {"--dump", "screen.bin", "-h"},
      {"--version", "--help"},
  };
  for (const auto& arguments : commandLines) {
    EXPECT_EQ(Run(arguments, NeverRuns), 2) << arguments.front();
    EXPECT_NE(errors_.find("usage: stakblok-headless"), std::string::npos) << errors_;
  }
}

}  // namespace
}  // namespace stakblok
