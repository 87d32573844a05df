// The other process of the hall link's tests. It publishes a window, writes the window's id
// and a line end to standard output, and answers what the window receives:
//   WM_COPYDATA type 1: sends the same bytes back as type 2 to the window in wParam, then
//     posts kSentBack with the send's answer to that window;
//   kEcho: posts kEchoed with lParam + 1 to the window in wParam.
// It destroys its window and ends when standard input reaches its end.
// With the argument "--sockets" it only writes how many sockets it was started with.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/link/hall_link.h"
#include "platform/link/tests/link_peer_messages.h"
#include "platform/msg/copy_data.h"
#include "platform/msg/message_core.h"

namespace {

int InheritedSockets() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (target.rfind("socket:", 0) == 0) ++count;
  }
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace plat;
  if (argc > 1 && std::strcmp(argv[1], "--sockets") == 0) {
    std::printf("%d\n", InheritedSockets());
    return 0;
  }
  const HWND window = CreatePublishedWindow(
      [](MSG& msg) -> LRESULT {
        const auto other = static_cast<HWND>(msg.wParam);
        if (msg.message == WM_COPYDATA) {
          const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(msg.lParam);
          if (record->dwData != 1) return 0;
          COPYDATASTRUCT back{2, record->cbData, record->lpData};
          LRESULT result = 0;
          const LRESULT sent =
              SendMessageTimeout(other, WM_COPYDATA, msg.hwnd, reinterpret_cast<LPARAM>(&back),
                                 SMTO_NORMAL, 5000, &result);
          PostMessage(other, link_peer::kSentBack, msg.hwnd, sent);
        } else if (msg.message == link_peer::kEcho) {
          PostMessage(other, link_peer::kEchoed, msg.hwnd, msg.lParam + 1);
        }
        return 0;
      },
      LinkAcceptFilter{{link_peer::kEcho}, {1}});
  if (!IsWindowPublished(window)) return 2;
  std::printf("%u\n", window);
  std::fflush(stdout);

  const ThreadId ui = GetCurrentThreadId();  // its queue exists since the window does
  std::thread([ui] {
    char byte;
    while (read(STDIN_FILENO, &byte, 1) > 0) {
    }
    PostThreadMessage(ui, WM_QUIT, 0, 0);
  }).detach();

  MSG msg;
  while (GetMessage(&msg, kNoWindow, 0, 0) > 0) DispatchMessage(msg);
  DestroyWindow(window);
  return 0;
}
