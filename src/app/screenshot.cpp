/*
 * Converts between the screen's pixels, one palette index each, and a PNG with a colour map,
 * through libpng's simplified interface. Both directions work in memory, and the file is read or
 * written separately as plain bytes. Failures of libpng are given back as an empty result or
 * false, with no reason.
 */
#include "app/screenshot.h"

#include <png.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "app/output_file.h"
#include "platform/palette.h"

namespace stakblok {
namespace {

constexpr int kPaletteSize = 256;

// A png_image that frees what libpng allocated for it, whatever happens.
struct PngImage {
  // libpng refuses an image whose version is not set. The other fields start at zero, so freeing
  // an image that was never used does nothing.
  PngImage() { image.version = PNG_IMAGE_VERSION; }
  ~PngImage() { png_image_free(&image); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;

  png_image image{};
};

std::array<png_byte, 3 * kPaletteSize> PaletteBytes() {
  std::array<png_byte, 3 * kPaletteSize> bytes{};
  for (int i = 0; i < kPaletteSize; ++i) {
    const Rgb& colour = DefaultPalette()[i];
    // Three bytes a colour, in the order PNG_FORMAT_RGB_COLORMAP asks for: colour 2 takes bytes 6
    // to 8.
    bytes[3 * i] = colour.red;
    bytes[3 * i + 1] = colour.green;
    bytes[3 * i + 2] = colour.blue;
  }
  return bytes;
}

}  // namespace

std::string ScreenshotBytes(const ScreenPixels& pixels) {
  PngImage png;
  png.image.width = Screen::kWidth;
  png.image.height = Screen::kHeight;
  png.image.format = PNG_FORMAT_RGB_COLORMAP;
  png.image.colormap_entries = kPaletteSize;
  const auto palette = PaletteBytes();
  png_alloc_size_t size = 0;
  // Without a buffer the call only stores the size needed in `size`. The second call fills a
  // buffer of that size and sets `size` to the bytes written, which is the length returned.
  if (png_image_write_to_memory(&png.image, nullptr, &size, 0, pixels.data(), Screen::kWidth,
                                palette.data()) == 0) {
    return {};
  }
  std::vector<char> bytes(size);
  if (png_image_write_to_memory(&png.image, bytes.data(), &size, 0, pixels.data(), Screen::kWidth,
                                palette.data()) == 0) {
    return {};
  }
  return std::string(bytes.data(), size);
}

bool WriteScreenshot(const ScreenPixels& pixels, const std::filesystem::path& file) {
  const std::string bytes = ScreenshotBytes(pixels);
  return !bytes.empty() && WriteOutputFile(file, bytes).empty();
}

// The file is read through the standard library, which takes every path the system does (wide
// ones on Windows), and the picture decoded in memory.
std::optional<ScreenPixels> ReadScreenshot(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  // A file that cannot be opened gives no bytes, so it ends here too.
  if (in.bad() || bytes.empty()) {
    return std::nullopt;
  }
  PngImage png;
  if (png_image_begin_read_from_memory(&png.image, bytes.data(), bytes.size()) == 0) {
    return std::nullopt;
  }
  // Must come before the decoding, which writes as many pixels as the header names into an array
  // of the screen's size. A picture without a colour map holds colours and not indices.
  if (png.image.width != Screen::kWidth || png.image.height != Screen::kHeight ||
      (png.image.format & PNG_FORMAT_FLAG_COLORMAP) == 0) {
    return std::nullopt;
  }
  png.image.format = PNG_FORMAT_RGB_COLORMAP;
  // libpng needs a place for the colour map. It is not compared with DefaultPalette, so the file's
  // colours do not decide whether it is accepted.
  std::array<png_byte, 3 * kPaletteSize> palette{};
  ScreenPixels pixels{};
  if (png_image_finish_read(&png.image, nullptr, pixels.data(), Screen::kWidth, palette.data()) ==
      0) {
    return std::nullopt;
  }
  return pixels;
}

}  // namespace stakblok
