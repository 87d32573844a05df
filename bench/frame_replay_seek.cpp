// Seeking a replay board to the last record of a 2000-record file (the table restored, then
// every record played, muted, into the frame's notification chain) against reading and
// decompressing the same file alone. Counter "ratio" is seek / read.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/paired_timing.h"
#include "engine/core/gamecore/game_core.h"
#include "engine/core/objmod/object_module.h"
#include "engine/core/util/engine_util.h"
#include "frame/app/platform_app.h"
#include "frame/notify/notify_handler.h"
#include "frame/panels/replay/replay_board.h"
#include "platform/text/gbk.h"

namespace {

// A synthetic replay is built in memory, saved to a temporary folder and loaded into a
// CReplayBoard inside a small engine. Each seek plays the records through BenchApp's handler,
// which counts them, while the baseline loads and parses the same file without a board. The
// application must exist before the board plays and outlive it, since the notifications end in its
// handler.
constexpr int kRecords = 2000;
constexpr int kCode = 229600;  // a table message no handler of the frame takes

class BenchHandler : public CNotifyHandler {
 public:
  int OnNotify(uint32_t code, const void* data, size_t length) override {
    ++count;
    // Passed on to the base class, so the cost of the frame's own handling stays in the seek's
    // time.
    return CNotifyHandler::OnNotify(code, data, length);
  }
  int64_t count = 0;
};

class BenchApp : public CPlatformApp {
 public:
  BenchApp() : CPlatformApp("vemo", 21406, 3, 1) {}
  int GetChairCount() override { return 4; }
  CNotifyHandler* GetNotifyHandler() override { return &handler; }
  BenchHandler handler;
};

// The order is the file's layout: the table record, one seat record for each of its four chairs,
// then the notifications.
std::vector<uint8_t> MakeFile() {
  ReplayIdentity who;
  who.shortName = "vemo";
  who.versionMajor = 3;
  who.versionMinor = 1;
  ReplayStream s;
  s.Begin(ReplayKind::kOrdinary, who, ReplayClock{2024, 1, 1, 0, 0, 0});
  ReplayTableRecord table = {};
  table.chairCount = 4;
  s.AppendRaw(&table, sizeof table);
  const ReplaySeatRecord seat = {};
  for (int i = 0; i < 4; ++i) s.AppendRaw(&seat, sizeof seat);
  std::vector<uint8_t> data(48);
  for (int i = 0; i < kRecords; ++i) {
    // Neighbouring records differ: record 0 starts 0, 1, 2 and record 1 starts 7, 8, 9. Values
    // wrap at 256, so the contents repeat every 256 records.
    for (size_t k = 0; k < data.size(); ++k) data[k] = static_cast<uint8_t>(i * 7 + k);
    s.AppendRecord(i * 250, kCode, data.data(), data.size());
  }
  return s.BuildFile(ReplayClock{2024, 1, 1, 0, 10, 0});
}

void BM_SeekToLastAgainstRead(benchmark::State& state) {
  setenv("VEMO_WINDOW", "null", 1);
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("bench_replay_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = plat::Utf8ToGbk((dir / "seek.vrrep").string());
  const std::vector<uint8_t> file = MakeFile();
  SaveFileData(path, file.data(), file.size());
  {
    BenchApp app;
    GameCore core;
    auto* objects = new CObjectModule;
    core.LoadModule(objects, 1, 0);
    auto* board = new CReplayBoard;
    objects->AddObject(board, nullptr);
    board->LoadFile(path.c_str());
    // Also catches a file that was not saved, as the result of SaveFileData is not looked at.
    if (board->Stream().RecordCount() != kRecords) {
      state.SkipWithError("the replay was not loaded");
    } else {
      // Going back to 0 first takes the board off the last record, so every pass has the whole
      // replay to play again. The rewind is part of the measured time.
      benchpair::RunPaired(
          state, [&] { board->SeekTo(0), board->SeekTo(kRecords); },
          [&] {
            size_t length = 0;
            const auto bytes = LoadFileData(path, &length);
            // The name and version are those MakeFile wrote and BenchApp carries.
            const ReplayReadResult read =
                ReadReplayFile(ReplayKind::kOrdinary, bytes.get(), length, "vemo", 3, 1);
            benchmark::DoNotOptimize(read.stream.Bytes().data());
          },
          "seek", "read");
      // The count runs from the application's making, so notifications outside the timed seeks are
      // in this average too.
      state.counters["records_played"] =
          static_cast<double>(app.handler.count) / static_cast<double>(state.iterations());
    }
    // Unloaded while the application and its handler still exist.
    core.UnloadAllModules();
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SeekToLastAgainstRead)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
