// test-label: threads
// A blocking proxy wait on the UI thread keeps its windows painted through the restricted
// pump, leaves the rest queued, and ends on the quit the pump meets, which comes back after.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/proxy/restricted_pump_hooks.h"
#include "net/tests/support/fake_proxy.h"
#include "platform/msg/message_core.h"

namespace {

using namespace proxytest;
using namespace std::string_literals;

constexpr int kLongTimeoutMs = 20000;  // never reached by a test that passes
constexpr plat::UINT kPosted = plat::WM_USER + 1;

ProxySettings Socks4(uint16_t port) {
  ProxySettings s;
  s.need = true;
  s.sock = PROXYTYPE_SOCKS4;
  s.host = "127.0.0.1";
  s.port = port;
  return s;
}

TEST(ProxyPump, AWaitPaintsAndEndsOnTheQuitThePumpMeets) {
  const std::string kSocks4To5000 = "\x04\x01\x13\x88\x7f\x00\x00\x01\x00"s;
  FakeProxy fake({Expect(kSocks4To5000), Hold()});
  int paints = 0;
  std::vector<plat::UINT> handled;
  const plat::HWND hwnd = plat::CreateWindow([&](plat::MSG& msg) {
    handled.push_back(msg.message);
    if (msg.message == plat::WM_PAINT && ++paints == 3) plat::PostQuitMessage(4);
    return plat::LRESULT{0};
  });
  ASSERT_TRUE(plat::PostMessage(hwnd, kPosted, 0, 0));
  ASSERT_TRUE(plat::InvalidateRect(hwnd, nullptr));
  {
    plat::RestrictedPumpOptions options;
    options.tick = [hwnd] { plat::InvalidateRect(hwnd, nullptr); };  // as a wait box's frames
    plat::RestrictedPump pump(std::move(options));
    CBlockingProxySocket socket;
    EXPECT_FALSE(socket.ConnectAndWait("127.0.0.1", 5000, Socks4(fake.port()), kLongTimeoutMs,
                                       RestrictedPumpHooks(pump)));
    EXPECT_EQ(socket.GetWaitStatus(), ProxyWaitStatus::kQuit);
    EXPECT_EQ(handled, (std::vector<plat::UINT>{plat::WM_PAINT, plat::WM_PAINT, plat::WM_PAINT}));
  }
  fake.Join();
  handled.clear();
  plat::MSG msg;
  ASSERT_TRUE(plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_REMOVE));
  EXPECT_EQ(msg.message, kPosted) << "left queued by the wait";
  ASSERT_TRUE(plat::PeekMessage(&msg, plat::kNoWindow, 0, 0, plat::PM_REMOVE));
  EXPECT_EQ(msg.message, plat::WM_QUIT) << "posted again after the wait";
  EXPECT_EQ(msg.wParam, 4u);
  plat::DestroyWindow(hwnd);
}

}  // namespace
