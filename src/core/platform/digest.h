// The checksums of the recordings: of the state at their checkpoints and of the file itself.
// Format 1 took 64-bit FNV-1a, a byte at a time; from format 2 on they are XXH3's 64 bits
// (Debian's libxxhash, inlined), which take the 64 KB of the Screen in a few microseconds. Both
// hash the same bytes in the same order, so a checkpoint walks the state alike for either.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace mukha {

enum class DigestKind : std::uint8_t { Fnv1a, Xxh3 };

class Digest {
 public:
  explicit Digest(DigestKind kind = DigestKind::Xxh3);
  Digest(const Digest&) = delete;
  Digest& operator=(const Digest&) = delete;

  void Add(const void* data, std::size_t size);
  // An integer as its bytes, lowest first, whatever the machine's byte order.
  template <typename T>
  void AddValue(T value) {
    static_assert(std::is_integral_v<T>);
    std::array<std::uint8_t, sizeof(T)> bytes{};
    for (std::size_t i = 0; i < sizeof(T); ++i)
      bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
    Add(bytes.data(), bytes.size());
  }
  std::uint64_t Value() const;

  // The checksum of `size` bytes at once.
  static std::uint64_t Of(DigestKind kind, const void* data, std::size_t size);

 private:
  DigestKind kind_;
  std::uint64_t fnv_ = 0xCBF29CE484222325ull;
  // XXH3's streaming state (XXH3_state_t, digest.cpp), kept here so that a digest needs no
  // allocation.
  alignas(64) std::byte xxh3_[640];
};

}  // namespace mukha
