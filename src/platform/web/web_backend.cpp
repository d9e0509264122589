#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/paused_picture.h"
#include "platform/time.h"
#include "platform/web/browser_keys.h"

// The page's half of the backend, in web_library.js.
extern "C" {
// Milliseconds since local midnight, now.
double stakblok_page_time_of_day();
// Milliseconds of the page's life.
double stakblok_page_now();
// Whether the program has been asked to end (the game is being played in another tab).
int stakblok_page_stop_asked();
// Shows (1) or hides (0) the page's field for typing text with a touch screen's keyboard.
void stakblok_page_show_text_entry(int shown);
// Starts taking keys from the page and drawing into its canvas.
void stakblok_page_open();
// Writes the name of the oldest key the page has taken into `buffer` and returns its length,
// or -1 when none is waiting; kPageHidden stands among them where the page was hidden.
int stakblok_page_take_key(char* buffer, int size);
// Hands the event loop back to the browser until a key arrives, `millis` of shown time have
// passed (for ever when negative), the page is hidden or the program is asked to end.
void stakblok_page_wait(double millis);
void stakblok_page_present(const std::uint8_t* rgba, int x, int y, int width, int height);
// Says in the page's title whether the program is paused (1) or not (0).
void stakblok_page_show_paused(int paused);
// Stops the sound and the keys and tells the page that the program has ended.
void stakblok_page_end(int status);
}

namespace stakblok {
namespace {

constexpr int kKeyNameSize = 64;
constexpr std::string_view kPageHidden = "PageHidden";
constexpr double kMillisPerDay = kSecondsPerDay * 1000.0;

}  // namespace

WebBackend::WebBackend()
    : startMillis_(stakblok_page_now()),
      startTimeOfDay_(static_cast<Micros>(
          std::clamp(stakblok_page_time_of_day(), 0.0, kMillisPerDay - 1) * 1000)) {
  stakblok_page_open();
}

Micros WebBackend::MachineNow() const {
  return static_cast<Micros>((stakblok_page_now() - startMillis_) * 1000);
}

Micros WebBackend::Now() {
  return pause_.ProgramTime(MachineNow());
}

void WebBackend::ShowTextEntry(bool shown) {
  stakblok_page_show_text_entry(shown ? 1 : 0);
}

void WebBackend::StopIfAsked() {
  if (stakblok_page_stop_asked() != 0) {
    throw StopProgram();
  }
}

void WebBackend::WaitForEvents(Micros deadline, KeyQueue& keys) {
  StopIfAsked();
  bool gaveKey = TakeKeys(keys);
  while (!gaveKey) {
    const Micros now = Now();
    if (audio_.CloseDue() <= now) {
      audio_.CloseIfSilent(SecondsFromMicros(now));
    }
    if (deadline <= now) {
      return;
    }
    const Micros wakeAt = std::min(deadline, audio_.CloseDue());
    // Whole milliseconds, rounded up: waking early would only mean waiting again.
    const double millis =
        wakeAt == kForever ? -1.0 : std::ceil(static_cast<double>(wakeAt - now) / 1000.0);
    stakblok_page_wait(millis);
    StopIfAsked();
    gaveKey = TakeKeys(keys);
  }
}

bool WebBackend::TakeKeys(KeyQueue& keys) {
  bool gave = TakePendingKeys(keys);
  while (pause_.Paused()) {
    stakblok_page_wait(-1.0);
    StopIfAsked();
    gave = TakePendingKeys(keys) || gave;
  }
  return gave;
}

bool WebBackend::TakePendingKeys(KeyQueue& keys) {
  bool gave = false;
  char name[kKeyNameSize];
  for (int length; (length = stakblok_page_take_key(name, kKeyNameSize)) >= 0;) {
    const std::string_view browserName(name, length);
    if (browserName == kPageHidden) {
      TakePause(PauseClock::Input::kHidden);
      continue;
    }
    const std::string key = browserName == kPauseKey ? kPauseKey : KeyFromBrowser(browserName);
    if (TakePause(pause_.InputOfKey(key)) && !key.empty()) {
      keys.Push(key);
      gave = true;
    }
  }
  return gave;
}

// The note that sounds fades out while the program's time still runs; the canvas then shows the
// paused picture, and on resuming the program's own again.
bool WebBackend::TakePause(PauseClock::Input input) {
  const bool wasPaused = pause_.Paused();
  if (!wasPaused && input != PauseClock::Input::kOtherKey) {
    audio_.Pause();
  }
  const bool passes = pause_.Take(input, MachineNow());
  if (pause_.Paused() == wasPaused) {
    return passes;
  }
  if (wasPaused) {
    audio_.Resume();
    Draw(frame_, {0, 0, Screen::kWidth - 1, Screen::kHeight - 1});
  } else {
    // On the heap: either is larger than the page's whole stack.
    const std::unique_ptr<Screen> picture(new Screen(PausedPicture(shown_)));
    const auto pausedFrame = std::make_unique<RgbaFrame>();
    Draw(*pausedFrame, pausedFrame->Update(*picture));
  }
  stakblok_page_show_paused(wasPaused ? 0 : 1);
  return passes;
}

void WebBackend::Present(const Screen& screen) {
  shown_ = screen.Pixels();
  Draw(frame_, frame_.Update(screen));
}

void WebBackend::Draw(const RgbaFrame& frame, const Screen::Rect& area) {
  if (area.Empty()) {
    return;
  }
  stakblok_page_present(frame.Data(), area.x0, area.y0, area.x1 - area.x0 + 1,
                        area.y1 - area.y0 + 1);
}

void WebBackend::End(int status) {
  audio_.Close();
  stakblok_page_end(status);
}

}  // namespace stakblok
