// The samples of a recorded sound stream: a file of 32-bit floats in the machine's byte order,
// as SDL's disk driver and the sound-card model write them.
#pragma once

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

inline std::vector<float> ReadSamples(const char* path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::copy_n(bytes.data(), samples.size() * sizeof(float),
              reinterpret_cast<char*>(samples.data()));
  return samples;
}
