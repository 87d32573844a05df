// The client of the hall's end-to-end tests: the frame's application object and hall side in a
// program of its own. It reads its launch record (argv[1]), publishes its main window and the
// sign wait window (on a thread of its own, as the wait dialog runs on the communication
// thread), announces itself, and prints one line per thing it receives, each beginning with
// "client: ". It ends when its main window closes or the hall's window is gone.
//
// Steps, one a line, from the FIFO $VEMO_E2E_STEPS names:
//   leave | leave-dropped        a leave report (type 2, or 5 as after a dropped game)
//   page FLAG URL                a page request
//   sign URL                     a signed URL, printed with the milliseconds the sign took
//   relay VALUE | detail USER    the relay and detail messages
//   send TYPE HEX                a WM_COPYDATA record of those bytes to the hall
//   send-enciphered TYPE HEX     the same, enciphered with the hall key
//   sign-bogus                   a sign request whose reply target is no window
//   launch-hall                  LaunchHall (the hall program, started without arguments)
//   restart                      RestartSelf, then the window closes and the program starts
//                                itself with the relaunch record
//   exit                         the window closes
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "frame/app/platform_app.h"
#include "frame/gameframe/game_frame.h"
#include "frame/hall/hall_window_hooks.h"
#include "frame/records/hall_records.h"
#include "net/base/ksl_log.h"
#include "platform/link/hall_link.h"
#include "platform/log/platform_log.h"
#include "platform/msg/copy_data.h"
#include "platform/msg/message_core.h"
#include "platform/process/process.h"
#include "platform/text/dbcs.h"
#include "platform/text/gbk.h"
#include "platform/time/clock.h"

namespace {

constexpr plat::UINT kStepMessage = plat::WM_USER + 0x70;
constexpr uintptr_t kHallWatchTimer = 1;
constexpr uint32_t kHallWatchMs = 100;

std::mutex g_print_mutex;

// One line, written whole, so that the lines of the hall and its clients never mix.
void Print(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Print(const char* format, ...) {
  char text[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  const std::string line = "client: " + plat::GbkToUtf8(text) + "\n";
  std::lock_guard<std::mutex> lock(g_print_mutex);
  [[maybe_unused]] ssize_t n = write(STDOUT_FILENO, line.data(), line.size());
}

std::string Field(const char* text, size_t size) {
  return std::string(plat::FieldText(text, size));
}

class TestFrame : public CGameFrame {
 public:
  void ShowPlayerDetail(const SeatRecord& r) override {
    Print("detail user=%d name=%s", r.userId, Field(r.name, sizeof r.name).c_str());
  }
  void ShowPlayerDetailAt(int user, int x, int y) override {
    Print("detail-at user=%d x=%d y=%d", user, x, y);
  }
  void OnLookOnJoined(const LookOnRecord& r) override {
    Print("lookon-joined user=%d chair=%d", r.userId, r.chair);
  }
};

class TestApp : public CPlatformApp {
 public:
  TestApp() : CPlatformApp("vemo", 21406, 1, 0) {}
  int GetChairCount() override { return 4; }
  CGameFrame* GetGameFrame() override { return &frame_; }

 protected:
  void ReportLeave(int user, int chair) override {
    Print("report-leave user=%d chair=%d", user, chair);
  }

 private:
  TestFrame frame_;
};

class MainWindowHooks : public HallWindowHooks {
 public:
  plat::HWND GetHallTarget() override { return window; }
  void StartNotifyTimer(int seconds) override { Print("notify-timer seconds=%d", seconds); }
  int IsCloseOnGameOver() override { return 1; }
  void OnPlayerQuit(const HallPlayerLeft& r) override {
    Print("player-quit user=%d table=%d chair=%d", r.userId, r.tableNo, r.chair);
  }
  void GetCursorClientPos(int* x, int* y) override {
    *x = 10;
    *y = 20;
  }

  plat::HWND window = plat::kNoWindow;
};

// What the application holds once the hall's table data came.
void PrintTable(TestApp& app) {
  std::string seats, looks, names;
  for (int chair = 0; chair < kSeatCount; ++chair) {
    if (!app.IsSeatUsed(chair)) continue;
    seats += (seats.empty() ? "" : ",") + std::to_string(app.GetSeatUserID(chair)) + "@" +
             std::to_string(chair);
  }
  for (int i = 0; i < kLookOnCount; ++i) {
    const LookOnRecord& look = app.LookOn(i);
    if (look.userId == 0) continue;
    looks +=
        (looks.empty() ? "" : ",") + std::to_string(look.userId) + "@" + std::to_string(look.chair);
  }
  for (int i = 0; !app.GetExtraString(i).empty(); ++i) {
    names += (i > 0 ? "," : "") + std::to_string(i) + ":" + app.GetExtraString(i);
  }
  Print("game-start room=%d table=%d chair=%d players=%d lookon-count=%d seats=%s lookons=%s",
        app.GetRoomID(), app.GetTableNO(), app.GetChairNO(), app.GetPlayerCount(),
        app.Table().lookOnCount, seats.c_str(), looks.c_str());
  Print("room area=%d type=%d options=%d features=%d server=%s name=%s names=%s",
        app.GetRoomAreaID(), app.GetRoomType(), app.GetRoomOptions(), app.GetRoomFeatures(),
        app.GetServerName().c_str(), app.GetRoomName().c_str(), names.c_str());
  Print("web host=%s notify=%s advert=%s", app.GetRoomWebHost().c_str(),
        app.GetNotifyHost().c_str(), app.GetAdvertUrl().c_str());
  if (app.IsMatchMode()) {
    Print("match name=%s award=%s", app.GetMatchName().c_str(), app.GetMatchAwardUrl().c_str());
  }
}

std::vector<uint8_t> HexBytes(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<uint8_t>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16)));
  }
  return bytes;
}

