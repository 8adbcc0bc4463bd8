// 64-bit FNV-1a, for the recordings' checkpoints of the state and the recording file's own
// checksums.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace mukha {

class Digest {
 public:
  void Add(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i)
      hash_ = (hash_ ^ p[i]) * 0x100000001B3ull;
  }
  // An integer as its bytes, lowest first, whatever the machine's byte order.
  template <typename T>
  void AddValue(T value) {
    static_assert(std::is_integral_v<T>);
    for (std::size_t i = 0; i < sizeof(T); ++i)
      Add8(static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i)));
  }
  std::uint64_t Value() const { return hash_; }

 private:
  void Add8(std::uint8_t byte) { hash_ = (hash_ ^ byte) * 0x100000001B3ull; }
  std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

}  // namespace mukha
