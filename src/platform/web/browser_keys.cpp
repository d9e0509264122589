#include "platform/web/browser_keys.h"

#include <array>
#include <utility>

#include "platform/keys.h"
#include "platform/text_encoding.h"

namespace stakblok {
namespace {

const std::array<std::pair<std::string_view, const std::string*>, 8> kNamedKeys = {{
    {"Enter", &keys::kEnter},
    {"Escape", &keys::kEscape},
    {"Tab", &keys::kTab},
    {"Backspace", &keys::kBackspace},
    {"ArrowUp", &keys::kUp},
    {"ArrowDown", &keys::kDown},
    {"ArrowLeft", &keys::kLeft},
    {"ArrowRight", &keys::kRight},
}};

// The length of the UTF-8 sequence that `lead` starts, or 0 when it starts none.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) {
    return 1;
  }
  if ((lead & 0xE0) == 0xC0) {
    return 2;
  }
  if ((lead & 0xF0) == 0xE0) {
    return 3;
  }
  return (lead & 0xF8) == 0xF0 ? 4 : 0;
}

// One whole UTF-8 character: a lead byte and as many continuation bytes as it announces.
bool IsOneCharacter(std::string_view text) {
  if (text.empty() || text.size() != SequenceLength(static_cast<unsigned char>(text[0]))) {
    return false;
  }
  for (std::size_t i = 1; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string KeyFromBrowser(std::string_view name) {
  for (const auto& [keyName, key] : kNamedKeys) {
    if (name == keyName) {
      return *key;
    }
  }
  if (!IsOneCharacter(name)) {
    return "";
  }
  std::string character = Cp437FromUtf8(name);
  auto code = static_cast<unsigned char>(character[0]);
  if (character.size() != 1 || code < 32 || code == 127) {
    return "";
  }
  return character;
}

}  // namespace stakblok
