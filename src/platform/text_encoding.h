#pragma once

#include <string>
#include <string_view>

namespace stakblok {

// Converts UTF-8 text to code page 437; characters that code page lacks become '?'.
std::string Cp437FromUtf8(std::string_view utf8);
// Converts code-page-437 text to UTF-8 (0 becomes a blank).
std::string Utf8FromCp437(std::string_view cp437);

}  // namespace stakblok
