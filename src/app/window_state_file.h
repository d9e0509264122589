#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/file_store.h"
#include "platform/sdl/window_state.h"

namespace stakblok {

// Where the desktop game keeps its window's state: $XDG_CONFIG_HOME/stakblok/window, or
// ~/.config/stakblok/window when XDG_CONFIG_HOME is unset or not an absolute path; none without
// a home either. Never beside stakblok.dat: the window is the player's desktop's, not the game's.
std::optional<std::filesystem::path> WindowStateFile(const char* configHome, const char* home);

// Where the desktop game reads its extras: `extras` beside the window's state file
// ($XDG_CONFIG_HOME/stakblok/extras); on Windows beside stakblok.dat, in the current folder.
std::optional<std::filesystem::path> ExtrasFile(const char* configHome, const char* home);

// The file's text: one "name value" line for each part of the state.
std::string FormatWindowState(const WindowState& state);
// What a file's text tells; each line that is missing, unknown or out of range leaves that part
// as it is by default.
WindowState ReadWindowState(const std::string& text);

// Reads the state from `file` through `files`; the default state when it is missing or cannot
// be read (a pipe, another user's link: the rules of every file the program keeps).
WindowState LoadWindowState(FileStore& files, const std::optional<std::filesystem::path>& file);
// Writes the state to `file` through `files` (making its folder), as the settings file is
// written: whole or as it was. A failure is said on standard error and leaves the game alone.
void SaveWindowState(FileStore& files, const std::optional<std::filesystem::path>& file,
                     const WindowState& state);

}  // namespace stakblok
