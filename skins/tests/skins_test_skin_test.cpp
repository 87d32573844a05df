// The test skin as the build packed it: every source file comes back byte for byte by its
// resource name, loose or packed, and the package is what the packer makes of the tree now.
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

struct SkinResource {
  const char* name;       // GBK resource name
  const char8_t* source;  // file under skins/test
};

const SkinResource kResources[] = {
    {"bg.imge", u8"bg.bmp"},
    {"Snd_Test.sound", u8"Snd_Test.wav"},
    {"Snd_Two.sound", u8"sounds/Snd_Two.WAV"},
    {"测试文本.text", u8"测试文本.txt"},
    {"empty.text", u8"empty.txt"},
    {"skin.ini", u8"skin.ini"},
    {"blob.dat", u8"blob.dat"},
    {"Table.bin", u8"data/Table.BIN"},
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
      EXPECT_EQ(std::string(entry->data.get(), entry->length), FileBytes(kSource / r.source));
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
  for (const auto& entry : fs::recursive_directory_iterator(kSource)) {
    if (entry.is_directory()) module_->AddFolder(Gbk(entry.path()));
  }
  module_->AddFolder(Gbk(kSource));
  ExpectEverySourceByName();
}

TEST_F(TestSkin, ThePackageIsWhatTheTreePacksToNow) {
  std::string image;
  ASSERT_TRUE(ReadWholeFile(Gbk(fs::path(VEMO_SKIN_DIR) / "test.lmr"), &image));
  const SkinTree tree = CollectSkinTree(Gbk(kSource));
  EXPECT_EQ(VerifySkinPackage(image, &tree), std::vector<std::string>{});
}

}  // namespace
