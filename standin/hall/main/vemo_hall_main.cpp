// The stand-in game hall. Serves until its client is gone (--exit-with-client), "quit" or the
// end of its commands (--commands), or SIGINT or SIGTERM.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "net/base/ksl_log.h"
#include "platform/log/platform_log.h"
#include "platform/msg/message_core.h"
#include "platform/msg/messages.h"
#include "platform/text/gbk.h"
#include "standin/hall/advert_site.h"
#include "standin/hall/hall_service.h"
#include "standin/hall/hall_settings.h"
#include "standin/hall/platform_root.h"
#include "standin/hall/web_host.h"

namespace {

int g_signal_pipe = -1;  // the write end; the handler only writes to it

void OnStopSignal(int) {
  const int saved = errno;
  const char byte = 's';
  [[maybe_unused]] ssize_t n = write(g_signal_pipe, &byte, 1);
  errno = saved;
}

// One line on standard output per event, also written to the log; from any thread.
class Output {
 public:
  void Line(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    KslLogWrite(plat::Utf8ToGbk(line).c_str());  // the log is GBK text
  }

 private:
  std::mutex mutex_;
};

// Replaces control bytes so that a logged request stays one line.
std::string Printable(const std::string& text, size_t max) {
  std::string out = text.substr(0, max);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return out;
}

// Turns the stop signals and, with --commands, the lines of standard input into messages for
// the hall's window, on a thread of its own.
class InputWatcher {
 public:
  InputWatcher() {
    if (pipe2(signals_, O_CLOEXEC | O_NONBLOCK) != 0 || pipe2(stop_, O_CLOEXEC) != 0) return;
    g_signal_pipe = signals_[1];
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
  }
  ~InputWatcher() {
    if (thread_.joinable()) {
      const char byte = 'x';
      [[maybe_unused]] ssize_t n = write(stop_[1], &byte, 1);
      thread_.join();
    }
  }

  void Start(plat::HWND window, bool read_commands) {
    thread_ = std::thread([this, window, read_commands] { Run(window, read_commands); });
  }

 private:
  void Run(plat::HWND window, bool read_commands) {
    std::string pending;
    bool reading = read_commands;
    for (;;) {
      pollfd fds[3] = {{stop_[0], POLLIN, 0}, {signals_[0], POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
      if (poll(fds, reading ? 3 : 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[0].revents != 0) return;
      if (fds[1].revents != 0) {
        Post(window, "quit");
        return;
      }
      if (!reading || fds[2].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {  // the commands ended
        Post(window, "quit");
        return;
      }
      pending.append(buffer, static_cast<size_t>(n));
      for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
        Post(window, pending.substr(0, end));
        pending.erase(0, end + 1);
      }
      if (pending.size() > 1 << 20) pending.clear();  // no line is that long
    }
  }
  static void Post(plat::HWND window, std::string line) {
    auto payload = std::make_unique<std::string>(std::move(line));
    plat::PostMessage(window, vemo_hall::kHallCommandMessage, payload);
  }

  int signals_[2] = {-1, -1};
  int stop_[2] = {-1, -1};
  std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto settings = vemo_hall::LoadHallSettings(argc, argv, &error);
  if (!settings) {
    std::fprintf(stderr, "%s: %s\n%s", argv[0], error.c_str(),
                 vemo_hall::HallUsage(argv[0]).c_str());
    return 2;
  }
  KslLogInit("VemoHall");
  Output out;
  plat::SetPlatformLogSink(
      [&out](std::string_view line) { out.Line("platform " + std::string(line)); });
  if (!vemo_hall::PreparePlatformRoot(*settings, &error)) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    return 1;
  }
  // The commands are the hall's own: the client it starts does not inherit them.
  if (settings->commands) fcntl(STDIN_FILENO, F_SETFD, FD_CLOEXEC);

  vemo_hall::WebHost web;
  vemo_hall::WebHostLimits limits;
  limits.deadline_ms = settings->web_deadline_ms;
  const bool web_started =
      web.Start(settings->web_folder, settings->web_port, limits,
                [&out](const vemo_hall::WebRequestRecord& r) {
                  out.Line("web-request " + r.peer + " " + Printable(r.method, 16) + " " +
                           Printable(r.target, 256) + " " + std::to_string(r.status) + " " +
                           std::to_string(r.bytes) +
                           (r.body.empty() ? "" : " body=" + Printable(r.body, 256)));
                });
  if (!web_started) {
    std::fprintf(stderr, "%s: the web host cannot serve %s\n", argv[0],
                 settings->web_folder.c_str());
    return 1;
  }
  if (!vemo_hall::WriteAdvertSite(*settings, web.Address(), &error)) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    return 1;
  }
  out.Line("web " + web.Address() + " folder=" + settings->web_folder);

  InputWatcher inputs;
  int code = 1;
  {
    vemo_hall::HallService hall(*settings, web.Address(),
                                [&out](const std::string& line) { out.Line(line); });
    if (hall.Start()) {
      inputs.Start(hall.Window(), settings->commands);
      plat::MSG msg;
      while (plat::GetMessage(&msg, plat::kNoWindow, 0, 0) > 0) plat::DispatchMessage(msg);
      code = 0;
    }
  }  // the window and its endpoint go first, so the client sees the hall gone
  web.Stop();
  out.Line("stopped");
  plat::SetPlatformLogSink(nullptr);
  return code;
}
