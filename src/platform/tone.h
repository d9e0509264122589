#pragma once

namespace stakblok {

// One sounded note, on the program's clock.
struct Tone {
  double startSeconds = 0;     // program time at which it starts
  double durationSeconds = 0;  // how long it sounds
  double frequency = 0;        // Hz
};

}  // namespace stakblok
