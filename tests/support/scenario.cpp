/*
 * Drives a program on a virtual backend and reads back what it left. Key, Type and At only queue
 * events in the backend, so they come before the Run that is to meet them. Run sets the end time,
 * calls the routine and turns the exceptions that end a program into an Ending. The screen, the
 * tones and the data file outlast a Run, so a later one on the same Scenario starts from them.
 */
#include "support/scenario.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "app/screenshot.h"
#include "support/screen_reading.h"

namespace stakblok {
bool UpdatingGoldens() {
  const char* update = std::getenv("STAKBLOK_UPDATE_GOLDEN");
  return update != nullptr && std::string(update) == "1";
}

namespace {

// Where two screens first differ and how many pixels do, as a failure message.
std::string DescribeDifference(const ScreenPixels& expected, const ScreenPixels& actual) {
  int differing = 0;
  std::string first;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (expected[i] == actual[i]) {
      continue;
    }
    // Only the first difference is described; the others are just counted. On a screen 320 pixels
    // wide, index 645 is reported as (5, 2).
    if (differing++ == 0) {
      first = "first at (" + std::to_string(i % Screen::kWidth) + ", " +
              std::to_string(i / Screen::kWidth) + "): golden " + std::to_string(expected[i]) +
              ", screen " + std::to_string(actual[i]);
    }
  }
  return std::to_string(differing) + " pixels differ, " + first;
}

}  // namespace

Micros MicrosFromSeconds(double seconds) {
  // Infinity has no integer value to round to, so it is handled before llround.
  if (std::isinf(seconds)) {
    return kForever;
  }
  return std::llround(seconds * static_cast<double>(kMicrosPerSecond));
}

std::ostream& operator<<(std::ostream& out, Scenario::Ending ending) {
  switch (ending) {
    case Scenario::Ending::kReturned:
      return out << "returned";
    case Scenario::Ending::kStopped:
      return out << "stopped";
    case Scenario::Ending::kFatal:
      return out << "fatal";
  }
  return out;
}

// Members are built in the order the class declares them: backend_ is ready when platform_ takes
// it, and platform_ when program_ does. folder_ comes first and so is destroyed last, after all
// that may use the data file.
Scenario::Scenario(double clockSeconds)
    : backend_(MicrosFromSeconds(clockSeconds)), platform_(backend_), program_(platform_) {
  program_.dataFile = folder_.Path() / "stakblok.dat";
  program_.game = std::make_shared<GameState>();
  backend_.SetAudioSink(soundLog_);
}

void Scenario::Key(double atSeconds, const std::string& key, int times) {
  for (int i = 0; i < times; ++i) {
    backend_.ScheduleKey(MicrosFromSeconds(atSeconds), key);
  }
}

void Scenario::Type(double atSeconds, const std::string& text) {
  for (char character : text) {
    backend_.ScheduleKey(MicrosFromSeconds(atSeconds), std::string(1, character));
  }
}

void Scenario::At(double atSeconds, std::function<void()> check) {
  backend_.ScheduleAction(MicrosFromSeconds(atSeconds), std::move(check));
}

Scenario::Ending Scenario::Run(const std::function<void(Program&)>& routine, double endSeconds) {
  backend_.SetEndTime(MicrosFromSeconds(endSeconds));
  // Without this, a run that returns or stops would still show the message of an earlier fatal
  // one.
  fatalMessage_.clear();
  try {
    routine(program_);
    return Ending::kReturned;
  } catch (const StopProgram&) {
    return Ending::kStopped;
  } catch (const FatalExit& fatal) {
    fatalMessage_ = fatal.message;
    return Ending::kFatal;
  }
}

std::string Scenario::Row(int row) const {
  return RowText(GetScreen(), row);
}

int Scenario::ColourAt(int row, int column) const {
  // Rows and columns count from 1, so with cells of 8 pixels row 2 covers y 8 to 15. The scan goes
  // line by line from the top left, which decides the colour returned when a cell holds several.
  for (int y = (row - 1) * Screen::kCellSize; y < row * Screen::kCellSize; ++y) {
    for (int x = (column - 1) * Screen::kCellSize; x < column * Screen::kCellSize; ++x) {
      if (GetScreen().Pixel(x, y) != 0) {
        return GetScreen().Pixel(x, y);
      }
    }
  }
  return -1;
}

int Scenario::PixelAt(int x, int y) const {
  return GetScreen().Pixel(x, y);
}

std::vector<Tone> Scenario::PlayedTones() {
  return soundLog_.StartedBy(platform_.NowSeconds());
}

bool Scenario::HasFile() const {
  return std::filesystem::exists(DataFile());
}

std::string Scenario::FileBytes() const {
  // Binary mode keeps "\r\n" as it is in the file. A missing file gives an empty string, as an
  // empty one does; HasFile tells them apart.
  std::ifstream in(DataFile(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Scenario::WriteFile(const std::string& bytes) const {
  std::ofstream out(DataFile(), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed ASSERT_TRUE returns from this function only; the calling test goes on, marked as
  // failed.
  ASSERT_TRUE(out.good()) << "cannot write " << DataFile();
}

void Scenario::ExpectScreenMatchesGolden(const std::string& name, const char* callerFile) const {
  const std::filesystem::path golden =
      std::filesystem::path(callerFile).parent_path() / "golden" / (name + ".png");
  const ScreenPixels& pixels = GetScreen().Pixels();
  // In update mode nothing is compared: the current screen becomes the expected one, and only a
  // failed write fails the test.
  if (UpdatingGoldens()) {
    std::filesystem::create_directories(golden.parent_path());
    EXPECT_TRUE(WriteScreenshot(pixels, golden)) << "cannot write " << golden;
    return;
  }
  if (!std::filesystem::exists(golden)) {
    ADD_FAILURE() << "no golden screenshot " << golden
                  << "; run the test with STAKBLOK_UPDATE_GOLDEN=1 to create it";
    return;
  }
  const auto expected = ReadScreenshot(golden);
  if (!expected) {
    ADD_FAILURE() << golden << " is not a 320 x 200 palette PNG";
    return;
  }
  if (*expected != pixels) {
    // Kept outside the scenario's own folder, which is removed with it, so that the picture is
    // still there after the test.
    const std::filesystem::path actual =
        std::filesystem::temp_directory_path() / ("stakblok-" + name + ".actual.png");
    WriteScreenshot(pixels, actual);
    ADD_FAILURE() << "the screen differs from " << golden << ": "
                  << DescribeDifference(*expected, pixels) << "; the screen is in " << actual;
  }
}

}  // namespace stakblok