// The client's end of the steps FIFO, read on a thread of its own; each line becomes a
// kStepMessage for the main window.
class StepReader {
 public:
  StepReader() {
    if (pipe2(stop_, O_CLOEXEC) != 0) stop_[0] = stop_[1] = -1;
  }
  ~StepReader() {
    if (thread_.joinable()) {
      const char byte = 'x';
      [[maybe_unused]] ssize_t n = write(stop_[1], &byte, 1);
      thread_.join();
    }
    for (int fd : {stop_[0], stop_[1], fifo_}) {
      if (fd >= 0) close(fd);
    }
  }
  void Start(plat::HWND window) {
    const char* path = std::getenv("VEMO_E2E_STEPS");
    if (path == nullptr || stop_[0] < 0) return;
    // Read and write: the FIFO never reads as ended while the program lives.
    fifo_ = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fifo_ < 0) {
      Print("no steps: cannot open %s", path);
      return;
    }
    thread_ = std::thread([this, window] { Run(window); });
  }

 private:
  void Run(plat::HWND window) {
    std::string pending;
    for (;;) {
      pollfd fds[2] = {{stop_[0], POLLIN, 0}, {fifo_, POLLIN, 0}};
      if (poll(fds, 2, -1) < 0) continue;
      if (fds[0].revents != 0) return;
      char buffer[1024];
      const ssize_t n = read(fifo_, buffer, sizeof buffer);
      if (n <= 0) continue;
      pending.append(buffer, static_cast<size_t>(n));
      for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
        auto line = std::make_unique<std::string>(pending.substr(0, end));
        pending.erase(0, end + 1);
        plat::PostMessage(window, kStepMessage, line);
      }
    }
  }

  int stop_[2] = {-1, -1};
  int fifo_ = -1;
  std::thread thread_;
};

