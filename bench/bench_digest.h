// A 64-bit FNV-1a digest for the benches' checks that a speed-up leaves its
// results as they were: each bench feeds what its code builds and prints the
// value beside its figures.  The default start value is the one the printed
// digests were first made with, so they stay comparable between runs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bench_digest {

struct fnv {
  std::uint64_t value = 1469598103934665603ull;

  // One step on a whole value.
  void step(std::uint64_t v) { value = (value ^ v) * 1099511628211ull; }
  // A step for each byte in memory order.
  void bytes(const void* data, std::size_t size) {
    for (std::size_t k = 0; k < size; ++k) step(static_cast<const unsigned char*>(data)[k]);
  }
  // A step for each of a value's eight bytes, lowest first.
  void word(std::uint64_t v) {
    for (int k = 0; k < 8; ++k, v >>= 8) step(v & 0xFF);
  }
};

}  // namespace bench_digest
