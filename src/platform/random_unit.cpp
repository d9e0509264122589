#include "platform/random_unit.h"

#include <cstring>

namespace stakblok {

namespace {

constexpr std::uint64_t kGoldenGamma = 0x9e3779b97f4a7c15ULL;
constexpr std::uint64_t kSeedBase = 0x853c49e6748fea9bULL;

}  // namespace

void RandomGenerator::Seed(float seed) {
  std::uint32_t bits = 0;  // the float's bits (memcpy: the browser build's library lacks bit_cast)
  std::memcpy(&bits, &seed, sizeof bits);
  state_ = kSeedBase ^ (std::uint64_t{bits} * kGoldenGamma);
}

// A SplitMix64 step; the top 24 bits of the mixed value make the fraction.
float RandomGenerator::Unit() {
  state_ += kGoldenGamma;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  z ^= z >> 31;
  return static_cast<float>(z >> 40) * 0x1p-24f;
}

}  // namespace stakblok
