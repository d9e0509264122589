// Any bytes as a replay file. The reader must end, without a crash or a hang, either with a
// BadReplay or with a replay whose text reads back to a replay of the very same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "recording/replay_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace stakblok;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string text;
  try {
    text = FormatReplay(ReadReplay(bytes));
  } catch (const BadReplay&) {
    return 0;
  }
  if (FormatReplay(ReadReplay(text)) != text) {
    std::abort();
  }
  return 0;
}
