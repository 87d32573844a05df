// test-label: library-workers
// The test skin's WAV, OGG and MP3 sounds play through the music module on SDL's dummy audio
// driver (real time, into nothing): playing at once, ended after the sound's length, one
// notice.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <thread>

#include "engine/core/gamecore/game_core.h"
#include "engine/media/music/music_module.h"
#include "engine/media/resource/resource_module.h"
#include "engine/tests/support/notice_sink.h"
#include "platform/text/gbk.h"
#include "platform/time/chrono.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kToneLength = 400ms;  // the build's tones (skins/CMakeLists.txt)
// The mixer finishes a sound when its last samples are mixed, up to two device buffers
// (23 ms each) before they would be heard.
constexpr auto kEarliestEnd = kToneLength - 100ms;

class SkinSounds : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto* resources = new CResourceModule;
    ASSERT_EQ(core_.LoadModule(resources, 1, 1), LUMORA_RETURN_SUCCESS);
    const std::filesystem::path package = std::filesystem::path(VEMO_SKIN_DIR) / "test.lmr";
    ASSERT_GT(resources->LoadPackageFile(plat::Utf8ToGbk(package.string())), 0);
    sink_ = new NoticeSink;
    ASSERT_EQ(core_.LoadModule(sink_, 1, 0), LUMORA_RETURN_SUCCESS);
    music_ = new CMusicModule;
    ASSERT_EQ(core_.LoadModule(music_, 1, 0), LUMORA_RETURN_SUCCESS);
    ASSERT_TRUE(music_->HasSoundDevice());
  }
  void TearDown() override {
    core_.UnloadAllModules();
    unsetenv("SDL_AUDIODRIVER");
  }

  GameCore core_;
  NoticeSink* sink_ = nullptr;
  CMusicModule* music_ = nullptr;
};

TEST_F(SkinSounds, EachFormatPlaysForItsLengthAndEndsWithOneNotice) {
  for (const char* name : {"Snd_ToneWav", "Snd_ToneOgg", "Snd_ToneMp3"}) {
    SCOPED_TRACE(name);
    sink_->notices.clear();
    const ObjectMessage notify = MakeObjectMessage(3, 80000001, 42);
    const auto start = std::chrono::steady_clock::now();
    const uint32_t channel = music_->PlayByName(name, 1, &notify);
    ASSERT_NE(channel, 0u);
    EXPECT_NE(music_->IsPlaying(channel), 0);
    while (sink_->notices.empty() && std::chrono::steady_clock::now() - start < 10s) {
      core_.Run();
      std::this_thread::sleep_for(5ms);
    }
    // Noticed after the end, which comes no sooner than the sound's length allows.
    EXPECT_GE(std::chrono::steady_clock::now() - start, kEarliestEnd);
    EXPECT_EQ(music_->IsPlaying(channel), 0);
    // Frames that follow bring no second notice.
    for (int i = 0; i < 30; ++i) {
      core_.Run();
      std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(sink_->notices.size(), 1u);
    EXPECT_EQ(sink_->notices[0].p1, 42);
  }
}

}  // namespace
