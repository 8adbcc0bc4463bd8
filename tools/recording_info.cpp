// recording-info FILE: what a recording holds, one fact a line, for reading a recording's
// course without playing it and for the golden recordings' expected results (tests/golden/).
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/recording.h"

namespace {

// Reads one recording into memory, decodes it and prints its facts to standard output in a fixed
// order, from format to final state hash. Bad usage, an unopenable file or a failed decode puts a
// message on standard error and returns 2 before any fact is printed. The function here turns the
// kind of ending into words for the end line, with "?" for a value outside the three cases.
const char* EndName(mukha::EndKind kind) {
  switch (kind) {
    case mukha::EndKind::Returned:
      return "the program ended by itself";
    case mukha::EndKind::InCall:
      return "a host ended it in a wait or a poll";
    case mukha::EndKind::Elsewhere:
      return "it ended between two calls";
  }
  return "?";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: recording-info FILE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  mukha::Recording r;
  // A file that fails to open leaves the stream failed without end-of-file, so it stops here; an
  // empty file goes on to the decoder.
  if (!in.good() && !in.eof()) {
    std::fprintf(stderr, "recording-info: %s: cannot read it\n", argv[1]);
    return 2;
  }
  if (auto error = mukha::DecodeRecording(bytes, &r)) {
    std::fprintf(stderr, "recording-info: %s: %s\n", argv[1], error->c_str());
    return 2;
  }
  // A format-1 file has no logic version of its own (it is logic version 1).
  std::printf("format %u, ", r.format);
  if (r.format >= 2) std::printf("logic version %" PRIu32 ", ", r.logicVersion);
  std::printf("program %s\n", r.programVersion.c_str());
  std::printf("logic options:");
  for (const auto& [name, value] : r.logicOptions)
    std::printf(" %s=%" PRIu64, name.c_str(), value);
  std::printf("\nseeds: %zu\n", r.seeds.size());
  std::printf("keystrokes: %zu", r.keys.size());
  // front() and back() are undefined on an empty vector. The range is the first and last stored
  // entries, so a single key at tick 40 prints "ticks 40 to 40".
  if (!r.keys.empty()) {
    std::printf(" (ticks %" PRIu64 " to %" PRIu64 ")", r.keys.front().tick, r.keys.back().tick);
  }
  if (r.format >= 2) {
    std::printf("\ntime track: %zu points", r.timeTrack.size());
    if (!r.timeTrack.empty()) {
      std::printf(" (ticks %" PRIu64 " to %" PRIu64 ")", r.timeTrack.front().tick,
                  r.timeTrack.back().tick);
    }
  }
  // The leading newline closes whichever line is still open: keystrokes in format 1, time track
  // from format 2.
  std::printf("\ncheckpoints: %zu, one every %" PRIu64 " waits\n", r.checkpoints.size(),
              r.checkpointInterval);
  const mukha::RecordingEnd& end = r.end;
  std::printf("end: %s at tick %" PRIu64 " (wait %" PRIu64 ", poll %" PRIu64 ")\n",
              EndName(end.kind), end.tick, end.at.waits, end.at.polls);
  std::printf("exit code %d, %s, at most %" PRIu64 " polls between two waits\n", end.exitCode,
              end.banner ? "banner" : "no banner", end.maxPolls);
  if (!end.message.empty()) std::printf("message: %s\n", end.message.c_str());
  // Zero-padded to 16 hex digits, so 0x1f prints as 000000000000001f.
  std::printf("state at the end: %016" PRIx64 "\n", end.hash);
  return 0;
}
