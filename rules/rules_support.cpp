/*
 * Shared helpers for the rules: replaceable random draws and shuffles, elapsed time, score levels
 * and level titles. Draws without an explicit source go through one process-wide pointer, which
 * falls back to the kernel source while it is null. The level functions work on two parallel
 * tables indexed by level.
 */
#include "rules/rules_support.h"

#include <algorithm>
#include <atomic>

#include "net/base/ksl_util.h"
#include "platform/random/random.h"
#include "platform/text/dbcs.h"
#include "platform/time/clock.h"

// ---- Random -----------------------------------------------------------------------------------

uint32_t SeededRandomSource::NextU32() {
  // The state moves by a fixed step and the mixing below never feeds back into it, so equal seeds
  // give equal sequences.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

namespace {

class KernelRandomSource : public IRandomSource {
 public:
  uint32_t NextU32() override { return plat::RandomU32(); }
};

KernelRandomSource g_kernelSource;
std::atomic<IRandomSource*> g_source{nullptr};

constexpr int32_t kThresholds[kLevelCount] = {0,     10,    30,    60,    100,   200,  400,
                                              640,   920,   1240,  2140,  4640,  7390, 10390,
                                              13640, 20640, 35640, 51640, 68640, 86640};
constexpr int32_t kBaseValues[kLevelCount] = {1,  2,  3,  4,  5,  10,  12,  14,  16,  18,
                                              50, 55, 60, 65, 70, 150, 160, 170, 180, 190};

int MinOf(const int32_t* values, int n) {
  int m = values[0];
  for (int i = 1; i < n; ++i) m = std::min(m, static_cast<int>(values[i]));
  return m;
}

}  // namespace

IRandomSource& GetRandomSource() {
  IRandomSource* s = g_source.load();
  return s ? *s : g_kernelSource;
}

void SetRandomSource(IRandomSource* source) { g_source.store(source); }

// Scopes must end in reverse order of their creation, since each one puts back the pointer it
// found. The source is not owned and must outlive the scope.
ScopedRandomSource::ScopedRandomSource(IRandomSource& source) : previous_(g_source.load()) {
  g_source.store(&source);
}

ScopedRandomSource::~ScopedRandomSource() { g_source.store(previous_); }

int DrawBelow(IRandomSource& source, int n) {
  // Returns before drawing, so an empty range uses up no random number.
  if (n <= 0) return 0;
  // Scales the draw instead of taking a remainder: with n = 6, a draw of 0x80000000 gives 3, and
  // the largest draw gives 5.
  return static_cast<int>((static_cast<uint64_t>(source.NextU32()) * static_cast<uint64_t>(n)) >>
                          32);
}

int GetRandom(int n) { return DrawBelow(GetRandomSource(), n); }

int MakeRandomOrder(std::vector<int32_t>& array, int n, int) {
  array.clear();
  if (n <= 0) return 1;
  array.resize(n);
  for (int i = 0; i < n; ++i) array[i] = i;
  IRandomSource& source = GetRandomSource();
  // The bound i + 1 lets an entry stay where it is, which a uniform shuffle needs.
  for (int i = n - 1; i > 0; --i) std::swap(array[i], array[DrawBelow(source, i + 1)]);
  return 1;
}

// ---- Time -------------------------------------------------------------------------------------

int ElapsedSince(uint32_t startTick, int* seconds, int* minutes, int cap) {
  // Tick 0 stands for no start time and is the one case that returns 0.
  if (startTick == 0) {
    *seconds = 0;
    *minutes = 0;
    return 0;
  }
  int s = static_cast<int>((plat::GetTickCount() - startTick) / 1000);
  // Past the cap the time becomes 0, not the cap: 61 seconds with a cap of 60 reports 0 and still
  // returns 1.
  if (s > cap) s = 0;
  *seconds = s;
  *minutes = s / 60;
  return 1;
}

// ---- Levels -----------------------------------------------------------------------------------

int LevelThreshold(int levelIndex) {
  return levelIndex >= 0 && levelIndex < kLevelCount ? kThresholds[levelIndex] : 0;
}

int LevelBaseValue(int levelIndex) {
  return levelIndex >= 0 && levelIndex < kLevelCount ? kBaseValues[levelIndex] : 0;
}

int GetLevelByScore(int score, int factor) {
  if (score <= 0) return 0;
  int level = 0;
  for (int i = 0; i < kLevelCount; ++i) {
    // Thresholds ascend, so the last match is the highest level reached. A score of 65 with factor
    // 2 passes 0, 20 and 60 but not 120, giving level 2. The product is 64-bit because a large
    // factor would overflow 32 bits.
    if (static_cast<int64_t>(score) >= static_cast<int64_t>(kThresholds[i]) * factor) level = i;
  }
  return level;
}

int GetValueByMinLevel(const int32_t* values, int, int n, int factor) {
  if (n <= 0) return kBaseValues[0];
  return kBaseValues[GetLevelByScore(MinOf(values, n), factor)];
}

int GetBaseByMinScore(const int32_t* values, int x, int n) {
  const int m = n > 0 ? MinOf(values, n) : 0;
  // The floor of 100 keeps k at least 1, so the logarithm is never asked for 0; a minimum of 750
  // gives k = 7.
  const int k = std::max(m, 100) / 100;
  return static_cast<int>(KslPowerOfTwo(KslFloorLog2(k))) * (x / 10 + 1);
}

// ---- Titles -----------------------------------------------------------------------------------

int FindLevelTitle(const LevelTitleMap* titles, int level, char* out, size_t outSize) {
  // Without a map or a matching level, out is left untouched.
  if (!titles) return 0;
  auto it = titles->find(level);
  if (it == titles->end()) return 0;
  plat::CopyField(out, outSize, plat::FieldText(it->second.title, sizeof it->second.title));
  return 1;
}

void LookupLevelTitle(const LevelTitleMap* titles, int level, char* out, size_t outSize) {
  // The result is dropped, so a caller that needs a default must fill out beforehand.
  FindLevelTitle(titles, level, out, outSize);
}
