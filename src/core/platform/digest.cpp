/*
 * Computes a 64-bit checksum by a plain FNV-1a loop or by xxHash's streaming calls, the kind being
 * fixed at construction. Add carries on from the state the last call left, so the same bytes split
 * over several calls give the same Value.
 */
#include "platform/digest.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <new>

namespace mukha {

namespace {

static_assert(sizeof(XXH3_state_t) <= sizeof(std::byte[640]) && alignof(XXH3_state_t) <= 64,
              "XXH3's state fits the room Digest keeps for it");

constexpr std::uint64_t FnvPrime = 0x100000001B3ull;

}  // namespace

Digest::Digest(DigestKind kind) : kind_(kind) {
  // Only this kind gets a state object built in the raw bytes, so Add and Value test the kind
  // before they touch it.
  if (kind_ == DigestKind::Xxh3) XXH3_64bits_reset(new (xxh3_) XXH3_state_t);
}

void Digest::Add(const void* data, std::size_t size) {
  if (kind_ == DigestKind::Xxh3) {
    XXH3_64bits_update(std::launder(reinterpret_cast<XXH3_state_t*>(xxh3_)), data, size);
    return;
  }
  const auto* p = static_cast<const std::uint8_t*>(data);
  std::uint64_t hash = fnv_;
  for (std::size_t i = 0; i < size; ++i)
    hash = (hash ^ p[i]) * FnvPrime;
  fnv_ = hash;
}

std::uint64_t Digest::Value() const {
  if (kind_ == DigestKind::Xxh3) {
    return XXH3_64bits_digest(std::launder(reinterpret_cast<const XXH3_state_t*>(xxh3_)));
  }
  return fnv_;
}

std::uint64_t Digest::Of(DigestKind kind, const void* data, std::size_t size) {
  if (kind == DigestKind::Xxh3) return XXH3_64bits(data, size);
  Digest digest(kind);
  digest.Add(data, size);
  return digest.Value();
}

}  // namespace mukha
