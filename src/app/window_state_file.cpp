/*
 * Keeps the window's state between runs in a small text file, one named setting a line, and works
 * out where that file and the extras file lie. Loading is lenient: an unknown name or a bad value
 * leaves that setting at its default, and without a readable file all of them are defaults.
 * Without a path, nothing is saved.
 */
#include "app/window_state_file.h"

#include <charconv>
#include <cstdio>
#include <sstream>

#include "platform/program_system.h"

namespace stakblok {
namespace {

constexpr std::size_t kLongestFile = 4096;
constexpr int kLargestSide = 65535;

std::optional<bool> ReadYesNo(const std::string& word) {
  if (word == "yes") {
    return true;
  }
  if (word == "no") {
    return false;
  }
  return std::nullopt;
}

std::optional<int> ReadSide(const std::string& word) {
  int value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word must be a number from 1 to 65535: "0", "800x" and a missing word all give
  // nothing.
  if (error != std::errc{} || end != word.data() + word.size() || value < 1 ||
      value > kLargestSide) {
    return std::nullopt;
  }
  return value;
}

std::optional<int> ReadCoordinate(const std::string& word) {
  int value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // Negative values are allowed, since a window can lie left of or above the origin of the
  // desktop.
  if (error != std::errc{} || end != word.data() + word.size() || value < -kLargestSide ||
      value > kLargestSide) {
    return std::nullopt;
  }
  return value;
}

const char* YesNo(bool value) {
  return value ? "yes" : "no";
}

}  // namespace

std::optional<std::filesystem::path> WindowStateFile(const char* configHome, const char* home) {
  std::filesystem::path folder;
  // A relative path is treated like an unset one. With configHome "/c" the result is
  // /c/stakblok/window; with only home "/h" it is /h/.config/stakblok/window.
  if (configHome != nullptr && std::filesystem::path(configHome).is_absolute()) {
    folder = configHome;
  } else if (home != nullptr && std::filesystem::path(home).is_absolute()) {
    folder = std::filesystem::path(home) / ".config";
  } else {
    return std::nullopt;
  }
  return folder / "stakblok" / "window";
}

std::optional<std::filesystem::path> ExtrasFile(const char* configHome, const char* home) {
#ifdef _WIN32
  static_cast<void>(configHome);
  static_cast<void>(home);
  return std::filesystem::path("extras");
#else
  const auto stateFile = WindowStateFile(configHome, home);
  if (!stateFile) {
    return std::nullopt;
  }
  return stateFile->parent_path() / "extras";
#endif
}

std::string FormatWindowState(const WindowState& state) {
  // The position line is written only for a placed window. ReadWindowState sets `placed` only on a
  // valid position line, so the flag needs no line of its own.
  return std::string("fullscreen ") + YesNo(state.fullscreen) + "\nmaximised " +
         YesNo(state.maximised) + "\nsize " + std::to_string(state.width) + " " +
         std::to_string(state.height) + "\n" +
         (state.placed
              ? "position " + std::to_string(state.x) + " " + std::to_string(state.y) + "\n"
              : "");
}

WindowState ReadWindowState(const std::string& text) {
  WindowState state;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string name, first, second;
    // Words missing from the line stay empty and are refused by the readers below; words after the
    // third are ignored.
    words >> name >> first >> second;
    if (name == "fullscreen" || name == "maximised") {
      if (const auto value = ReadYesNo(first)) {
        (name == "fullscreen" ? state.fullscreen : state.maximised) = *value;
      }
    } else if (name == "size") {
      const auto width = ReadSide(first);
      const auto height = ReadSide(second);
      // Both sides or neither: "size 800 0" must not pair a new width with the old height.
      if (width && height) {
        state.width = *width;
        state.height = *height;
      }
    } else if (name == "position") {
      const auto x = ReadCoordinate(first);
      const auto y = ReadCoordinate(second);
      if (x && y) {
        state.placed = true;
        state.x = *x;
        state.y = *y;
      }
    }
  }
  return state;
}

WindowState LoadWindowState(FileStore& files, const std::optional<std::filesystem::path>& file) {
  std::string text;
  bool found = false;
  // `found` is not consulted, because empty text reads as the defaults too.
  if (!file || files.ReadExistingFile(*file, kLongestFile, text, found)) {
    return {};
  }
  return ReadWindowState(text);
}

void SaveWindowState(FileStore& files, const std::optional<std::filesystem::path>& file,
                     const WindowState& state) {
  if (!file) {
    return;
  }
  FileOutcome error = files.MakeFolder(file->parent_path());
  if (!error) {
    const std::string text = FormatWindowState(state);
    error = files.RewriteFile(*file, kLongestFile, [&text](const std::string&) { return text; });
  }
  // A failure is only reported, so it does not change how the game ends.
  if (error) {
    std::fprintf(stderr, "stakblok: cannot keep the window's state: %s\n", error->detail.c_str());
  }
}

}  // namespace stakblok
