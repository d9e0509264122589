#pragma once

#include <string_view>

namespace stakblok {

// The options every program takes alone, in the long and the short forms packagers' tools
// expect.
inline bool IsHelpOption(std::string_view argument) {
  return argument == "--help" || argument == "-h";
}

inline bool IsVersionOption(std::string_view argument) {
  return argument == "--version" || argument == "-v";
}

}  // namespace stakblok
