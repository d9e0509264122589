#pragma once

#include <string>

namespace stakblok {

// Keys in the forms that ReadKey gives: one character, or NUL and the scan-code letter of an
// arrow.
namespace keys {
inline const std::string kEnter = "\r";
inline const std::string kEscape = "\x1b";
inline const std::string kSpace = " ";
inline const std::string kTab = "\t";
inline const std::string kBackspace = "\b";
inline const std::string kUp = std::string("\0H", 2);
inline const std::string kDown = std::string("\0P", 2);
inline const std::string kLeft = std::string("\0K", 2);
inline const std::string kRight = std::string("\0M", 2);
// F2 (its scan code after NUL), which opens the screen of the extras from the main menu. It has
// no name, so that a replay writes it as its bytes, which every build reads.
inline const std::string kF2 = std::string("\0<", 2);
// No key of the keyboard: what the key a player chose for the hard drop (an extra) gives.
inline const std::string kHardDrop = std::string("\0\x01", 2);
}  // namespace keys

}  // namespace stakblok
