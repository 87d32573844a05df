// The test skin as the build packed it: every source file (and every sound the build made for
// it) comes back byte for byte by its resource name, loose or packed, and the package is what
// the packer makes of the trees now.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/gamecore/game_core.h"
#include "engine/media/resource/resource_module.h"
#include "platform/fs/path.h"
#include "platform/text/gbk.h"
#include "platform/tests/support/temp_program_dir.h"
#include "tools/skin_packer/skin_inspect.h"
#include "tools/skin_packer/skin_package.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = fs::path(VEMO_SOURCE_DIR) / "skins" / "test";
const fs::path kGenerated = fs::path(VEMO_SKIN_GENERATED_DIR) / "test";

struct SkinResource {
  const char* name;       // GBK resource name
  fs::path root;          // kSource or kGenerated
  const char8_t* source;  // file under the root
};

const SkinResource kResources[] = {
    {"bg.imge", kSource, u8"bg.bmp"},
    {"Snd_Test.sound", kSource, u8"Snd_Test.wav"},
    {"Snd_Two.sound", kSource, u8"sounds/Snd_Two.WAV"},
    {"测试文本.text", kSource, u8"测试文本.txt"},
    {"empty.text", kSource, u8"empty.txt"},
    {"skin.ini", kSource, u8"skin.ini"},
    {"blob.dat", kSource, u8"blob.dat"},
    {"Table.bin", kSource, u8"data/Table.BIN"},
    {"Snd_ToneWav.sound", kGenerated, u8"Snd_ToneWav.wav"},
    {"Snd_ToneOgg.sound", kGenerated, u8"Snd_ToneOgg.ogg"},
    {"Snd_ToneMp3.sound", kGenerated, u8"Snd_ToneMp3.mp3"},
};

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Gbk(const fs::path& path) { return plat::Utf8ToGbk(path.string()); }

class TestSkin : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = new CResourceModule;
    ASSERT_EQ(core_.LoadModule(module_, 1, 1), LUMORA_RETURN_SUCCESS);
  }
  void TearDown() override { core_.UnloadAllModules(); }

  void ExpectEverySourceByName() {
    EXPECT_EQ(module_->GetEntryCount(), std::size(kResources));
    for (const SkinResource& r : kResources) {
      SCOPED_TRACE(plat::GbkToUtf8(r.name));
      const ResourceEntry* entry = module_->GetEntry(MakeResKey(r.name));
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(std::string(entry->data.get(), entry->length), FileBytes(r.root / r.source));
      EXPECT_EQ(entry->data[entry->length], '\0');
    }
  }

  testsupport::TempProgramDir program_dir_;
  fs::path dir_ = program_dir_.Root();
  GameCore core_;
  CResourceModule* module_ = nullptr;
};

TEST_F(TestSkin, ThePackageHoldsEverySourceByName) {
  const std::string package = Gbk(fs::path(VEMO_SKIN_DIR) / "test.lmr");
  ASSERT_EQ(module_->LoadPackageFile(package), static_cast<int>(std::size(kResources)));
  ExpectEverySourceByName();
}

TEST_F(TestSkin, TheFoldersAddedLooseGiveTheSameResources) {
  for (const fs::path& root : {kSource, kGenerated}) {
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (entry.is_directory()) module_->AddFolder(Gbk(entry.path()));
    }
    module_->AddFolder(Gbk(root));
  }
  ExpectEverySourceByName();
}

TEST_F(TestSkin, ThePackageIsWhatTheTreePacksToNow) {
  std::string image;
  ASSERT_TRUE(ReadWholeFile(Gbk(fs::path(VEMO_SKIN_DIR) / "test.lmr"), &image));
  const SkinTree tree = CollectSkinTree(std::vector<std::string>{Gbk(kSource), Gbk(kGenerated)});
  EXPECT_EQ(VerifySkinPackage(image, &tree), std::vector<std::string>{});
}

}  // namespace
