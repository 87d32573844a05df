// Records deals of the stand-in game server as a replay file (tools/replay_maker/replay_maker.h).
#include <cstdio>
#include <string>

#include "engine/core/util/engine_util.h"
#include "tools/replay_maker/replay_maker.h"

// Runs the steps in order and stops at the first failure. The exit code tells them apart: 2 for
// bad arguments, with the usage, 1 when recording or writing fails, 0 when the file is saved.
int main(int argc, char** argv) {
  std::string out_path, error;
  const auto options = ParseReplayMakerArgs(argc, argv, &out_path, &error);
  if (!options) {
    std::fprintf(stderr,
                 "%s\nusage: %s --port N --key HEX32 --out FILE [--user N] [--chair N] "
                 "[--room N] [--table N] [--deals N] [--timeout-ms N]\n",
                 error.c_str(), argv[0]);
    return 2;
  }
  const ReplayMakerResult result = MakeReplay(*options);
  if (!result.error.empty()) {
    std::fprintf(stderr, "replay_maker: %s\n", result.error.c_str());
    return 1;
  }
  // Reached only with a complete recording, so a failed one does not touch a file already at that
  // path.
  if (!SaveFileData(out_path, result.file.data(), result.file.size())) {
    std::fprintf(stderr, "replay_maker: cannot write %s\n", out_path.c_str());
    return 1;
  }
  std::printf("%d deals, %d records, %zu bytes: %s\n", result.deals, result.records,
              result.file.size(), out_path.c_str());
  return 0;
}
