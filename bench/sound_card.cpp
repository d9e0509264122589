// Preloaded into the game by bench/key_to_sound: SDL's disk audio driver, writing into a named
// pipe, becomes a sound card that plays its samples (48 kHz mono floats) at the real rate, and
// the card tells when each sound became audible.
//
// The disk driver writes each period through a stdio stream (which would hold the samples back
// until a page of them had gathered) and then sleeps for the period's whole milliseconds (so it
// runs ahead of the real rate or behind it). Here the stream of the file named by
// SDL_DISKAUDIOFILE is unbuffered, and each write waits until the card's buffer has room for it:
// the card plays from its first sample on, at the real rate, and holds STAKBLOK_CARD_SAMPLES
// samples (default: two periods, as many as two of the driver's writes); STAKBLOK_CARD_PPM makes
// it that many millionths fast (or slow, below zero), as a card's own clock is. Run the driver with
// SDL_DISKAUDIODELAY=0, so that the card alone sets its pace. The card writes one line per
// event to the file named by STAKBLOK_CARD_LOG:
//
//   open T N     a device opened: its first sample plays; N samples came in its first write
//                (the device's period)
//   sound T      the first audible sample after at least 20 ms of silence (or an opening)
//   underrun T G the card ran dry at T: the samples of the next write came G microseconds late
//                (a last word "silent" when the millisecond before the gap and the one after it
//                are silent: nothing is heard of that one)
//
// T in microseconds of the system's monotonic clock, as in the game's timing log.
#include <dlfcn.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::int64_t kRate = 48000;
constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
constexpr float kAudible = 1e-3f;
constexpr std::int64_t kSilenceBefore = kRate / 50;  // 20 ms

// The card's rate in samples a second: 48 kHz of its own clock, STAKBLOK_CARD_PPM off the system's.
double CardRate() {
  const char* ppm = std::getenv("STAKBLOK_CARD_PPM");
  return static_cast<double>(kRate) * (1 + (ppm != nullptr ? std::atof(ppm) * 1e-6 : 0.0));
}

struct Card {
  std::FILE* file = nullptr;
  std::int64_t start = 0;                // nanoseconds at which sample 0 played
  std::int64_t written = 0;              // samples written since the device opened
  std::int64_t silent = kSilenceBefore;  // silent samples before the next one
  std::int64_t capacity = 0;             // samples the card holds, from the first write on
  double rate = CardRate();
};
Card card;  // the shim stands in for the one device of the process
std::FILE* cardLog = nullptr;

std::int64_t NowNanos() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * kNanosPerSecond + now.tv_nsec;
}

std::int64_t PlayTime(std::int64_t sample) {
  return card.start + std::llround(static_cast<double>(sample) * kNanosPerSecond / card.rate);
}

std::int64_t PlayedBy(std::int64_t nanos) {
  return static_cast<std::int64_t>(static_cast<double>(nanos - card.start) * card.rate /
                                   kNanosPerSecond);
}

// A line of the card's log: what happened, at `nanos`, and a number after it when there is one
// (-1: none).
void Note(const char* what, std::int64_t nanos, std::int64_t number = -1, const char* extra = "") {
  if (cardLog == nullptr) {
    return;
  }
  std::fprintf(cardLog, "%s %lld", what, static_cast<long long>(nanos / 1000));
  if (number >= 0) {
    std::fprintf(cardLog, " %lld", static_cast<long long>(number));
  }
  std::fprintf(cardLog, "%s\n", extra);
  std::fflush(cardLog);
}

std::int64_t Capacity(std::int64_t firstWrite) {
  const char* size = std::getenv("STAKBLOK_CARD_SAMPLES");
  return size != nullptr ? std::max(1L, std::atol(size)) : 2 * firstWrite;
}

// Whether the first millisecond of `samples` (or all of them, when fewer) is silent.
bool SilentStart(const float* samples, std::int64_t count) {
  return std::all_of(samples, samples + std::min(count, kRate / 1000),
                     [](float x) { return std::fabs(x) <= kAudible; });
}

// Waits until `count` more samples fit in the card's buffer. A card that has run dry goes on
// from now.
void AwaitRoom(const float* samples, std::int64_t count) {
  const std::int64_t now = NowNanos();
  if (card.written == 0) {
    card.start = now;
    card.capacity = Capacity(count);
    Note("open", now, count);
  }
  const std::int64_t played = PlayedBy(now);
  if (played > card.written) {
    const std::int64_t dry = PlayTime(card.written);
    const bool silent = card.silent >= kRate / 1000 && SilentStart(samples, count);
    Note("underrun", dry, (now - dry) / 1000, silent ? " silent" : "");
    card.start += now - dry;
    return;
  }
  const std::int64_t wait = card.written + count - card.capacity - played;
  if (wait > 0) {
    const std::int64_t at = PlayTime(played + wait);
    timespec until{static_cast<time_t>(at / kNanosPerSecond),
                   static_cast<long>(at % kNanosPerSecond)};
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
  }
}

void NoteSounds(const float* samples, std::int64_t count) {
  for (std::int64_t i = 0; i < count; ++i) {
    if (std::fabs(samples[i]) <= kAudible) {
      ++card.silent;
      continue;
    }
    if (card.silent >= kSilenceBefore) {
      Note("sound", PlayTime(card.written + i));
    }
    card.silent = 0;
  }
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

std::FILE* OpenCard(const char* name, const char* path, const char* mode) {
  std::FILE* file = Next<std::FILE* (*)(const char*, const char*)>(name)(path, mode);
  const char* audio = std::getenv("SDL_DISKAUDIOFILE");
  if (file != nullptr && audio != nullptr && std::strcmp(path, audio) == 0) {
    std::setvbuf(file, nullptr, _IONBF, 0);
    card = Card{file};
    if (cardLog == nullptr && std::getenv("STAKBLOK_CARD_LOG") != nullptr) {
      cardLog = Next<std::FILE* (*)(const char*, const char*)>(name)(
          std::getenv("STAKBLOK_CARD_LOG"), "w");
    }
  }
  return file;
}

}  // namespace

extern "C" std::FILE* fopen(const char* path, const char* mode) {
  return OpenCard("fopen", path, mode);
}

extern "C" std::FILE* fopen64(const char* path, const char* mode) {
  return OpenCard("fopen64", path, mode);
}

extern "C" std::size_t fwrite(const void* data, std::size_t size, std::size_t count,
                              std::FILE* file) {
  if (card.file != nullptr && file == card.file) {
    const auto samples = static_cast<std::int64_t>(size * count / sizeof(float));
    AwaitRoom(static_cast<const float*>(data), samples);
    NoteSounds(static_cast<const float*>(data), samples);
    card.written += samples;
  }
  using Write = std::size_t (*)(const void*, std::size_t, std::size_t, std::FILE*);
  return Next<Write>("fwrite")(data, size, count, file);
}
