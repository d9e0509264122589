// Any bytes as the record holder's name entry: first as one typed line for the text rules, then
// as keys typed at the name prompt (carriage return for Enter, backspace, arrows from bytes 1 to
// 4), with a last Enter. A line the rules accept gives a name without a comma taken from the
// line; the prompt ends with such a name wherever the typing has taken the cursor.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "game/name_entry.h"
#include "platform/keys.h"
#include "platform/virtual/virtual_backend.h"

namespace stakblok {
namespace {

// The longest line the prompt takes.
constexpr std::size_t kLongestLine = 255;

void Require(bool condition) {
  if (!condition) {
    std::abort();
  }
}

void CheckTextRules(const std::string& line) {
  const std::optional<std::string> name = NameFromLine(line);
  if (!name) {
    return;
  }
  Require(name->find(',') == std::string::npos);
  Require(line.find(*name) != std::string::npos);
  const bool quoted = line.find_first_not_of(" \t") != std::string::npos &&
                      line[line.find_first_not_of(" \t")] == '"';
  if (!quoted && !name->empty()) {
    Require(name->front() != ' ' && name->front() != '\t' && name->back() != ' ');
  }
}

std::string KeyOf(std::uint8_t byte) {
  const std::string arrows[] = {keys::kUp, keys::kDown, keys::kLeft, keys::kRight};
  if (byte >= 1 && byte <= 4) {
    return arrows[byte - 1];
  }
  return std::string(1, static_cast<char>(byte));
}

void CheckPrompt(const std::uint8_t* data, std::size_t size) {
  VirtualBackend backend;
  Platform platform(backend);
  Program program(platform);
  for (std::size_t i = 0; i < size; ++i) {
    backend.ScheduleKey(0, KeyOf(data[i]));
  }
  backend.ScheduleKey(0, keys::kEnter);
  platform.OpenScreen();
  platform.Locate(9, 5);
  try {
    const std::string name = AskRecordName(program);
    Require(name.find(',') == std::string::npos && name.size() <= kLongestLine);
  } catch (const StopProgram&) {
    // The keys ran out on a refused line: the prompt waits for more, as it should.
  }
}

}  // namespace
}  // namespace stakblok

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  stakblok::CheckTextRules(std::string(reinterpret_cast<const char*>(data), size));
  stakblok::CheckPrompt(data, size);
  return 0;
}
