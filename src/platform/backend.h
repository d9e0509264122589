#pragma once

#include <exception>
#include <string>
#include <vector>

#include "platform/audio_sink.h"
#include "platform/key_queue.h"
#include "platform/screen.h"
#include "platform/time.h"

namespace stakblok {

// Thrown by a backend when the program must end now (the window was closed, or the script of
// the virtual backend has run out). The entry point catches it and ends with status 0.
struct StopProgram : std::exception {
  const char* what() const noexcept override { return "program stopped"; }
};

// What differs between the desktop, the browser and the deterministic test machine. The rest of
// the platform is plain code on top of it.
class Backend {
 public:
  virtual ~Backend() = default;

  // Monotonic program time: 0 when the backend started, never going back.
  virtual Micros Now() = 0;
  // Microseconds since midnight at program time 0.
  virtual Micros StartTimeOfDay() = 0;
  // Takes the pending input events (keys into `keys`), then sleeps until program time
  // `deadline` or until an input event arrives, whichever comes first. With a deadline that has
  // passed it only takes the pending events. May throw StopProgram.
  virtual void WaitForEvents(Micros deadline, KeyQueue& keys) = 0;
  // Waits about `duration` of the machine's own time for something outside the program (a file
  // another program holds), taking input events meanwhile as WaitForEvents does. May throw
  // StopProgram.
  virtual void WaitOutside(Micros duration, KeyQueue& keys) {
    WaitForEvents(Now() + duration, keys);
  }
  // Shows a finished frame; screen.Changed() tells what changed since the last one shown.
  virtual void Present(const Screen& screen) = 0;
  virtual AudioSink& Audio() = 0;
  // Told when the program starts (true) and stops (false) reading a line of typed text, so that
  // a touch screen can offer its keyboard. Only the browser does anything with it.
  virtual void ShowTextEntry(bool /*shown*/) {}
  // Told which keys pause and resume from now on (Platform::TranslateKeys), in ReadKey form,
  // kPauseKey for the Pause key; kPauseKey alone until then. A key among them never reaches the
  // program; the Pause key, when it is not among them, reaches it as kPauseKey.
  virtual void SetPauseKeys(std::vector<std::string> /*keys*/) {}
  // Told when a replay starts playing and whenever its speed changes: it plays `speed` times
  // faster than it was played. Only the desktop does anything with it (its window's title).
  virtual void ShowReplaySpeed(int /*speed*/) {}
  // Told, in UTF-8, what the fatal report on the screen stands for (its message and what failed
  // where), for a window to say in its title.
  virtual void ShowFatalReport(const std::string& /*report*/) {}
};

}  // namespace stakblok
