#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/keys.h"

namespace stakblok {

// A key with a name: the name headless scripts and replay files give it, and the `key` of the
// browser's keydown event for it.
struct NamedKey {
  std::string_view name;
  std::string_view browserName;
  const std::string& key;
};

// Every key with a name. A key not among them is written and read as its character.
inline const auto kNamedKeys = std::to_array<NamedKey>({
    {"Enter", "Enter", keys::kEnter},
    {"Escape", "Escape", keys::kEscape},
    {"Space", " ", keys::kSpace},
    {"Tab", "Tab", keys::kTab},
    {"Backspace", "Backspace", keys::kBackspace},
    {"Up", "ArrowUp", keys::kUp},
    {"Down", "ArrowDown", keys::kDown},
    {"Left", "ArrowLeft", keys::kLeft},
    {"Right", "ArrowRight", keys::kRight},
});

// The key of a name, or nullptr when no key has that name.
const std::string* KeyOfName(std::string_view name);
// The key of a browser's name, or nullptr.
const std::string* KeyOfBrowserName(std::string_view browserName);
// The name of a key, or "" when it has none.
std::string_view NameOfKey(const std::string& key);

}  // namespace stakblok
