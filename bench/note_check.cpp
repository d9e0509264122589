// stakblok-note-check TIMING_LOG CARD_LOG FILE...: how each note the game queued sounded on the
// card of bench/sound_card.cpp: its time, its pitch and the steadiness of its wave. FILE is
// opening-N.f32 of the card's N-th opening (48 kHz of the card's own clock, STAKBLOK_CARD_PPM
// off the system's, as when it played); TIMING_LOG gives every note ("tone Q S D F": queued at
// Q, to start at S, lasting D, in microseconds of the monotonic clock, F in Hz), CARD_LOG when
// each opening played its first sample and where it ran dry.
//
// A note is found on the card where it should play, moved as far as the one before it in its
// phrase (the notes that follow each other with less than 50 ms between them, which the synth
// moves together when their first one came late); the first note of a phrase where the sound
// begins after a silence. A note that starts before the one before it has ended follows a cut
// (the program silenced the player and queued another tune), and begins a phrase; the cut note
// is measured up to it. A note that follows one of its pitch at once goes on with its wave,
// which begins with the first of them. The rising zero crossings of its steady part (5 ms in from
// each end, after a 7-sample average that keeps each crossing where it is) give, against the
// note's edges as written, its offset from its time, its pitch (the line through them) and the
// scatter of its crossings around that line (in samples). For each opening it prints:
//
//   - the notes measured; the largest offset of the first note of a phrase (how late it began:
//     a phrase that came late, or opened the device, starts at the first sample not yet
//     played) and the largest change of offset within a phrase (how far its notes strayed from
//     its rhythm);
//   - the largest pitch error, in cents, and the mean error over the opening's first 5.3 s;
//   - the scatter of all crossings, and the note with the most;
//   - over the notes of 82 ms or more, the loudest part of the spectrum of their steady part (a
//     Blackman-Harris window, 10 ms in from each end) away from the note's harmonics, against
//     the fundamental, and how many notes have one above -60 dB. Near a harmonic (within four
//     bins: 64 Hz for an 82 ms note) the spectrum does not tell; the scatter does.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "float_samples.h"

namespace {

constexpr double kAudible = 1e-3;

struct Note {
  double start = 0, duration = 0, frequency = 0;  // seconds, Hz
  bool afterCut = false;  // it starts before the note before it ends: that one was cut
};

struct Opening {
  double start = 0;                            // seconds at which sample 0 played
  std::vector<std::pair<double, double>> dry;  // where it ran dry, for how long
  std::vector<float> x;
  double rate = 48000;
  double TimeOf(double sample) const {
    double t = start + sample / rate;
    for (const auto& [at, gap] : dry) {
      t += t >= at ? gap : 0;
    }
    return t;
  }
  double SampleAt(double t) const { return (t - start) * rate; }  // before any underrun
};

struct Measured {
  bool found = false;
  double offset = 0, cents = 0, scatterSquares = 0;
  int crossings = 0;
};

double Smoothed(const std::vector<float>& x, long i) {
  double sum = 0;
  for (long j = i - 3; j <= i + 3; ++j) {
    sum += x[static_cast<std::size_t>(j)];
  }
  return sum;
}

// The note's crossings on the card, around `guess` seconds after where it is written, against
// the edges of a wave that begins at `waveStart`.
Measured MeasureNote(const Opening& o, const Note& note, double guess, double waveStart) {
  Measured m;
  const long size = static_cast<long>(o.x.size());
  const long first = std::max(4L, std::lround(o.SampleAt(note.start + guess + 0.005)));
  const long last =
      std::min(size - 4, std::lround(o.SampleAt(note.start + guess + note.duration - 0.005)));
  std::vector<std::pair<double, double>> edges;
  for (long i = first; i <= last; ++i) {
    const double before = Smoothed(o.x, i - 1), after = Smoothed(o.x, i);
    if (before < 0 && after >= 0) {
      const double t = o.TimeOf(static_cast<double>(i - 1) + before / (before - after));
      const double edge = std::round((t - waveStart - guess) * note.frequency);
      edges.emplace_back(edge, t - waveStart - edge / note.frequency);
    }
  }
  if (edges.size() < 4) {
    return m;
  }
  double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const auto& [x, y] : edges) {
    n += 1, sx += x, sy += y, sxx += x * x, sxy += x * y;
  }
  const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  m.offset = (sy - slope * sx) / n;
  m.cents = -1200 * std::log2(1 + slope * note.frequency);
  for (const auto& [x, y] : edges) {
    m.scatterSquares += std::pow((y - m.offset - slope * x) * o.rate, 2);
  }
  m.crossings = static_cast<int>(edges.size());
  // Not this note: its wave is not there, or not at its pitch.
  m.found = std::abs(m.cents) < 20 && m.scatterSquares / n < 1;
  return m;
}

