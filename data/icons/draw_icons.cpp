// Draws the Stakblok icon: a yellow T piece falling towards the one gap in a small stack, every
// cell a bevelled block in the game's own solid style and palette colours, on a clear
// background, as square RGBA PNGs in the sizes desktops ask for (stakblok-SIZE.png); and the
// browser's larger app icons (web-SIZE.png), with a maskable one, which a device may cut to a
// circle or any rounded shape: the icon within the central circle of the square, on opaque black.
//
//   stakblok-draw-icons FOLDER          writes FOLDER/stakblok-SIZE.png for each size
//   stakblok-draw-icons --check FOLDER  exits 1 when a file there is missing or shows otherwise
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/game_icon.h"

namespace stakblok {
namespace {

using Image = std::vector<IconPixel>;

constexpr std::array<int, 7> kSizes = {16, 24, 32, 48, 64, 128, 256};
// The browser's app icons beyond those, web-SIZE.png, which a desktop does not install.
constexpr std::array<int, 2> kWebSizes = {192, 512};
constexpr int kMaskableSize = 512;
// The icon's side in the maskable one: 9/16 of it, whose corners stay within the circle of 4/5
// of the side that every mask keeps.
constexpr int kMaskableInside = kMaskableSize * 9 / 16;

std::string FileFor(const std::string& folder, int size) {
  return folder + "/stakblok-" + std::to_string(size) + ".png";
}

Image DrawMaskableIcon() {
  Image image(static_cast<std::size_t>(kMaskableSize) * kMaskableSize, IconPixel{0, 0, 0, 255});
  const Image inside = DrawGameIcon(kMaskableInside);
  const int offset = (kMaskableSize - kMaskableInside) / 2;
  for (int y = 0; y < kMaskableInside; ++y) {
    for (int x = 0; x < kMaskableInside; ++x) {
      const IconPixel& pixel = inside[y * kMaskableInside + x];
      if (pixel.alpha != 0) {
        image[(y + offset) * kMaskableSize + x + offset] = pixel;
      }
    }
  }
  return image;
}

png_image Header(int size) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(size);
  png.height = static_cast<png_uint_32>(size);
  png.format = PNG_FORMAT_RGBA;
  return png;
}

bool WriteIcon(const std::string& file, int size, const Image& image) {
  png_image png = Header(size);
  bool written = png_image_write_to_file(&png, file.c_str(), 0, image.data(), 0, nullptr) != 0;
  png_image_free(&png);
  return written;
}

bool IconMatches(const std::string& file, int size, const Image& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  bool matches = false;
  if (png_image_begin_read_from_file(&png, file.c_str()) != 0 &&
      png.width == static_cast<png_uint_32>(size) && png.height == png.width) {
    png.format = PNG_FORMAT_RGBA;
    Image found(image.size());
    matches = png_image_finish_read(&png, nullptr, found.data(), 0, nullptr) != 0 && found == image;
  }
  png_image_free(&png);
  return matches;
}

// Writes `image` as `file`, or checks that `file` shows it; false (said) when not done.
bool DrawIcon(const std::string& file, int size, const Image& image, bool check) {
  const bool done = check ? IconMatches(file, size, image) : WriteIcon(file, size, image);
  if (!done) {
    std::fprintf(stderr, "%s: %s\n", file.c_str(),
                 check ? "missing or not the drawn icon" : "cannot be written");
  }
  return done;
}

int DrawIcons(const std::string& folder, bool check) {
  bool done = true;
  for (int size : kSizes) {
    done = DrawIcon(FileFor(folder, size), size, DrawGameIcon(size), check) && done;
  }
  for (int size : kWebSizes) {
    done = DrawIcon(folder + "/web-" + std::to_string(size) + ".png", size, DrawGameIcon(size),
                    check) &&
           done;
  }
  done =
      DrawIcon(folder + "/web-maskable-512.png", kMaskableSize, DrawMaskableIcon(), check) && done;
  return done ? 0 : 1;
}

}  // namespace
}  // namespace stakblok

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  bool check = !arguments.empty() && arguments[0] == "--check";
  if (arguments.size() != (check ? 2U : 1U)) {
    std::fprintf(stderr, "usage: stakblok-draw-icons [--check] FOLDER\n");
    return 2;
  }
  return stakblok::DrawIcons(arguments.back(), check);
}
