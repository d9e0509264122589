#pragma once

#include <string>
#include <string_view>

namespace stakblok {

// Converts UTF-8 text to code page 437; characters that code page lacks become '?'.
std::string Cp437FromUtf8(std::string_view utf8);
// Converts code-page-437 text to UTF-8 (0 becomes a blank).
std::string Utf8FromCp437(std::string_view cp437);
// Whether the text is one whole UTF-8 character: a lead byte (never C0, C1 or F5 to FF) and as
// many continuation bytes as it announces. The one reader of UTF-8 the program has, with
// Cp437FromUtf8; Utf8FromCp437 is its one writer.
bool IsOneUtf8Character(std::string_view text);
// A Unicode character (up to U+10FFFF) in UTF-8.
std::string Utf8Of(char32_t code);

}  // namespace stakblok
