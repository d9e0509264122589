#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/headless_script.h"
#include "platform/time.h"

namespace stakblok {

// What one run of the headless runner does. Empty paths: that output is not written.
struct HeadlessOptions {
  Micros startTimeOfDay = kMicrosAtNoon;
  std::optional<Script> script;  // none: the program runs until it would wait forever
  std::filesystem::path screenshot;
  std::filesystem::path dump;
  std::filesystem::path text;
  std::filesystem::path soundLog;
  std::filesystem::path dataFile{"stakblok.dat"};  // the settings-and-record file
  bool settingsGiven = false;                      // --settings named it
  std::filesystem::path replay;  // a replay to play back instead of a fresh program
  std::filesystem::path extras;  // an extras file to play with; none: no extras
};

inline constexpr std::string_view kHeadlessUsage =
    "usage: stakblok-headless [--clock HH:MM:SS.cc] [--script FILE|-] [--screenshot OUT.png]\n"
    "                         [--dump OUT.bin] [--text OUT.txt] [--sound-log OUT.txt]\n"
    "                         [--settings FILE] [--extras FILE]\n"
    "       stakblok-headless --replay FILE [--script FILE|-] [--settings FILE]\n"
    "                         [the outputs above]\n"
    "       stakblok-headless --help | -h | --version | -v\n"
    "The settings and the record are read from and written to FILE, by default\n"
    "stakblok.dat in the current folder, as the game does; the games are recorded in\n"
    "replays/ beside it. The extras (chosen keys, hard drop, ghost piece) are read\n"
    "from the --extras FILE, none without it; a replay brings its own.\n";

// Reads a time of day "HH:MM:SS.cc" (the hundredths may be left out) as microseconds since
// midnight; throws BadInput.
Micros ReadClock(std::string_view text);

// Reads the command line (without the program name), and the script it names ("-" for standard
// input); throws BadInput.
HeadlessOptions ReadCommandLine(const std::vector<std::string>& arguments);

}  // namespace stakblok
