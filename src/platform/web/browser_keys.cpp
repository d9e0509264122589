/*
 * Tries the table of browser names first, then F2, and takes what is left only if it is a single
 * typed character.
 */
#include "platform/web/browser_keys.h"

#include "platform/key_names.h"
#include "platform/text_encoding.h"

namespace stakblok {

std::string KeyFromBrowser(std::string_view name) {
  if (const std::string* key = KeyOfBrowserName(name)) {
    return *key;
  }
  if (name == "F2") {
    return keys::kF2;
  }
  if (!IsOneUtf8Character(name)) {
    return "";
  }
  std::string character = Cp437FromUtf8(name);
  auto code = static_cast<unsigned char>(character[0]);
  // Control codes and 127 are not typed characters.
  if (character.size() != 1 || code < 32 || code == 127) {
    return "";
  }
  return character;
}

}  // namespace stakblok
