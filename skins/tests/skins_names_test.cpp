// The names the code asks for against the skins the build made: each one is where its list
// says, with the frames the code picks, and no resource is packed in two packages (the later
// one would hide the other).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/gamecore/game_core.h"
#include "engine/media/paint/gdi_paint_module.h"
#include "engine/media/reskey/res_key.h"
#include "engine/media/resource/resource_module.h"
#include "cardkit/skin_names.h"
#include "frame/skin_names.h"
#include "game/skin_names.h"
#include "platform/text/gbk.h"
#include "tools/skin_packer/skin_inspect.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSkins = VEMO_SKIN_DIR;

// Drops the frame counts so that these lists can stand in kLists beside the frame's own. N comes
// from the array, so a row added to a list is checked without a change here.
template <size_t N>
std::vector<SkinName> NamesOf(const KitSkinName (&list)[N]) {
  std::vector<SkinName> names;
  for (const KitSkinName& entry : list) names.push_back({entry.package, entry.name});
  return names;
}

// The lists whose rows give the frames their code picks.
template <size_t N>
std::vector<KitSkinName> FramedOf(const KitSkinName (&list)[N]) {
  return {std::begin(list), std::end(list)};
}

// The name lists of the code, one per library.
const std::vector<std::pair<const char*, std::vector<SkinName>>> kLists = {
    {"frame", {std::begin(kFrameSkinNames), std::end(kFrameSkinNames)}},
    {"cardkit", NamesOf(kCardKitSkinNames)},
    {"game", NamesOf(kGameSkinNames)},
};

// The lists hold GBK names. The char8_t pointer makes fs::path take the converted bytes as UTF-8,
// where a plain char pointer would mean the platform's native narrow encoding.
fs::path PackagePath(const char* package) {
  const std::string name = plat::GbkToUtf8(package);
  return kSkins / fs::path(reinterpret_cast<const char8_t*>(name.c_str()));
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SkinNames, EveryNameTheCodeAsksForIsWhereItsListSays) {
  for (const auto& [library, names] : kLists) {
    for (const SkinName& entry : names) {
      const std::string name = plat::GbkToUtf8(entry.name);
      SCOPED_TRACE(std::string(library) + ": " + name);
      // A null package marks a loose file that lies directly in the skin folder, so there is
      // nothing to load.
      if (entry.package == nullptr) {
        EXPECT_TRUE(
            fs::is_regular_file(kSkins / fs::path(reinterpret_cast<const char8_t*>(name.c_str()))));
        continue;
      }
      const fs::path package = PackagePath(entry.package);
      ASSERT_TRUE(fs::is_regular_file(package)) << package;
      // A fresh core for each name keeps this package the only one loaded; a resource of the same
      // name in another package cannot satisfy the row.
      GameCore core;
      auto* resources = new CResourceModule;
      ASSERT_EQ(core.LoadModule(resources, 1, 1), LUMORA_RETURN_SUCCESS);
      ASSERT_GT(resources->LoadPackageFile(plat::Utf8ToGbk(package.string())), 0);
      EXPECT_TRUE(resources->Exists(MakeResKey(entry.name)));
      core.UnloadAllModules();
    }
  }
}

TEST(SkinNames, TheImagesHaveTheFramesTheCodePicks) {
  std::vector<KitSkinName> framed = FramedOf(kCardKitSkinNames);
  for (const KitSkinName& entry : kGameSkinNames) framed.push_back(entry);
  int checked = 0;
  for (const KitSkinName& entry : framed) {
    // Zero means the row states no frame count; the test above still checks that its name exists.
    if (entry.frames == 0) continue;
    const std::string name = entry.name;
    const size_t dot = name.rfind('.');
    ASSERT_EQ(name.substr(dot), ".imge") << plat::GbkToUtf8(name);
    SCOPED_TRACE(plat::GbkToUtf8(name));
    GameCore core;
    auto* resources = new CResourceModule;
    ASSERT_EQ(core.LoadModule(resources, 1, 1), LUMORA_RETURN_SUCCESS);
    auto* paint = new CGdiPaintModule;
    ASSERT_EQ(core.LoadModule(paint, 1, 1), LUMORA_RETURN_SUCCESS);
    ASSERT_GT(resources->LoadPackageFile(plat::Utf8ToGbk(PackagePath(entry.package).string())), 0);
    // The paint module is asked without the extension, unlike MakeResKey above: "card.imge" would
    // go in as "card".
    const ImageInfo info = paint->GetImageInfo(name.substr(0, dot).c_str(), 0);
    ASSERT_NE(info.record, nullptr);
    // A lower bound, since extra frames do no harm to code that picks among the first
    // entry.frames.
    EXPECT_GE(info.record->frame_count, entry.frames);
    core.UnloadAllModules();
    ++checked;
  }
  // Without this the test would pass unnoticed if no row gave a frame count.
  EXPECT_GT(checked, 0);
}

TEST(SkinNames, NoResourceIsPackedInTwoPackages) {
  std::map<std::string, std::vector<std::string>> packages_of;  // key -> packages
  for (const fs::directory_entry& file : fs::directory_iterator(kSkins)) {
    // The test skin serves the engine's own tests and is never loaded beside the others.
    if (file.path().extension() != ".lmr" || file.path().filename() == "test.lmr") continue;
    std::vector<std::string> lines;
    ASSERT_TRUE(ListSkinPackage(ReadFile(file.path()), &lines)) << file.path();
    for (const std::string& line : lines) {
      // The first three fields of a line form the key and the rest is ignored, so "a b c 1" and "a
      // b c 2" both count under "a b c".
      std::istringstream fields(line);
      std::string a, b, c;
      fields >> a >> b >> c;
      // One entry for each line, not for each package: a key listed twice within a single package
      // fails as well. The file name and whole line are kept for the failure message.
      packages_of[a + " " + b + " " + c].push_back(file.path().filename().string() + ": " + line);
    }
  }
  // Guards against a folder without packages, where the loop below would check nothing.
  EXPECT_FALSE(packages_of.empty());
  for (const auto& [key, packages] : packages_of) {
    EXPECT_EQ(packages.size(), 1u)
        << key << " is packed more than once: " << ::testing::PrintToString(packages);
  }
}

}  // namespace