// Where the sound begins after a silence of at least half a millisecond, from `from` seconds
// on for 40 ms; a large value when it does not.
double OnsetAfter(const Opening& o, double from) {
  long quiet = from <= o.start ? 24 : 0;
  const long size = static_cast<long>(o.x.size());
  for (long i = std::max(0L, std::lround(o.SampleAt(from))); i < size; ++i) {
    if (o.TimeOf(static_cast<double>(i)) > from + 0.04) {
      break;
    }
    if (std::abs(o.x[static_cast<std::size_t>(i)]) <= kAudible) {
      ++quiet;
    } else if (quiet >= 24) {
      return o.TimeOf(static_cast<double>(i));
    } else {
      quiet = 0;
    }
  }
  return 1e9;
}

void Transform(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) {
      j ^= bit;
    }
    j ^= bit;
    if (i < j) {
      std::swap(a[i], a[j]);
    }
  }
  for (std::size_t length = 2; length <= n; length <<= 1) {
    const std::complex<double> w =
        std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(length));
    for (std::size_t i = 0; i < n; i += length) {
      std::complex<double> turn = 1;
      for (std::size_t k = 0; k < length / 2; ++k, turn *= w) {
        const auto u = a[i + k], v = a[i + k + length / 2] * turn;
        a[i + k] = u + v;
        a[i + k + length / 2] = u - v;
      }
    }
  }
}

// The loudest part of the steady note's spectrum away from its harmonics, in dB against the
// fundamental.
double LoudestElsewhere(const Opening& o, const Note& note, double offset, double cents) {
  const long first = std::lround(o.SampleAt(note.start + offset + 0.010));
  const long last = std::lround(o.SampleAt(note.start + offset + note.duration - 0.010));
  const long length = last - first;
  if (first < 0 || last > static_cast<long>(o.x.size()) || length < 512) {
    return -1e9;
  }
  std::size_t size = 1;
  while (size < 4 * static_cast<std::size_t>(length)) {
    size <<= 1;
  }
  std::vector<std::complex<double>> a(size);
  for (long i = 0; i < length; ++i) {
    const double w = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(length);
    a[static_cast<std::size_t>(i)] =
        o.x[static_cast<std::size_t>(first + i)] *
        (0.35875 - 0.48829 * std::cos(w) + 0.14128 * std::cos(2 * w) - 0.01168 * std::cos(3 * w));
  }
  Transform(a);
  const double binHz = o.rate / static_cast<double>(size);
  const double lobeHz = 4.5 * o.rate / static_cast<double>(length);
  const double pitch = note.frequency * std::exp2(cents / 1200);
  double fundamental = 0, elsewhere = 0;
  for (std::size_t k = 1; k < size / 2; ++k) {
    const double f = static_cast<double>(k) * binHz;
    const double harmonic = std::max(1.0, std::round(f / pitch)) * pitch;
    const double level = std::abs(a[k]);
    if (std::abs(f - pitch) < lobeHz) {
      fundamental = std::max(fundamental, level);
    } else if (std::abs(f - harmonic) > lobeHz && f > 20 && f < 20000) {
      elsewhere = std::max(elsewhere, level);
    }
  }
  return 20 * std::log10(std::max(elsewhere, 1e-15) / std::max(fundamental, 1e-15));
}

