/*
 * Looks keys up by linear search of kNamedKeys, where the first match wins; the pointers and views
 * returned refer to static data, so callers may keep them.
 */
#include "platform/key_names.h"

namespace stakblok {

const std::string* KeyOfName(std::string_view name) {
  for (const NamedKey& named : kNamedKeys) {
    if (named.name == name) {
      return &named.key;
    }
  }
  return nullptr;
}

const std::string* KeyOfBrowserName(std::string_view browserName) {
  for (const NamedKey& named : kNamedKeys) {
    if (named.browserName == browserName) {
      return &named.key;
    }
  }
  return nullptr;
}

std::string_view NameOfKey(const std::string& key) {
  for (const NamedKey& named : kNamedKeys) {
    if (named.key == key) {
      return named.name;
    }
  }
  return "";
}

}  // namespace stakblok
