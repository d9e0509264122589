#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/time.h"

namespace stakblok {

// One thing the program learnt from the outside while it was recorded. The program is
// deterministic: given the same observations at the same polls, it does the same again.
struct Observation {
  enum class Kind {
    kKey,    // a key taken from the keyboard queue (by ReadKey or InputLine)
    kClock,  // ClockSeconds answered differently from its previous answer
    kQueue,  // QueuedNotes answered differently from its previous answer
    kTick,   // the second tick ran
    kCheck,  // a value the program computed (the score after a lock), compared on replay
  };
  Kind kind = Kind::kKey;
  // The poll it belongs to: a poll is a call of ReadKey, ClockSeconds or QueuedNotes, or a key
  // taken by InputLine, and poll n is the one after n - 1 polls were answered since the
  // recording started. A tick belongs to the poll it runs in, a check to the poll after it.
  std::uint64_t poll = 1;
  Micros at = 0;    // program time since the recording started
  std::string key;  // kKey: in ReadKey form
  float value = 0;  // kClock: the reading; kQueue: the count; kCheck: the value
  bool operator==(const Observation&) const = default;
};

using Observations = std::vector<Observation>;

// How a recording ended: the program started its main flow again (a game is over), or it was
// stopped (a window closed, a fatal error).
enum class RecordingEnd { kRestart, kStop };

// What the program observed from the start of a recording to its end.
struct Recording {
  Observations observations;
  std::uint64_t polls = 0;  // polls answered in all
  Micros length = 0;        // program time from the start to the end
  RecordingEnd end = RecordingEnd::kStop;
  bool operator==(const Recording&) const = default;
};

// A replayed program did something other than what was recorded.
struct ReplayDiverged : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A replay has come to the end of its recording: the program stops there.
struct ReplayEnded : StopProgram {
  const char* what() const noexcept override { return "the replay has ended"; }
};

}  // namespace stakblok
