/*
 * Gathers a game's score, lines, level and time from the program, to be written as one line of
 * text or handed to the platform as check values.
 */
#include "recording/game_checks.h"

#include <cmath>
#include <cstdio>

namespace stakblok {

namespace {

// Whole figures as digits, any other as nine significant digits.
std::string FigureText(float figure) {
  char text[32];
  // Keeps large whole figures out of exponent form: 1234567936 would otherwise become
  // "1.23456794e+09". Infinity fails the bound and NaN the comparison, so both take the other
  // branch.
  if (figure == std::trunc(figure) && std::fabs(figure) < 1e15f) {
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(figure));
  } else {
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(figure));
  }
  return text;
}

}  // namespace

GameResult ResultOf(const Program& program) {
  // The level comes from the options, the other three from the tally.
  return {program.tally.score, program.tally.lineCount, program.options.level,
          program.tally.elapsedSeconds};
}

std::string ResultLine(const GameResult& result) {
  return "score " + FigureText(result.score) + " lines " + FigureText(result.lines) + " level " +
         FigureText(result.level) + " time " + FigureText(result.time);
}

void CheckLock(Program& program) {
  program.platform.CheckValue(program.tally.score);
}

void CheckGameEnd(Program& program) {
  const GameResult result = ResultOf(program);
  for (const float figure : {result.score, result.lines, result.level, result.time}) {
    program.platform.CheckValue(figure);
  }
}

}  // namespace stakblok
