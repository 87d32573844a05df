// The allowed-host file and the pages the hall writes for the client's web views.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/image/image_files.h"
#include "platform/tests/support/temp_program_dir.h"
#include "standin/hall/advert_site.h"
#include "standin/hall/hall_cipher.h"
#include "standin/hall/host_file.h"

namespace vemo_hall {
namespace {

// Runs the writer twice over one temporary folder, then once with an unusable root, so the later
// checks depend on the files the earlier calls left behind.
TEST(AdvertSiteTest, TheHostFileAndThePagesNameTheWebHost) {
  testsupport::TempProgramDir dir;
  HallSettings settings;
  settings.root = (dir.Root() / "root").string();
  settings.web_folder = (dir.Root() / "web").string();
  settings.launch.game_id = 31;
  settings.advert_key = {7, 7, 7, 7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  std::string error;
  ASSERT_TRUE(WriteAdvertSite(settings, "127.0.0.1:4321", &error)) << error;

  // Each block deciphers on its own to a NUL-terminated name.
  const std::string file = dir.Read("root/Share/advert/domain.dat");
  // Two names, two blocks: the web host's address with its port, then the test domain, in that
  // order.
  ASSERT_EQ(file.size(), 2 * kHostBlockBytes);
  const HallCipher cipher(settings.advert_key);
  const char* kHosts[] = {"127.0.0.1:4321", kAdvertTestDomain};
  // Deciphering from each block's own offset would fail for the second block if its cipher text
  // depended on the first.
  for (size_t i = 0; i < 2; ++i) {
    const auto block = cipher.Decipher(
        {reinterpret_cast<const uint8_t*>(file.data()) + i * kHostBlockBytes, kHostBlockBytes});
    ASSERT_TRUE(block);
    EXPECT_STREQ(reinterpret_cast<const char*>(block->data()), kHosts[i]);
  }
  // A name of 80 characters still yields exactly one block, so the file's size depends on the
  // number of names and not on their length.
  EXPECT_EQ(EncipherHostBlocks({std::string(80, 'a')}, settings.advert_key).size(),
            kHostBlockBytes);

  const std::string page = dir.Read("web/" + AdvertPagePath(31));
  for (const char* link : {"http://127.0.0.1:4321/advert/window/31/gbk.htm",
                           "http://localhost:4321/advert/window/31/gbk.htm",
                           "vrlold://127.0.0.1:4321/", "vrlold://localhost:4321/",
                           "vrlnew://127.0.0.1:4321/shop/index.htm?item=3", "javascript:"}) {
    EXPECT_NE(page.find(link), std::string::npos) << link;
  }
  // This holds for the whole page, so its visible text cannot use a dollar sign either, for
  // instance in a price.
  EXPECT_EQ(page.find('$'), std::string::npos);
  EXPECT_NE(dir.Read("web/advert/window/31/gbk.htm").find("国标码"), std::string::npos);
  // The closing tag comes last in a page, so finding it shows more than that the file exists.
  for (const char* other :
       {"web/advert/window/31/old.htm", "web/shop/index.htm", "web/egg/exchangeredpack.aspx",
        "web/advice.aspx", "web/security/calculate.html"}) {
    EXPECT_NE(dir.Read(other).find("</html>"), std::string::npos) << other;
  }
  // Decoding the picture checks its content as well as its presence; the size must be 48 by 32.
  const std::string png = dir.Read("web/advert/window/31/logo.png");
  plat::Picture logo;
  ASSERT_TRUE(plat::DecodePng(reinterpret_cast<const uint8_t*>(png.data()), png.size(), &logo));
  EXPECT_EQ(logo.width, 48);
  EXPECT_EQ(logo.height, 32);

  // Started again on another port: the hall's pages follow, the folder's own page stays.
  dir.Write("web/shop/index.htm", "<html>our shop</html>");
  // Only the address changes, from port 4321 to 4322, with the same root and web folder.
  ASSERT_TRUE(WriteAdvertSite(settings, "127.0.0.1:4322", &error)) << error;
  EXPECT_NE(dir.Read("web/" + AdvertPagePath(31)).find("http://127.0.0.1:4322/"),
            std::string::npos);
  // The shop page was replaced by hand before the second call, so equality shows that an existing
  // page there is not overwritten.
  EXPECT_EQ(dir.Read("web/shop/index.htm"), "<html>our shop</html>");

  // No folder can be made beneath a regular file, so the writer must fail under this root while
  // the web folder itself is still usable.
  settings.root = (dir.Root() / "web/shop/index.htm").string();  // a file, not a folder
  EXPECT_FALSE(WriteAdvertSite(settings, "127.0.0.1:4321", &error));
  EXPECT_NE(error.find("cannot write"), std::string::npos);
}

}  // namespace
}  // namespace vemo_hall
