#include "core/extras.h"

namespace stakblok {

std::map<std::string, std::string> KeyTranslation(const Extras& extras) {
  std::map<std::string, std::string> translation;
  for (std::size_t action = 0; action < kKeyActions.size(); ++action) {
    if (!extras.keys[action].empty()) {
      translation[extras.keys[action]] = kKeyActions[action].describedKey;
    }
  }
  if (!extras.hardDropKey.empty()) {
    translation[extras.hardDropKey] = keys::kHardDrop;
  }
  return translation;
}

std::vector<std::string> KeysOfAction(const Extras& extras, std::size_t action) {
  std::vector<std::string> found;
  const std::map<std::string, std::string> translation = KeyTranslation(extras);
  for (const auto& [key, given] : translation) {
    if (given == kKeyActions[action].describedKey) {
      found.push_back(key);
    }
  }
  if (!translation.contains(kKeyActions[action].describedKey)) {
    found.push_back(kKeyActions[action].describedKey);
  }
  return found;
}

}  // namespace stakblok
