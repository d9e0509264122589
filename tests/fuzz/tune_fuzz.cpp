// Any bytes as tunes for the music player: each line a tune, played one after the other with
// the player state carried over, a line starting with NUL resetting the player first as a new
// start of the main flow does. Every note must have a pitch and a length the player can sound,
// the queue must stay within its 38 entries, a tune in the foreground must have finished when
// PlayTune returns, and the synthesiser must give finite samples within full scale.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/music_player.h"
#include "platform/platform.h"
#include "platform/square_synth.h"
#include "platform/virtual/sound_log.h"
#include "platform/virtual/virtual_backend.h"

namespace stakblok {
namespace {

constexpr double kLowestPitch = 16.0;     // C of octave 0 is 16.35 Hz
constexpr double kHighestPitch = 8400.0;  // B# of octave 6 is 8372 Hz
constexpr double kShortestNote = 240.0 / (120 * 64);
constexpr double kLongestNote = 240.0 / (120 * 1);
constexpr int kRenderedSamples = 256;
constexpr std::size_t kRenderedNotes = 8;

void Require(bool condition) {
  if (!condition) {
    std::abort();
  }
}

void RequireValidState(const PlayerState& state) {
  Require(state.octave >= 0 && state.octave <= 6);
  Require(state.length >= 1 && state.length <= 64);
  Require(state.tempo == 120);
  Require(state.articulation == 1.0 || state.articulation == 0.75 || state.articulation == 0.875);
}

void RequireValidNote(const Note& note) {
  Require(std::isfinite(note.frequency) && note.frequency >= kLowestPitch &&
          note.frequency <= kHighestPitch);
  Require(note.lengthSeconds >= kShortestNote - 1e-12 && note.lengthSeconds <= kLongestNote);
  Require(note.soundSeconds > 0 && note.soundSeconds <= note.lengthSeconds);
  Require(note.entries == (note.soundSeconds == note.lengthSeconds ? 1 : 2));
}

void ReadAndPlay(Platform& platform, PlayerState& state, std::string_view line) {
  if (!line.empty() && line.front() == '\0') {
    platform.ResetMusic();
    state = PlayerState{};
  }
  const std::string tune(line);
  const std::size_t letters =
      static_cast<std::size_t>(std::count_if(tune.begin(), tune.end(), [](char c) {
        return std::toupper(c) >= 'A' && std::toupper(c) <= 'G';
      }));
  const std::vector<Note> notes = ReadTune(tune, state);
  RequireValidState(state);
  Require(notes.size() <= letters);
  for (const Note& note : notes) {
    RequireValidNote(note);
  }
  platform.PlayTune(tune);
  const float queued = platform.QueuedNotes();
  Require(queued >= 0 && queued <= NoteQueue::kCapacity);
  if (!state.background) {
    Require(queued == 0);
  }
}

void RequireQuietSamples(const std::vector<Tone>& tones) {
  SquareSynth synth;
  for (const Tone& tone : tones) {
    synth.Add(tone);
  }
  std::vector<float> samples(kRenderedSamples);
  for (std::size_t i = 0; i < std::min(tones.size(), kRenderedNotes); ++i) {
    synth.Render(samples.data(), kRenderedSamples, tones[i].startSeconds);
    for (const float sample : samples) {
      Require(std::isfinite(sample) && std::fabs(sample) <= 1.0f);
    }
  }
}

void RequireOrderedLog(const std::vector<Tone>& tones) {
  for (std::size_t i = 0; i < tones.size(); ++i) {
    Require(tones[i].durationSeconds >= 0);
    Require(i == 0 || tones[i].startSeconds >= tones[i - 1].startSeconds);
  }
}

}  // namespace
}  // namespace stakblok

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace stakblok;
  VirtualBackend backend;
  SoundLog log;
  backend.SetAudioSink(log);
  Platform platform(backend);
  PlayerState state;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  for (;;) {
    const std::size_t end = input.find('\n');
    ReadAndPlay(platform, state, input.substr(0, end));
    if (end == std::string_view::npos) {
      break;
    }
    input.remove_prefix(end + 1);
  }
  const std::vector<Tone> tones = log.StartedBy(platform.NowSeconds());
  RequireOrderedLog(tones);
  RequireQuietSamples(tones);
  return 0;
}
