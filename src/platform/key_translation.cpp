/*
 * Inverts a key translation by scanning the whole table, since the map is ordered by source key.
 */
#include "platform/key_translation.h"

namespace stakblok {

std::vector<std::string> KeysGiving(const KeyTranslationTable& translation,
                                    const std::string& key) {
  std::vector<std::string> found;
  for (const auto& [from, given] : translation) {
    if (given == key) {
      found.push_back(from);
    }
  }
  // A key mapped to itself was already added by the loop.
  if (!translation.contains(key)) {
    found.push_back(key);
  }
  return found;
}

}  // namespace stakblok
