// Support functions of all rules layers: random draws and orders, elapsed play time, the
// score-to-level table with its derived bases, and level titles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

// ---- Random source ----------------------------------------------------------------------------

// Where the rules get their randomness. The default reads the kernel's random bytes; tests
// install a seeded source.
class IRandomSource {
 public:
  virtual ~IRandomSource() = default;
  virtual uint32_t NextU32() = 0;
};

// A small deterministic generator (splitmix64) for tests and for seeded draws.
class SeededRandomSource : public IRandomSource {
 public:
  explicit SeededRandomSource(uint64_t seed) : state_(seed) {}
  uint32_t NextU32() override;

 private:
  uint64_t state_;
};

// The process-wide source; nullptr restores the default.
IRandomSource& GetRandomSource();
void SetRandomSource(IRandomSource* source);

// Installs a source for its lifetime and restores the previous one afterwards.
class ScopedRandomSource {
 public:
  explicit ScopedRandomSource(IRandomSource& source);
  ~ScopedRandomSource();
  ScopedRandomSource(const ScopedRandomSource&) = delete;
  ScopedRandomSource& operator=(const ScopedRandomSource&) = delete;

 private:
  IRandomSource* previous_;
};

// A number in 0..n-1 from a source (0 when n <= 0).
int DrawBelow(IRandomSource& source, int n);

// A number in 0..n-1 from the process-wide source; 0 when n <= 0.
int GetRandom(int n);
// Fills array (emptied first) with a random order of 0..n-1; nothing for n <= 0. The seed is
// kept for callers; the source supplies the randomness. Returns 1.
int MakeRandomOrder(std::vector<int32_t>& array, int n, int seed);

// ---- Time -------------------------------------------------------------------------------------

// Seconds and minutes since startTick (0 = not started: both 0, result 0); seconds above cap
// count as 0. Returns 1 otherwise.
int ElapsedSince(uint32_t startTick, int* seconds, int* minutes, int cap);

// ---- Levels -----------------------------------------------------------------------------------

inline constexpr int kLevelCount = 20;
int LevelThreshold(int levelIndex);  // score thresholds of the table, 0 outside it
int LevelBaseValue(int levelIndex);  // the value row
// 0 for a score <= 0, else the highest index whose threshold x factor the score reaches.
int GetLevelByScore(int score, int factor);
int GetValueByMinLevel(const int32_t* values, int ignored, int n, int factor);
int GetBaseByMinScore(const int32_t* values, int x, int n);

// ---- Titles -----------------------------------------------------------------------------------

struct LevelTitle {
  int32_t id;
  char title[32];  // GBK, zero-terminated inside the field
};
static_assert(sizeof(LevelTitle) == 36);

// Level index -> title; owned by the caller.
using LevelTitleMap = std::map<int32_t, LevelTitle>;

// Copies the level's title into out (outSize bytes, cut on a character boundary and
// terminated); out stays unchanged when titles is absent or lacks the level.
void LookupLevelTitle(const LevelTitleMap* titles, int level, char* out, size_t outSize);
// The same; 1 when found, else 0.
int FindLevelTitle(const LevelTitleMap* titles, int level, char* out, size_t outSize);
