#pragma once

#include <cstdint>

namespace stakblok {

// The program's random numbers: deterministic for a given seed.
class RandomGenerator {
 public:
  void Seed(float seed);
  // The next value, uniform in [0, 1); a multiple of 2^-24, so floor(value * n) < n.
  float Unit();

 private:
  std::uint64_t state_ = 0x853c49e6748fea9bULL;
};

}  // namespace stakblok
