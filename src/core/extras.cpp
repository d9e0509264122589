/*
 * Turns the player's chosen keys into one translation table, which KeysOfAction builds afresh and
 * searches backwards from an action's described key.
 */
#include "core/extras.h"

#include "platform/key_translation.h"

namespace stakblok {

KeyTranslationTable KeyTranslation(const Extras& extras) {
  KeyTranslationTable translation;
  for (std::size_t action = 0; action < kKeyActions.size(); ++action) {
    if (!extras.keys[action].empty()) {
      translation[extras.keys[action]] = kKeyActions[action].describedKey;
    }
  }
  // Written last, so a key chosen both for an action and here gives the hard drop.
  if (!extras.hardDropKey.empty()) {
    translation[extras.hardDropKey] = keys::kHardDrop;
  }
  return translation;
}

std::vector<std::string> KeysOfAction(const Extras& extras, std::size_t action) {
  return KeysGiving(KeyTranslation(extras), kKeyActions[action].describedKey);
}

}  // namespace stakblok
