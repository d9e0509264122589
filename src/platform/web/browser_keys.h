#pragma once

#include <string>
#include <string_view>

namespace stakblok {

// The key a key press in the page gives, in ReadKey form, from the browser's name for it (the
// `key` of the keydown event, UTF-8): Enter, Escape, Tab, Backspace, the arrows and Space by
// name, a typed character as its code-page-437 byte. Every other key (Shift, F5, ...) gives "".
std::string KeyFromBrowser(std::string_view name);

}  // namespace stakblok
