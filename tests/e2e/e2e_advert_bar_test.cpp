// test-label: threads
// The advert bar against the stand-in hall's web host over loopback, on the engine's null
// backend: its view reads the hall's allowed-host file, shows the hall's advert page, clicks
// its items by their text and reloads it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tests/support/widget_fixture.h"
#include "frame/panels/advert_bar.h"
#include "frame/panels/sub_system_messages.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/text/dbcs.h"
#include "tests/e2e/web_view_run.h"

namespace e2e {
namespace {

class AdvertBarHallTest : public WidgetTest {
 protected:
  AdvertBarHallTest() {
    for (const auto& [key, value] :
         {std::pair{50007, 28}, {50008, 22}, {50009, 26}, {50010, 70}, {50011, 16}}) {
      facade_->SetIntValue(key, value);
    }
    bar_ = Make<CAdvertBar>();
    bar_->SetSize(240, 171);
    bar_->SetPosition(620, 115);
    bar_->SendMessage(MakeObjectMessage(bar_->GetId(), UIMSG_BAR_LAYOUT));
    bar_->SendMessage(MakeObjectMessage(bar_->GetId(), UIMSG_ADVERT_TAB_ADVERT));
  }
  CAdvertHtmlCtrl& View() { return *bar_->GetHtmlView(); }
  // Handles the view window's messages until its page came or failed, then all that are
  // queued.
  void WaitForPage() {
    plat::MSG msg;
    while (!View().IsLoaded() && !View().IsFailed() &&
           plat::GetMessage(&msg, View().GetMessageWindow(), 0, 0) > 0) {
      plat::DispatchMessage(msg);
    }
    Drain();
  }
  void Drain() {
    plat::MSG msg;
    while (plat::PeekMessage(&msg, View().GetMessageWindow(), 0, 0, plat::PM_REMOVE)) {
      plat::DispatchMessage(msg);
    }
  }

  AdvertHall hall_;
  SigningApp app_;
  CAdvertBar* bar_ = nullptr;
};

TEST_F(AdvertBarHallTest, TheBarShowsTheHallsAdvertPageClicksItsItemsAndReloadsIt) {
  const std::string page = "/advert/window/" + std::to_string(kAdvertGame) + "/lm.htm";
  bar_->Navigate(hall_.AdvertPage().c_str());
  WaitForPage();
  ASSERT_EQ(View().IsLoaded(), 1);
  EXPECT_EQ(View().GetLocationUrl(), hall_.AdvertPage());
  EXPECT_TRUE(View().IsShown());
  EXPECT_EQ(View().GetWidth(), 240);
  hall_.run.Mark();

  // The platform's scheme opens the shop in the browser, signed for the listed host; an old
  // scheme link to an unlisted host stays out of the view.
  bar_->ClickPageItem("商城");
  bar_->ClickPageItem("外站旧版");
  Drain();
  EXPECT_EQ(app_.opened, std::vector<std::string>{hall_.Url("/shop/index.htm?item=3 signed")});
  EXPECT_EQ(View().GetLocationUrl(), hall_.AdvertPage());

  // The page again, fetched anew.
  View().ResetFlags();
  bar_->RefreshPage();
  WaitForPage();
  EXPECT_EQ(View().IsLoaded(), 1);
  EXPECT_TRUE(hall_.run.Expect(" GET " + page + " 200"));
}

TEST_F(AdvertBarHallTest, TheDefaultPageIsTheGamesAdvertPageOnlineAndTheShopOffline) {
  testsupport::TempProgramDir dir;  // the game's settings name the shop page
  dir.Write("vemo.ini", "[ADVERT]\nShop=" + hall_.Url("/shop/index.htm") + "\n");
  app_.SetCommandLine("31|h|0|0|0|77|3|1|0");
  ASSERT_TRUE(app_.ParseHallCommandLine());
  ASSERT_EQ(app_.GetGameID(), kAdvertGame);
  plat::CopyField(app_.Room().webHost, sizeof app_.Room().webHost, hall_.address);
  struct Case {
    int run_mode;
    std::string page;
  };
  for (const Case& c :
       {Case{0, hall_.AdvertPage()}, Case{RUN_MODE_OFFLINE, hall_.Url("/shop/index.htm")}}) {
    SCOPED_TRACE(c.run_mode);
    app_.SetRunMode(c.run_mode);
    View().ResetFlags();
    bar_->NavigateDefault();
    WaitForPage();
    EXPECT_EQ(View().IsLoaded(), 1);
    EXPECT_EQ(View().GetLocationUrl(), c.page);
  }
}

}  // namespace
}  // namespace e2e
