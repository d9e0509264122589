/*
 * Turns the machine's present screen or its sound log into the bytes of one output kind and hands
 * them to WriteOutputFile. The bytes are complete in memory before the file is touched.
 */
#include "app/headless_outputs.h"

#include <cstdio>

#include "app/output_file.h"
#include "app/screenshot.h"
#include "platform/text_encoding.h"

namespace stakblok {
namespace {

std::string DumpBytes(const Screen& screen) {
  return std::string(screen.Pixels().begin(), screen.Pixels().end());
}

std::string OutputBytes(OutputKind kind, HeadlessMachine& machine) {
  const Screen& screen = machine.platform.GetScreen();
  switch (kind) {
    case OutputKind::kScreenshot:
      return ScreenshotBytes(screen.Pixels());
    case OutputKind::kDump:
      return DumpBytes(screen);
    case OutputKind::kText:
      return ScreenText(screen);
    case OutputKind::kSoundLog:
      return SoundLogText(machine.soundLog.StartedBy(machine.platform.NowSeconds()));
  }
  return {};
}

}  // namespace

std::string ScreenText(const Screen& screen) {
  std::string text;
  for (int row = 1; row <= Screen::kRows; ++row) {
    std::string line;
    for (int column = 1; column <= Screen::kColumns; ++column) {
      // Cells are counted from 1. The row is gathered in code page 437 and converted whole, so its
      // UTF-8 form may have more bytes than columns.
      line += static_cast<char>(screen.CellCharacter(row, column));
    }
    text += Utf8FromCp437(line) + "\n";
  }
  return text;
}

std::string SoundLogText(const std::vector<Tone>& tones) {
  std::string text;
  for (const Tone& tone : tones) {
    char line[96];
    // A note at 1.5 s of 440 Hz for 0.25 s gives "1.500000 440.000 0.250000". A longer line would
    // be cut at 95 characters.
    std::snprintf(line, sizeof line, "%.6f %.3f %.6f\n", tone.startSeconds, tone.frequency,
                  tone.durationSeconds);
    text += line;
  }
  return text;
}

std::string WriteOutput(OutputKind kind, HeadlessMachine& machine,
                        const std::filesystem::path& file) {
  const std::string bytes = OutputBytes(kind, machine);
  // Empty bytes mean failure only for a picture: a sound log without notes is empty too.
  if (bytes.empty() && kind == OutputKind::kScreenshot) {
    return "the picture could not be made";
  }
  return WriteOutputFile(file, bytes);
}

}  // namespace stakblok