// The sign wait window: published on a thread of its own, it hands type-14 records to the
// application as the wait dialog does while the UI thread waits.
class SignReplyWindow {
 public:
  explicit SignReplyWindow(TestApp& app) : app_(app) {
    std::promise<plat::HWND> made;
    std::future<plat::HWND> window = made.get_future();
    thread_ = std::thread([this, &made] {
      thread_id_ = plat::GetCurrentThreadId();
      const plat::HWND hwnd = plat::CreatePublishedWindow(
          [this](plat::MSG& msg) -> plat::LRESULT {
            if (msg.message == plat::WM_COPYDATA) {
              const auto* record = reinterpret_cast<const plat::COPYDATASTRUCT*>(msg.lParam);
              Print("reply-window type=%lu bytes=%u", static_cast<unsigned long>(record->dwData),
                    record->cbData);
              app_.OnSignReply(record);
            }
            return 0;
          },
          plat::LinkAcceptFilter{{}, {COPYDATA_SIGN_REPLY}});
      made.set_value(hwnd);
      plat::MSG msg;
      while (plat::GetMessage(&msg, plat::kNoWindow, 0, 0) > 0) plat::DispatchMessage(msg);
      plat::DestroyWindow(hwnd);
    });
    window_ = window.get();
  }
  ~SignReplyWindow() {
    plat::PostThreadMessage(thread_id_, plat::WM_QUIT, 0, 0);
    thread_.join();
  }
  plat::HWND window() const { return window_; }

 private:
  TestApp& app_;
  std::thread thread_;
  plat::ThreadId thread_id_ = 0;  // set before the window is handed over
  plat::HWND window_ = plat::kNoWindow;
};

class Client {
 public:
  explicit Client(TestApp& app) : app_(app) {}

  // Runs until the main window is gone; false when it could not be published.
  bool Run() {
    SignReplyWindow replies(app_);
    app_.SetSignReplyTarget(replies.window());
    hooks_.window = plat::CreatePublishedWindow(
        [this](plat::MSG& msg) { return OnMessage(msg); },
        plat::LinkAcceptFilter{{},
                               {COPYDATA_ENTER_DATA, COPYDATA_LOOKON_JOINED, COPYDATA_PLAYER_LEFT,
                                COPYDATA_SHOW_PLAYER_DETAIL, COPYDATA_IGNORED}});
    if (!plat::IsWindowPublished(hooks_.window) || !plat::IsWindowPublished(replies.window())) {
      Print("cannot publish the windows");
      return false;
    }
    app_.SetHallWindowHooks(&hooks_);
    plat::SetTimer(hooks_.window, kHallWatchTimer, kHallWatchMs);
    StepReader steps;
    steps.Start(hooks_.window);
    app_.AnnounceGameWindow(hooks_.window);
    Print("announced window=%u reply-window=%u", hooks_.window, replies.window());
    plat::MSG msg;
    while (plat::GetMessage(&msg, plat::kNoWindow, 0, 0) > 0) plat::DispatchMessage(msg);
    app_.SetHallWindowHooks(nullptr);
    return true;
  }

 private:
  plat::HWND Hall() const { return static_cast<plat::HWND>(app_.GetHallWnd()); }

  plat::LRESULT OnMessage(plat::MSG& msg) {
    switch (msg.message) {
      case plat::WM_COPYDATA: {
        const auto* record = reinterpret_cast<const plat::COPYDATASTRUCT*>(msg.lParam);
        Print("copydata type=%lu bytes=%u", static_cast<unsigned long>(record->dwData),
              record->cbData);
        app_.OnHallCopyData(record);
        if (record->dwData == COPYDATA_LOOKON_JOINED) {
          Print("lookon-count=%d", app_.Table().lookOnCount);
        }
        return 0;
      }
      case WM_GAME_START:
        PrintTable(app_);
        return 0;
      case plat::WM_CLOSE:
        Print("close");
        plat::DestroyWindow(msg.hwnd);
        return 0;
      case plat::WM_DESTROY:
        plat::PostQuitMessage(0);
        return 0;
      case plat::WM_TIMER:
        if (msg.wParam == kHallWatchTimer && !plat::IsWindow(Hall())) {
          Print("hall-gone");
          plat::DestroyWindow(msg.hwnd);
        }
        return 0;
      case kStepMessage:
        if (auto line = plat::TakePayload<std::string>(msg)) OnStep(*line);
        return 0;
      default:
        return plat::DefWindowProc(msg);
    }
  }

