// The random generator behind Random: PCG32 (XSH RR, 64-bit state), with Lemire's unbiased
// bounded draw. Specified bit for bit, so that a seed gives the same game everywhere.
#pragma once

#include <cstdint>

namespace mukha {

constexpr std::uint64_t SplitMix64(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

class Pcg32 {
 public:
  // The game's seeding: one fixed stream, so a game is chosen by its seed alone.
  void Seed(std::uint64_t seed) { Seed(seed, GameStream); }

  // PCG32's standard seeding of the stream `stream` (its increment is 2 * stream + 1).
  void Seed(std::uint64_t seed, std::uint64_t stream) {
    increment_ = (stream << 1u) | 1u;
    state_ = 0;
    Next();
    state_ += seed;
    Next();
  }

  std::uint32_t Next() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ull + increment_;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
    const auto rot = static_cast<std::uint32_t>(old >> 59);
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
  }

  // The whole state, for checkpoints of a run.
  std::uint64_t State() const { return state_; }

  // Uniform in 0..bound-1 without modulo bias (0 for bound 0).
  std::uint32_t Below(std::uint32_t bound) {
    if (bound == 0) return 0;
    std::uint64_t m = static_cast<std::uint64_t>(Next()) * bound;
    auto low = static_cast<std::uint32_t>(m);
    if (low < bound) {
      const std::uint32_t threshold = (0u - bound) % bound;
      while (low < threshold) {
        m = static_cast<std::uint64_t>(Next()) * bound;
        low = static_cast<std::uint32_t>(m);
      }
    }
    return static_cast<std::uint32_t>(m >> 32);
  }

 private:
  // The stream of the increment 1442695040888963407, Knuth's MMIX constant, which PCG's
  // single-stream generators use.
  static constexpr std::uint64_t GameStream = 721347520444481703ull;
  std::uint64_t state_ = 0x853C49E6748FEA9Bull;
  std::uint64_t increment_ = (GameStream << 1u) | 1u;
};

}  // namespace mukha
