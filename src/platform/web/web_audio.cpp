#include "platform/web/web_audio.h"

#include <emscripten.h>

#include <algorithm>

// The page's half of the sound, in web_library.js.
extern "C" {
// Starts the page's sound, asking `sound` for samples; 0 when the page cannot sound.
int stakblok_page_sound_start(void* sound, int periodSamples);
// Stops asking; what the page still holds fades out.
void stakblok_page_sound_stop();

// Called by the page for the next `count` samples, to play after `leadSamples`.
EMSCRIPTEN_KEEPALIVE const float* stakblok_render_audio(void* sound, int count, int leadSamples) {
  return static_cast<stakblok::PageSound*>(sound)->Render(count, leadSamples);
}
}

namespace stakblok {

bool PageSound::Open(SoundGate& gate) {
  gate_ = &gate;
  return stakblok_page_sound_start(this, kPeriodSamples) != 0;
}

void PageSound::Close() {
  stakblok_page_sound_stop();
}

// The gate takes a request as made when the device needs the samples, as a device that asks
// just in time does; the page's device asks ahead of its need, by a lead that changes from one
// request to the next, so each request is dated by the moment its samples will be heard.
const float* PageSound::Render(int count, int leadSamples) {
  count = std::clamp(count, 0, kMostSamples);
  if (gate_ != nullptr) {
    const double needed = SecondsFromMicros(clock_.Now()) +
                          leadSamples / static_cast<double>(SquareSynth::kSampleRate);
    gate_->Render(samples_.data(), count, needed);
  }
  return samples_.data();
}

}  // namespace stakblok
