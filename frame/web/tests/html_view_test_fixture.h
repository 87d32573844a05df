// An HTML view on the engine's null backend, run by the core's loop on a fake clock while
// its fetches go to loopback servers for real.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/canvas/canvas.h"
#include "engine/tests/support/widget_fixture.h"
#include "frame/tests/support/loopback_http_server.h"
#include "frame/web/fix_html_view.h"
#include "platform/time/chrono.h"
#include "platform/image/image_files.h"

// A view that keeps the pages it completed and the fetches that failed.
class CompletionLogView : public CFixHtmlView {
 public:
  void OnDocumentComplete(const std::string& url) override { completed.push_back(url); }
  void OnNavigateError(const std::string& url, int /*status*/) override { errors.push_back(url); }
  bool Completed(const std::string& url) const {
    return std::find(completed.begin(), completed.end(), url) != completed.end();
  }
  std::vector<std::string> completed;
  std::vector<std::string> errors;
};

class HtmlViewTest : public WidgetTest {
 protected:
  static constexpr int kViewWidth = 200;
  static constexpr int kViewHeight = 150;
  // Colours as the canvas reads them, 0x00BBGGRR.
  static constexpr uint32_t kWhite = 0xFFFFFF;
  static constexpr uint32_t kBlue = 0xFF0000;
  static constexpr uint32_t kRed = 0x0000FF;
  static constexpr uint32_t kGreen = 0x00FF00;

  HtmlViewTest() {
    view_ = Make<CompletionLogView>();
    view_->MoveWindow(0, 0, kViewWidth, kViewHeight);
  }

  // Runs the UI thread's loop (the core's frames, the view's answers) until done() holds or
  // `limit` of real time has passed; answers done().
  bool RunUntil(const std::function<bool()>& done,
                std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end) {
      Run(5);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
  bool RunUntilComplete(const std::string& url) {
    return RunUntil([&] { return view_->Completed(url); });
  }
  uint32_t Pixel(int x, int y) const { return view_->GetCanvas()->GetPixel(x, y); }
  static std::string Url(const httptest::LoopbackHttpServer& server, const std::string& path) {
    return "http://" + server.Host() + path;
  }
  static bool WasAsked(const httptest::LoopbackHttpServer& server, const std::string& target) {
    const std::vector<std::string> asked = server.Asked();
    return std::find(asked.begin(), asked.end(), target) != asked.end();
  }

  // A PNG file of one colour (0xRRGGBB).
  static std::string SolidPng(int width, int height, uint32_t rgb) {
    plat::Picture picture;
    EXPECT_TRUE(plat::AllocatePicture(&picture, width, height, 1, plat::PictureLayout::kBgra));
    for (size_t i = 0; i < picture.pixel_bytes; i += 4) {
      picture.pixels[i] = static_cast<uint8_t>(rgb);
      picture.pixels[i + 1] = static_cast<uint8_t>(rgb >> 8);
      picture.pixels[i + 2] = static_cast<uint8_t>(rgb >> 16);
      picture.pixels[i + 3] = 255;
    }
    const std::vector<uint8_t> png = plat::EncodePng(picture);
    return std::string(png.begin(), png.end());
  }
  // The PNG with its header claiming width x height (the pixels stay as they are).
  static std::string ClaimingSides(std::string png, uint32_t width, uint32_t height) {
    for (int i = 0; i < 4; ++i) {
      png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
      png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    return png;
  }

  CompletionLogView* view_ = nullptr;
};