void CheckOpening(const Opening& o, const std::vector<Note>& notes, const char* name) {
  int measured = 0, crossings = 0, wide = 0, loud = 0;
  double squares = 0, worstScatter = 0, largestOffset = 0, largestDrift = 0, largestCents = 0;
  double early = 0, earlyCount = 0, loudest = -1e9;
  double guess = 0, phraseOffset = 0, previousEnd = -1e9, previousFrequency = 0, waveStart = 0;
  // Where the last sound fades out (a note cut there by the device's closing is left out).
  std::size_t lastAudible = o.x.size();
  while (lastAudible > 0 && std::abs(o.x[lastAudible - 1]) <= kAudible) {
    --lastAudible;
  }
  const double end = o.TimeOf(static_cast<double>(lastAudible));
  for (const Note& note : notes) {
    if (note.start + note.duration < o.start - 0.05 || note.start > end) {
      continue;
    }
    const bool phraseStart = note.start > previousEnd + 0.05 || note.afterCut;
    // A note that follows one of its pitch at once goes on with its wave.
    if (note.frequency != previousFrequency || std::abs(note.start - previousEnd) > 1e-4) {
      waveStart = note.start;
    }
    previousEnd = note.start + note.duration;
    previousFrequency = note.frequency;
    if (phraseStart) {
      guess = OnsetAfter(o, std::max(o.start, note.start - 0.002)) - note.start - 0.0001;
    }
    if (note.duration < 0.02 || guess > 1 || note.start + guess + note.duration > end) {
      continue;
    }
    const Measured m = MeasureNote(o, note, guess, waveStart);
    if (!m.found) {
      continue;
    }
    guess = m.offset;
    if (phraseStart) {
      phraseOffset = m.offset;
      largestOffset = std::max(largestOffset, std::abs(m.offset));
    }
    ++measured;
    crossings += m.crossings;
    squares += m.scatterSquares;
    worstScatter = std::max(worstScatter, std::sqrt(m.scatterSquares / m.crossings));
    largestDrift = std::max(largestDrift, std::abs(m.offset - phraseOffset));
    largestCents = std::max(largestCents, std::abs(m.cents));
    if (note.start + m.offset < o.start + 5.3) {
      early += m.cents;
      ++earlyCount;
    }
    if (note.duration >= 0.082) {
      const double level = LoudestElsewhere(o, note, m.offset, m.cents);
      ++wide;
      loud += level > -60 ? 1 : 0;
      loudest = std::max(loudest, level);
    }
  }
  std::printf(
      "%s: %d notes; a phrase began up to %.2f ms late, its notes"
      " strayed from its rhythm by up to %.2f ms; pitch: largest error %.2f cents, first 5.3 s "
      "%+.2f cents;"
      " crossings scatter %.3f samples (largest for a note %.3f); %d notes of 82 ms or"
      " more, loudest away from the harmonics %.1f dB, %d above -60 dB\n",
      name, measured, largestOffset * 1000, largestDrift * 1000, largestCents,
      earlyCount > 0 ? early / earlyCount : 0.0,
      crossings > 0 ? std::sqrt(squares / crossings) : 0.0, worstScatter, wide,
      wide > 0 ? loudest : 0.0, loud);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: stakblok-note-check TIMING_LOG CARD_LOG FILE...\n");
    return 2;
  }
  std::vector<Note> notes;
  std::ifstream timing(argv[1]);
  for (std::string what; timing >> what;) {
    std::string rest;
    std::getline(timing, rest);
    Note note;
    double queued = 0;
    if (what == "tone" && std::sscanf(rest.c_str(), "%lf %lf %lf %lf", &queued, &note.start,
                                      &note.duration, &note.frequency) == 4) {
      note.start /= 1e6, note.duration /= 1e6;
      notes.push_back(note);
    }
  }
  // A silence cuts the note that sounds and the player queues the next tune at once.
  for (std::size_t i = 1; i < notes.size(); ++i) {
    Note& before = notes[i - 1];
    if (notes[i].start < before.start + before.duration - 1e-4) {
      before.duration = notes[i].start - before.start;
      notes[i].afterCut = true;
    }
  }
  std::vector<Opening> openings;
  std::ifstream card(argv[2]);
  const char* ppm = std::getenv("STAKBLOK_CARD_PPM");
  for (std::string line; std::getline(card, line);) {
    std::istringstream words(line);
    std::string what;
    double at = 0, gap = 0;
    words >> what >> at;
    if (what == "open") {
      openings.emplace_back();
      openings.back().start = at / 1e6;
      openings.back().rate = 48000 * (1 + (ppm != nullptr ? std::atof(ppm) * 1e-6 : 0.0));
    } else if (what == "underrun" && words >> gap && !openings.empty()) {
      openings.back().dry.emplace_back(at / 1e6, gap / 1e6);
    }
  }
  for (int i = 3; i < argc; ++i) {
    const std::size_t index = static_cast<std::size_t>(i - 3);
    if (index >= openings.size()) {
      break;
    }
    openings[index].x = ReadSamples(argv[i]);
    CheckOpening(openings[index], notes, argv[i]);
  }
  return 0;
}
