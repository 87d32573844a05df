// The test skin as the build packed it: every source file, every drawn image and every
// sound the build made for it comes back byte for byte by its resource name, loose or
// packed, the package is what the packer makes of the trees now, and its images decode.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/gamecore/game_core.h"
#include "engine/media/image/decode_image.h"
#include "engine/media/resource/resource_module.h"
#include "platform/fs/path.h"
#include "platform/text/gbk.h"
#include "platform/tests/support/temp_program_dir.h"
#include "tools/skin_packer/skin_inspect.h"
#include "tools/skin_packer/skin_package.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = fs::path(VEMO_SOURCE_DIR) / "skins" / "test";
const fs::path kDrawn = fs::path(VEMO_DRAWN_SKIN_DIR) / "test";
const fs::path kGenerated = fs::path(VEMO_SKIN_GENERATED_DIR) / "test";

// The root is a pointer to one of the three paths above, which live as long as the program, so a
// row stays valid for every test.
struct SkinResource {
  const char* name;       // GBK resource name
  const fs::path* root;   // kSource, kDrawn or kGenerated
  const char8_t* source;  // file under the root
};

// The resource name is the file's own name without its subfolder, and the extension becomes the
// kind: pictures .imge, sounds .sound, .txt files .text. Others keep theirs in lower case, so
// data/Table.BIN is "Table.bin". A file added to one of the trees needs a row here, because the
// tests compare the total count.
const SkinResource kResources[] = {
    {"bg.imge", &kSource, u8"bg.bmp"},
    {"Snd_Test.sound", &kSource, u8"Snd_Test.wav"},
    {"Snd_Two.sound", &kSource, u8"sounds/Snd_Two.WAV"},
    {"测试文本.text", &kSource, u8"测试文本.txt"},
    {"empty.text", &kSource, u8"empty.txt"},
    {"skin.ini", &kSource, u8"skin.ini"},
    {"blob.dat", &kSource, u8"blob.dat"},
    {"Table.bin", &kSource, u8"data/Table.BIN"},
    {"card.imge", &kDrawn, u8"card.png"},
    {"chip.imge", &kDrawn, u8"chip.png"},
    {"spinner.imge", &kDrawn, u8"spinner.gif"},
    {"felt.imge", &kDrawn, u8"felt.jpg"},
    {"glow.imge", &kDrawn, u8"glow.pps"},
    {"mark.imge", &kDrawn, u8"mark.pps"},
    {"Snd_ToneWav.sound", &kGenerated, u8"Snd_ToneWav.wav"},
    {"Snd_ToneOgg.sound", &kGenerated, u8"Snd_ToneOgg.ogg"},
    {"Snd_ToneMp3.sound", &kGenerated, u8"Snd_ToneMp3.mp3"},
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

  // Shared by the packed and the loose test, to be called once the module is filled. The count is
  // compared first: with every row found as well, an equal count leaves no room for a resource
  // outside the table.
  void ExpectEverySourceByName() {
    EXPECT_EQ(module_->GetEntryCount(), std::size(kResources));
    for (const SkinResource& r : kResources) {
      SCOPED_TRACE(plat::GbkToUtf8(r.name));
      const ResourceEntry* entry = module_->GetEntry(MakeResKey(r.name));
      ASSERT_NE(entry, nullptr);
      // Built from pointer and length, so zero bytes inside the data are compared too.
      EXPECT_EQ(std::string(entry->data.get(), entry->length), FileBytes(*r.root / r.source));
      // One byte past the length must be readable and zero, even for empty.text, where it is the
      // first byte.
      EXPECT_EQ(entry->data[entry->length], '\0');
    }
  }

  // The declaration order matters: dir_ is initialised from program_dir_, and the core is built
  // after the temporary folder and destroyed before it.
  testsupport::TempProgramDir program_dir_;
  fs::path dir_ = program_dir_.Root();
  GameCore core_;
  CResourceModule* module_ = nullptr;
};

TEST_F(TestSkin, ThePackageHoldsEverySourceByName) {
  const std::string package = Gbk(fs::path(VEMO_SKIN_DIR) / "test.lmr");
  // The load returns how many resources it took in, here one for each row.
  ASSERT_EQ(module_->LoadPackageFile(package), static_cast<int>(std::size(kResources)));
  ExpectEverySourceByName();
}

TEST_F(TestSkin, TheFoldersAddedLooseGiveTheSameResources) {
  for (const fs::path& root : {kSource, kDrawn, kGenerated}) {
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (entry.is_directory()) module_->AddFolder(Gbk(entry.path()));
    }
    // The iterator yields what lies below the root but not the root itself, so the root is added
    // separately.
    module_->AddFolder(Gbk(root));
  }
  ExpectEverySourceByName();
}

TEST_F(TestSkin, ThePackageIsWhatTheTreesPackToNow) {
  std::string image;
  ASSERT_TRUE(ReadWholeFile(Gbk(fs::path(VEMO_SKIN_DIR) / "test.lmr"), &image));
  const SkinTree tree =
      CollectSkinTree(std::vector<std::string>{Gbk(kSource), Gbk(kDrawn), Gbk(kGenerated)});
  // The result is a list of text lines, empty when image and trees agree. Comparing it with an
  // empty list makes a failure print those lines.
  EXPECT_EQ(VerifySkinPackage(image, &tree), std::vector<std::string>{});
}

// Decodes straight from the stored bytes and extension hash, so no paint module is needed.
TEST_F(TestSkin, EveryImageOfThePackageDecodes) {
  const std::string package = Gbk(fs::path(VEMO_SKIN_DIR) / "test.lmr");
  ASSERT_EQ(module_->LoadPackageFile(package), static_cast<int>(std::size(kResources)));
  int images = 0;
  for (const SkinResource& r : kResources) {
    if (!std::string_view(r.name).ends_with(".imge")) continue;
    SCOPED_TRACE(r.name);
    const ResourceEntry* entry = module_->GetEntry(MakeResKey(r.name));
    ASSERT_NE(entry, nullptr);
    ImageRecord record;
    EXPECT_GT(DecodeImage(entry->data.get(), entry->length, entry->extension_hash, &record), 0);
    EXPECT_TRUE(IsImageRecordConsistent(record));
    ++images;
  }
  // bg.imge from the source tree and the six drawn ones. An image row added to kResources raises
  // this number.
  EXPECT_EQ(images, 7);
}

}  // namespace