  void OnStep(const std::string& line) {
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    const plat::HWND main = hooks_.window;
    if (verb == "leave" || verb == "leave-dropped") {
      app_.SetWasPlayingAtDisconnect(verb == "leave-dropped");
      app_.ReportLeaveToHall(main);
      app_.SetWasPlayingAtDisconnect(0);
      Print("left");
    } else if (verb == "page") {
      int flag = 0;
      std::string url;
      in >> flag >> url;
      Print("page-sent ok=%d", app_.OpenHallPage(url.c_str(), flag) ? 1 : 0);
    } else if (verb == "sign") {
      std::string url;
      in >> url;
      const uint32_t start = plat::GetTickCount();
      const std::string signed_url = app_.MakeSignedUrl(url.c_str(), 1);
      Print("signed ms=%u url=%s", plat::GetTickCount() - start, signed_url.c_str());
    } else if (verb == "relay" || verb == "detail") {
      long value = 0;
      in >> value;
      plat::PostMessage(Hall(), verb == "relay" ? WM_GAME_HALL_RELAY : WM_GAME_HALL_PLAYER_DETAIL,
                        main, static_cast<plat::LPARAM>(value));
      Print("posted %s", verb.c_str());
    } else if (verb == "send" || verb == "send-enciphered") {
      unsigned long type = 0;
      std::string hex;
      in >> type >> hex;
      std::vector<uint8_t> bytes = HexBytes(hex);
      if (verb == "send-enciphered") {
        std::vector<uint8_t> plain = bytes;
        bytes.resize((plain.size() + 15) / 16 * 16);
        if (!app_.EncipherHallData(plain.size(), plain.data(), bytes.data())) bytes.clear();
      }
      plat::COPYDATASTRUCT record{type, static_cast<uint32_t>(bytes.size()), bytes.data()};
      plat::LRESULT result = 0;
      plat::SendMessageTimeout(Hall(), plat::WM_COPYDATA, main,
                               reinterpret_cast<plat::LPARAM>(&record), plat::SMTO_NORMAL, 5000,
                               &result);
      Print("sent type=%lu bytes=%zu", type, bytes.size());
    } else if (verb == "sign-bogus") {
      plat::PostMessage(Hall(), WM_GAME_HALL_SIGN_REQUEST, plat::kPublishedIdLast - 1, 1);
      Print("posted sign-bogus");
    } else if (verb == "launch-hall") {
      app_.LaunchHall();
      Print("launched-hall");
    } else if (verb == "restart") {
      app_.RestartSelf();
      Print("restarting");
      plat::DestroyWindow(main);
    } else if (verb == "exit") {
      Print("exit");
      plat::DestroyWindow(main);
    } else {
      Print("unknown step %s", line.c_str());
    }
  }

  TestApp& app_;
  MainWindowHooks hooks_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    Print("usage: %s LAUNCH-RECORD", argv[0]);
    return 2;
  }
  KslLogInit("Game", KSL_LOG_APP_FLAGS);
  plat::SetPlatformLogSink([](std::string_view line) { KslLogWrite(std::string(line).c_str()); });
  {
    TestApp app;
    // Arguments arrive as UTF-8; the application's texts are GBK.
    app.SetCommandLine(plat::Utf8ToGbk(argv[1]));
    if (!app.ParseHallCommandLine()) {
      Print("the launch record was refused");
      return 1;
    }
    const LaunchRecord& r = app.GetLaunchRecord();
    Print(
        "start pid=%d game=%d host=%s value-a=%d hall=%d value-b=%d user=%d table=%d chair=%d "
        "lookon=%d relaunched=%d name=%s port=%d room-type=%d options=%d features=%d match=%d",
        static_cast<int>(getpid()), r.gameId, r.serverHost, r.hallValueA, r.hallWnd, r.hallValueB,
        r.userId, r.tableNo, r.chair, r.lookOn, r.relaunched, r.displayName, r.port, r.roomType,
        r.roomOptions, r.roomFeatures, app.IsMatchMode());
    Client client(app);
    if (!client.Run()) return 1;
  }
  // Once the application is gone, as RestartSelf leaves it to the entry.
  const std::string relaunch = TakePendingRelaunchRecord();
  if (!relaunch.empty()) {
    const bool started = plat::SpawnDetached({plat::OwnProgramPath(), plat::GbkToUtf8(relaunch)});
    Print("relaunch started=%d record=%s", started ? 1 : 0, relaunch.c_str());
  }
  Print("end pid=%d", static_cast<int>(getpid()));
  return 0;
}
