#include "platform/virtual/sound_log.h"

#include <algorithm>
#include <iterator>

namespace stakblok {

// A note due to start at the very moment of the cut never sounds, so it goes too.
void SoundLog::Silence(double nowSeconds) {
  std::erase_if(tones_, [nowSeconds](const Tone& tone) { return tone.startSeconds >= nowSeconds; });
  for (Tone& tone : tones_) {
    tone.durationSeconds = std::min(tone.durationSeconds, nowSeconds - tone.startSeconds);
  }
}

std::vector<Tone> SoundLog::StartedBy(double now) const {
  std::vector<Tone> started;
  std::copy_if(tones_.begin(), tones_.end(), std::back_inserter(started),
               [now](const Tone& tone) { return tone.startSeconds <= now; });
  return started;
}

}  // namespace stakblok
