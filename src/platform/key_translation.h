#pragma once

#include <map>
#include <string>
#include <vector>

namespace stakblok {

// Keys that stand for others (Platform::TranslateKeys): a key found in it gives the key it maps to.
using KeyTranslationTable = std::map<std::string, std::string>;

// The keys that give `key`: those translated to it, in their order, then `key` itself unless it is
// translated to another.
std::vector<std::string> KeysGiving(const KeyTranslationTable& translation, const std::string& key);

}  // namespace stakblok
