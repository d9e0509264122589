#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/time.h"

namespace stakblok {

// One thing the program learnt from the outside while a game was recorded. The program is
// deterministic: given the same observations at the same polls, it does the same again.
struct Observation {
  enum class Kind {
    kKey,    // a key taken from the keyboard queue
    kClock,  // ClockSeconds answered differently from its previous answer
    kQueue,  // QueuedNotes answered differently from its previous answer
    kTick,   // the second tick ran
    kCheck,  // a value the program computed (the score after a lock), compared on replay
  };
  Kind kind = Kind::kKey;
  // The poll (ReadKey, ClockSeconds, QueuedNotes, or a key taken by InputLine) at which it was
  // observed, counting from 1 at the start of the recording. A tick or a check belongs to the
  // poll it follows.
  std::uint64_t poll = 0;
  Micros at = 0;      // program time since the start of the recording
  std::string key;    // kKey: in ReadKey form
  float value = 0;    // kClock: the reading; kQueue: the count; kCheck: the value
};

using Observations = std::vector<Observation>;

// A replayed program did something other than what was recorded.
struct ReplayDiverged : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace stakblok
