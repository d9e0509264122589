#pragma once

#include <cstdint>
#include <mutex>

#include "platform/audio_sink.h"
#include "platform/square_synth.h"
#include "platform/time.h"

namespace stakblok {

class SoundGate;

// A sound device as the gate needs it: once opened, it asks the gate for samples
// (SoundGate::Render), from its own thread or from the program's, until it is closed.
class SoundDevice {
 public:
  virtual ~SoundDevice() = default;
  // Opens the device for `gate`; false when there is none.
  virtual bool Open(SoundGate& gate) = 0;
  // Stops the requests and closes the device; the samples given so far may still play out.
  virtual void Close() = 0;
  // Waits a moment for the device to ask for more samples; false when it cannot wait.
  virtual bool AwaitRequest() = 0;
};

// The music player's notes on a sound device that is open only while something sounds: it
// opens for the first note after a silence and closes a fifth of a second after the last sound
// has faded out, so a silent program costs nothing. Without a device every note is dropped and the
// timing stays the same.
//
// Program time maps to the device's samples as the device plays them: the first sample of an
// opening is the sound of the moment the device first asks (minus the head start), the next
// ones follow the device's own pace, estimated from its requests, for as long as it stays
// open, so they never drift, and the rate changes only slowly, so that a note keeps its pitch.
// Callers on the program's side and the device's requests may come from different threads.
class SoundGate : public AudioSink {
 public:
  SoundGate(SoundDevice& device, double headStartSeconds)
      : device_(device), headStartSeconds_(headStartSeconds) {}
  ~SoundGate() override;
  SoundGate(const SoundGate&) = delete;
  SoundGate& operator=(const SoundGate&) = delete;

  void QueueTone(const Tone& tone) override;
  void Silence(double nowSeconds) override;

  // Program time at which CloseIfSilent should next be called; kForever while closed.
  Micros CloseDue() const { return open_ ? closeDue_ : kForever; }
  // Closes the device once everything has faded out; otherwise looks again a little later.
  void CloseIfSilent(double nowSeconds);
  // Fades out whatever sounds, lets the device take the fade and closes it.
  void Close();
  // For the player's pause, while program time stands still: fades out the note that sounds,
  // keeps the notes after it and closes the device until Resume.
  void Pause();
  // Opens the device again for the notes still to come after a Pause.
  void Resume();

  // For the device: the next `count` samples, asked for at program time `nowSeconds`.
  void Render(float* out, int count, double nowSeconds);

 private:
  void KeepOpenUntil(double seconds);
  // Lets the device take the fade that `cut` starts, then closes it.
  void FadeAndClose(void (SquareSynth::*cut)());
  // Program time of the next sample, following the device's requests.
  void FollowDevice(int count, double nowSeconds, double& startSeconds, double& step);
  // How much to stretch the next `spanSeconds` of samples, `distance` behind the device's pace.
  double Stretch(double distance, double spanSeconds);

  SoundDevice& device_;
  const double headStartSeconds_;
  bool open_ = false;
  bool unavailable_ = false;  // opening failed once: stay silent
  bool paused_ = false;       // closed by Pause with notes still to come
  Micros closeDue_ = 0;       // while open

  std::mutex mutex_;  // guards what the device's requests touch: the synth and the mapping
  SquareSynth synth_;
  bool mapped_ = false;         // whether the device has asked for samples since it opened
  double openedAt_ = 0;         // program time of the first request since it opened
  double earliestBase_ = 0;     // the earliest program time of sample 0 its requests imply
  double leadSeconds_ = 0;      // how far sample 0 plays after that time
  double lastRequest_ = 0;      // program time of the previous request
  std::int64_t requested_ = 0;  // samples asked for since the device opened
  double distance_ = 0;         // how far the samples are behind the device's pace, smoothed
  double drift_ = 0;  // how much faster than the program's clock the device plays, from one
                      // opening to the next
};

}  // namespace stakblok
