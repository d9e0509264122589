#include "platform/web/browser_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/keys.h"

namespace stakblok {
namespace {

struct KeyCase {
  const char* name;  // the keydown event's key, UTF-8
  std::string key;   // what ReadKey gives
};

TEST(BrowserKeys, NamedKeysAndCharactersGiveTheirReadKeyForms) {
  const KeyCase cases[] = {
      {"Enter", keys::kEnter},
      {"Escape", keys::kEscape},
      {"Tab", keys::kTab},
      {"Backspace", keys::kBackspace},
      {" ", keys::kSpace},
      {"ArrowUp", keys::kUp},
      {"ArrowDown", keys::kDown},
      {"ArrowLeft", keys::kLeft},
      {"ArrowRight", keys::kRight},
      {"F2", keys::kF2},
      {"a", "a"},
      {"Z", "Z"},
      {"7", "7"},
      {"\xC3\xA9", "\x82"},
      {"\xC3\xA8", "\x8A"},   // é and è in code page 437
      {"\xE2\x82\xAC", "?"},  // a character code page 437 lacks
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(KeyFromBrowser(c.name), c.key) << c.name;
  }
}

TEST(BrowserKeys, KeysThatTypeNothingGiveNoKey) {
  for (const char* name :
       {"Shift", "Control", "F5", "Unidentified", "Dead", "", "ab", "\x7F", "\x01", "\xC3"}) {
    EXPECT_EQ(KeyFromBrowser(name), "") << name;
  }
}

}  // namespace
}  // namespace stakblok
