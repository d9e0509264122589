#include "platform/web/web_audio.h"

#include <emscripten.h>

#include <algorithm>

// The page's half of the sound, in web_library.js.
extern "C" {
// Starts the page's sound, asking `sound` for samples; 0 when the page cannot sound.
int stakblok_page_sound_start(void* sound, int periodSamples);
// Stops asking; what the page still holds fades out.
void stakblok_page_sound_stop();

// Called by the page for the next `count` samples.
EMSCRIPTEN_KEEPALIVE const float* stakblok_render_audio(void* sound, int count) {
  return static_cast<stakblok::PageSound*>(sound)->Render(count);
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

const float* PageSound::Render(int count) {
  count = std::clamp(count, 0, kMostSamples);
  if (gate_ != nullptr) {
    gate_->Render(samples_.data(), count, SecondsFromMicros(clock_.Now()));
  }
  return samples_.data();
}

}  // namespace stakblok
