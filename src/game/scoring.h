#pragma once

namespace stakblok {

// What a game scores: each piece that locks, and each full row, (50 x level + 50) x the rows
// this lock has removed so far.
inline constexpr float kLockPoints = 10;
inline constexpr float kRowPointsPerLevel = 50;
inline constexpr float kRowPointsAtLevelZero = 50;
// A level is reached at every 10 lines: level L ends once 10 x L + 10 lines are made.
inline constexpr float kLinesPerLevel = 10;

// The octaves the effect tune plays in: a lock, a row starting to flash, the rows above falling.
inline constexpr char kLockOctave[] = "o2";
inline constexpr char kRowFlashOctave[] = "o4";
inline constexpr char kRowFallOctave[] = "o1";
// The tune of a new level (played with sound on or off).
inline constexpr char kLevelUpTune[] = "l64o4mlce";

}  // namespace stakblok
