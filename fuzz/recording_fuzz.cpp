// The recording reader on arbitrary bytes: it must answer with a recording or one message,
// never crash, hang or read out of bounds, and a recording it accepts must write back to the
// very same bytes. Most mutated files fail the checksums at once, so each input is also read
// with its length and checksums set right for the format it names (FNV-1a for format 1,
// XXH3 from 2 on), as a careful forger would: that reaches the body.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/recording.h"

namespace {

void Check(std::span<const std::uint8_t> bytes) {
  mukha::Recording recording;
  if (mukha::DecodeRecording(bytes, &recording)) return;
  const auto again = mukha::EncodeRecording(recording);
  if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) std::abort();
}

void Put(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value) {
  for (std::size_t i = 0; i < 8; ++i)
    bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Check({data, size});
  if (size < 34) return 0;
  std::vector<std::uint8_t> forged(data, data + size);
  const auto kind = mukha::DigestOfFormat(static_cast<std::uint16_t>(data[8] | data[9] << 8));
  Put(forged, 10, size);
  Put(forged, 18, mukha::Digest::Of(kind, forged.data(), 18));
  Put(forged, size - 8, mukha::Digest::Of(kind, forged.data(), size - 8));
  Check(forged);
  return 0;
}
