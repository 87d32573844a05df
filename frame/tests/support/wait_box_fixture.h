// What the wait box's drawing tests share: a program folder with the skin the build made
// (skins/skin.ini, with or without the background bitmap beside it), and an application
// whose communication thread runs in it, with the bar held still by a fake clock.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "frame/comm/comm_wait_box.h"
#include "frame/tests/support/frame_test_app.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/link_test_peers.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/tests/support/wait_until.h"
#include "platform/time/clock.h"

class WaitBoxFixture {
 public:
  // built: the build's skins folder.
  WaitBoxFixture(const std::filesystem::path& built, bool with_bitmap) {
    const std::filesystem::path skins = dir_.Root() / "skins";
    std::filesystem::create_directories(skins);
    std::filesystem::copy_file(built / "skin.ini", skins / "skin.ini");
    if (with_bitmap) std::filesystem::copy_file(built / "CommDlgBK.bmp", skins / "CommDlgBK.bmp");
    app_ = std::make_unique<TestApp>();
  }
  ~WaitBoxFixture() { app_->StopCommThread(); }

  TestApp& app() { return *app_; }

  // Dispatches the thread's messages, as the ordinary loop does, until the box shows the
  // text (and the background when the skin has one).
  bool ShowAndDraw(const char* text, bool with_bitmap) {
    if (!app_->IsCommThreadRunning() && !app_->StartCommThread()) return false;
    app_->ShowStatusText(text, 1);
    return testsupport::WaitUntil(
        [&] {
          plat::MSG msg;
          while (plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_REMOVE))
            plat::DispatchMessage(msg);
          CCommWaitBox* box = GetCommWaitBox();
          return box != nullptr && box->IsOpen() && box->Drawn().text == text &&
                 (box->Drawn().background != nullptr) == with_bitmap;
        },
        std::chrono::seconds(10));
  }

 private:
  testsupport::TempProgramDir dir_;
  testsupport::TempLinkFolder link_;
  plat::FakeClock clock_;
  std::unique_ptr<TestApp> app_;
};
