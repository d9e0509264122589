// A test card on the desktop backend: every palette index, every glyph and, with --tune, a
// tune in the background; then it waits for keys in a ReadKey loop, as the game's menus do,
// and prints each key as hexadecimal bytes on a line of its own. Escape ends it. The idle
// benchmark measures what this loop costs while nobody types.
#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

namespace stakblok {
namespace {

constexpr int kSwatchWidth = 20;
constexpr int kSwatchHeight = 6;
constexpr int kGlyphsPerRow = 32;

void DrawPalette(Platform& platform) {
  for (int colour = 0; colour < 256; ++colour) {
    float x = static_cast<float>(colour % 16 * kSwatchWidth);
    float y = static_cast<float>(colour / 16 * kSwatchHeight);
    platform.FillBox(x, y, x + kSwatchWidth - 1, y + kSwatchHeight - 1, static_cast<float>(colour));
  }
}

void DrawGlyphs(Platform& platform) {
  platform.SetTextColour(15);
  for (int row = 0; row < 256 / kGlyphsPerRow; ++row) {
    std::string line;
    for (int i = 0; i < kGlyphsPerRow; ++i) {
      line += static_cast<char>(row * kGlyphsPerRow + i);
    }
    platform.Locate(static_cast<float>(14 + row), 5);
    platform.PrintText(line, false);
  }
}

void PrintKey(const std::string& key) {
  for (char byte : key) {
    std::printf("%02x ", static_cast<unsigned char>(byte));
  }
  std::printf("\n");
  std::fflush(stdout);
}

void RunProbe(bool withTune) {
  SdlBackend backend;
  Platform platform(backend);
  platform.OpenScreen();
  DrawPalette(platform);
  DrawGlyphs(platform);
  if (withTune) {
    platform.PlayTune("mbo3l8cdefgabo4c");
  }
  for (;;) {
    std::string key = platform.ReadKey();
    if (key.empty()) {
      continue;
    }
    PrintKey(key);
    if (key == "\x1b") {
      return;
    }
  }
}

}  // namespace
}  // namespace stakblok

int main(int argc, char** argv) {
  try {
    stakblok::RunProbe(argc > 1 && std::string(argv[1]) == "--tune");
  } catch (const stakblok::StopProgram&) {
  } catch (const std::exception& error) {
    std::fprintf(stderr, "stakblok-idle-probe: %s\n", error.what());
    return 1;
  }
  return 0;
}
