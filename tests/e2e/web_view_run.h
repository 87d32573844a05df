// The HTML views' end-to-end fixtures: the real vemo-hall serving its advert site on
// loopback, the client's platform root read from the machine settings file it writes, and an
// application that signs with a fixed mark and keeps what it is asked to open.
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/tests/support/frame_test_app.h"
#include "frame/web/advert_html_ctrl.h"
#include "tests/e2e/hall_run.h"

namespace e2e {

inline constexpr const char* kAdvertKeyHex = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
inline constexpr int kAdvertGame = 31;  // the game of HallRun's settings

class SigningApp : public TestApp {
 public:
  std::string MakeSignedUrl(const char* url, int sign) override {
    return std::string(url) + (sign ? "&sign=S" : "");
  }
  void OpenUrl(const char* url, int sign) override {
    opened.push_back(std::string(url) + (sign ? " signed" : ""));
  }
  std::vector<std::string> opened;
};

// The hall with a client that ends at once; this process's machine settings file is the
// run's while it lasts, so the platform root is the hall's.
class AdvertHall {
 public:
  AdvertHall() {
    if (const char* was = getenv("VEMO_MACHINE_INI")) previous_ = was;
    setenv("VEMO_MACHINE_INI", run.MachineIni().c_str(), 1);
    run.WriteSettings({{"Hall", "Client", "/bin/true"}, {"Keys", "AdvertKey", kAdvertKeyHex}});
    EXPECT_TRUE(run.Start());
    const std::optional<std::string> web = run.Expect("web 127.0.0.1:");
    EXPECT_TRUE(web);
    if (web) address = web->substr(4, web->find(' ', 4) - 4);
  }
  ~AdvertHall() {
    run.End();
    if (::testing::Test::HasFailure()) {
      for (const std::string& line : run.Lines()) std::printf("  | %s\n", line.c_str());
    }
    EXPECT_EQ(run.SanitizerReports(), std::vector<std::string>{});
    if (previous_) {
      setenv("VEMO_MACHINE_INI", previous_->c_str(), 1);
    } else {
      unsetenv("VEMO_MACHINE_INI");
    }
  }

  // "http://127.0.0.1:<port>" and the path.
  std::string Url(const std::string& path) const { return "http://" + address + path; }
  std::string AdvertPage() const {
    return Url("/advert/window/" + std::to_string(kAdvertGame) + "/lm.htm");
  }

  HallRun run;
  std::string address;  // "127.0.0.1:<port>"

 private:
  std::optional<std::string> previous_;
};

// The advert control with its events logged and its document's elements in view.
class LoggingAdvertCtrl : public CAdvertHtmlCtrl {
 public:
  void OnDocumentComplete(const std::string& url) override {
    log.push_back("complete " + url);
    CAdvertHtmlCtrl::OnDocumentComplete(url);
  }
  void OnNavigateError(const std::string& url, int status) override {
    log.push_back("error " + std::to_string(status));
    CAdvertHtmlCtrl::OnNavigateError(url, status);
  }
  // The box of the first anchor whose text is the UTF-8 text, in document coordinates.
  std::optional<plat::HtmlRect> AnchorBox(const std::string& text) const {
    std::optional<plat::HtmlRect> box;
    Document()->ForEachElement([&](const plat::HtmlElementInfo& e) {
      if (!box && e.tag == "a" && e.text == text) box = e.box;
    });
    return box;
  }
  std::vector<std::string> log;
};

}  // namespace e2e
