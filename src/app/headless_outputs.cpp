#include "app/headless_outputs.h"

#include <cstdio>
#include <fstream>

#include "app/screenshot.h"
#include "platform/text_encoding.h"

namespace stakblok {
namespace {

bool WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

std::string DumpBytes(const Screen& screen) {
  return std::string(screen.Pixels().begin(), screen.Pixels().end());
}

}  // namespace

std::string ScreenText(const Screen& screen) {
  std::string text;
  for (int row = 1; row <= Screen::kRows; ++row) {
    std::string line;
    for (int column = 1; column <= Screen::kColumns; ++column) {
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
    std::snprintf(line, sizeof line, "%.6f %.3f %.6f\n", tone.startSeconds, tone.frequency,
                  tone.durationSeconds);
    text += line;
  }
  return text;
}

bool WriteOutput(OutputKind kind, HeadlessMachine& machine, const std::filesystem::path& file) {
  const Screen& screen = machine.platform.GetScreen();
  switch (kind) {
    case OutputKind::kScreenshot:
      return WriteScreenshot(screen.Pixels(), file);
    case OutputKind::kDump:
      return WriteBytes(file, DumpBytes(screen));
    case OutputKind::kText:
      return WriteBytes(file, ScreenText(screen));
    case OutputKind::kSoundLog:
      return WriteBytes(file,
                        SoundLogText(machine.soundLog.StartedBy(machine.platform.NowSeconds())));
  }
  return false;
}

}  // namespace stakblok
