/*
 * Runs a hall program as a child process in a temporary folder of its own and lets a test drive it
 * and check what it prints. Settings go to an ini file that Start hands to the child, so
 * WriteSettings has to come first. Command writes to the child's standard input and Step to a FIFO
 * that the client reads, while a reader thread splits the shared output into timed lines under a
 * mutex. Expect, Count and ArrivalOf search those lines from the last Mark on. End stops the
 * processes and joins the reader, and the destructor then removes the folder.
 */
#include "tests/e2e/hall_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/ini/ini_document.h"
#include "platform/text/gbk.h"

extern char** environ;

namespace e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path MakeTempFolder() {
  std::string pattern = (fs::temp_directory_path() / "vemo_e2e_XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so pattern holds the real path
  // afterwards.
  if (!::mkdtemp(pattern.data())) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  }
  return pattern;
}

// A negative descriptor makes this a no-op, so commands may be written before Start or after
// CloseCommands. Short writes continue from done; an error other than EINTR drops the rest without
// a report.
void WriteAll(int fd, const std::string& text) {
  for (size_t done = 0; fd >= 0 && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Only the text is lowered, so the key constants must themselves be lower case for a match in
// either case to be found.
bool HoldsKey(const std::string& text) {
  const std::string lower = Lower(text);
  return lower.find(kHallKeyHex) != std::string::npos ||
         lower.find(kGameKeyHex) != std::string::npos;
}

}  // namespace

HallRun::HallRun() : dir_(MakeTempFolder()) {
  fs::create_directories(ProgramDir());
  fs::create_directories(WebFolder());
  const fs::path fifo = dir_ / "steps";
  if (::mkfifo(fifo.c_str(), 0600) == 0) {
    // Read and write, so that opening never waits and the FIFO never reads as ended.
    steps_ = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  }
}

HallRun::~HallRun() {
  // End comes before the removal because the child and its clients work inside this folder until
  // they are gone.
  End();
  if (steps_ >= 0) ::close(steps_);
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

void HallRun::WriteSettings(const std::vector<Setting>& changes) {
  plat::IniDocument ini = plat::IniDocument::Parse(
      "[Hall]\n"
      "[Launch]\nGameId=31\nServerHost=127.0.0.1\nServerPort=4100\nValueA=11\nValueB=33\n"
      "UserId=1001\nTable=5\nChair=2\nLookOn=0\nDisplayName=牌局\nRoomType=4\nRoomOptions=0\n"
      "RoomFeatures=0\n"
      "[Self]\nName=我自己\n"
      "[Room]\nId=7\nAreaId=3\nServerName=测试服务器\nRoomName=新手房\n"
      "[Player1]\nUser=7\nChair=0\nName=p7\nSecondName=x\n"
      "[Sign]\nText=s1gn\n");
  ini.Set("Hall", "Client", plat::Utf8ToGbk(VEMO_E2E_HALL_CLIENT));
  ini.Set("Keys", "HallKey", kHallKeyHex);
  ini.Set("Keys", "GameKey", kGameKeyHex);
  // Applied last, so a test's change overrides a default, including the client path and the keys
  // set just above.
  for (const Setting& s : changes) ini.Set(s.section, s.key, s.value);
  std::ofstream(dir_ / "hall.ini", std::ios::binary) << ini.Serialize();
}

void HallRun::WriteProgramFile(const std::string& name, const std::string& text) {
  std::ofstream(ProgramDir() / name, std::ios::binary) << text;
}

// The variable named by without is missing from the child's environment, whether it was inherited
// or is one of ours. A true result means only that the process was spawned; readiness has to be
// awaited with Expect.
bool HallRun::Start(const std::vector<std::string>& args, const std::string& without) {
  int in[2], out[2];
  // Close-on-exec keeps the child from inheriting the parent's ends. If it held a copy of in[1],
  // closing input_ would never give it an end of input. The copies made by adddup2 lose the flag
  // and so survive the exec.
  if (pipe2(in, O_CLOEXEC) != 0) return false;
  if (pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return false;
  }
  std::vector<std::string> argv = {VEMO_HALL_PROGRAM, "--ini", (dir_ / "hall.ini").string(),
                                   "--root", Root().string()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> env = Environment(without);
  std::vector<char*> argp, envp;
  // The pointers are taken only once argv and env are complete, since a later insertion could move
  // the strings and leave them dangling.
  for (std::string& a : argv) argp.push_back(a.data());
  for (std::string& e : env) envp.push_back(e.data());
  argp.push_back(nullptr);
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
  posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());  // nothing lands in the build tree
  const int error = posix_spawn(&pid_, argp[0], &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  if (error != 0) {
    // pid_ is unspecified after a failed spawn; -1 keeps WaitExit and End from waiting on or
    // signalling a stranger.
    pid_ = -1;
    ::close(in[1]);
    ::close(out[0]);
    return false;
  }
  input_ = in[1];
  output_ = out[0];
  reader_ = std::thread([this] { ReadOutput(); });
  return true;
}

std::vector<std::string> HallRun::Environment(const std::string& without) const {
  const std::vector<std::pair<std::string, std::string>> ours = {
      {"VEMO_LINK_DIR", (dir_ / "link").string()},   {"VEMO_MACHINE_INI", MachineIni().string()},
      {"VEMO_PROGRAM_DIR", ProgramDir().string()},   {"VEMO_WINDOW", "null"},
      {"VEMO_E2E_STEPS", (dir_ / "steps").string()},
  };
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    const bool replaced =
        std::any_of(ours.begin(), ours.end(), [&](const auto& o) { return o.first == name; });
    if (!replaced && name != without) env.push_back(entry);
  }
  for (const auto& [name, value] : ours) {
    if (name != without) env.push_back(name + "=" + value);
  }
  return env;
}

// Runs a program, args[0] being its path, to its end without touching pid_ or the line buffer, so
// it can be used beside a running hall. Output goes to a file instead of a pipe, so a lengthy one
// cannot block the child while this loop only polls. A failed spawn or a time-out gives nullopt
// and leaves *output unchanged.
std::optional<int> HallRun::RunOnce(const std::vector<std::string>& args, std::string* output) {
  std::vector<std::string> argv = args, env = Environment("");
  std::vector<char*> argp, envp;
  for (std::string& a : argv) argp.push_back(a.data());
  for (std::string& e : env) envp.push_back(e.data());
  argp.push_back(nullptr);
  envp.push_back(nullptr);
  const std::string sink = output != nullptr ? (dir_ / "once.out").string() : "/dev/null";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, sink.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
  pid_t pid = -1;
  const int error = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return std::nullopt;
  const auto deadline = Clock::now() + kPatience;
  for (;;) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      if (output != nullptr) {
        std::ifstream in(sink, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        *output = text.str();
      }
      // A death by signal is reported the way a shell does it: SIGKILL, 9, becomes 137.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (Clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Runs on reader_ until the output ends. The read happens outside the lock so that waiting tests
// can go on. lines_ and arrivals_ grow together under the lock, which keeps their indexes matched
// for ArrivalOf. A read of "ab\ncd" stores "ab" and keeps "cd" pending until its newline or the
// end of output.
void HallRun::ReadOutput() {
  std::string pending;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(output_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    if (n <= 0) {
      if (!pending.empty()) {
        lines_.push_back(pending);
        arrivals_.push_back(Clock::now());
      }
      closed_ = true;
      changed_.notify_all();
      return;
    }
    pending.append(buffer, static_cast<size_t>(n));
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
      lines_.push_back(pending.substr(0, end));
      arrivals_.push_back(Clock::now());
      pending.erase(0, end + 1);
    }
    changed_.notify_all();
  }
}

void HallRun::Command(const std::string& line) { WriteAll(input_, line + "\n"); }

void HallRun::Step(const std::string& line) { WriteAll(steps_, line + "\n"); }

// Resetting to -1 makes a second call harmless, which End relies on.
void HallRun::CloseCommands() {
  if (input_ >= 0) ::close(input_);
  input_ = -1;
}

void HallRun::Mark() {
  std::lock_guard<std::mutex> lock(mutex_);
  mark_ = lines_.size();
}

// Returns the first matching line since the mark, whether already there or still to come. The mark
// does not move, so the same call repeated finds the same line until Mark is called. The position
// at survives the waits, so lines already examined are not searched again. Once the output is
// closed it fails at once instead of sitting out the time-out.
std::optional<std::string> HallRun::Expect(const std::string& text,
                                           std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  const auto deadline = Clock::now() + timeout;
  for (size_t at = mark_;;) {
    for (; at < lines_.size(); ++at) {
      if (lines_[at].find(text) != std::string::npos) return lines_[at];
    }
    if (closed_ || changed_.wait_until(lock, deadline) == std::cv_status::timeout) {
      if (at < lines_.size()) continue;  // lines came with the time-out
      return std::nullopt;
    }
  }
}

size_t HallRun::Count(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<size_t>(
      std::count_if(lines_.begin() + static_cast<std::ptrdiff_t>(mark_), lines_.end(),
                    [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

// The leading space makes the key match as a whole word: "window" does not match inside
// "reply-window=6". For "client: start pid=123 game=31" and "pid", the head is found at 13, the
// value starts at 18 and the next space at 21 gives "123". A value ends at its first space; at the
// end of the line substr clamps the oversized length.
std::string HallRun::Value(const std::string& line, const std::string& key) {
  const std::string head = " " + key + "=";
  size_t at = line.find(head);
  if (at == std::string::npos) return "";
  at += head.size();
  return line.substr(at, line.find(' ', at) - at);
}

std::optional<Clock::time_point> HallRun::ArrivalOf(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (size_t at = mark_; at < lines_.size(); ++at) {
    if (lines_[at].find(text) != std::string::npos) return arrivals_[at];
  }
  return std::nullopt;
}

std::vector<std::string> HallRun::Lines() {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

// The code is kept, because a reaped process cannot be waited for twice; later calls return it at
// once. waitpid has no time-out of its own, hence the polling every 5 ms.
std::optional<int> HallRun::WaitExit(std::chrono::milliseconds timeout) {
  if (exit_code_ || pid_ <= 0) return exit_code_;
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      pid_ = -1;
      exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return exit_code_;
    }
    if (done < 0 || Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool HallRun::WaitOutputClosed(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  // With output_ negative no reader was started and closed_ would never be set, so that counts as
  // closed.
  return changed_.wait_for(lock, timeout, [this] { return closed_ || output_ < 0; });
}

void HallRun::End() {
  if (pid_ > 0) {
    CloseCommands();  // the end of its commands ends the hall
    if (!WaitExit(std::chrono::seconds(10))) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  CloseCommands();
  if (reader_.joinable()) {
    // The clients end once the hall's window is gone; a client still there is stopped.
    if (!WaitOutputClosed(std::chrono::seconds(10))) {
      for (const std::string& line : Lines()) {
        if (line.rfind("client: start pid=", 0) != 0) continue;
        const pid_t client = static_cast<pid_t>(std::atoi(Value(line, "pid").c_str()));
        if (client > 0) ::kill(client, SIGKILL);
      }
    }
    // The reader returns only at the end of output, which needs every holder of the pipe's write
    // end gone. output_ is closed after the join, as the thread still reads from it until then.
    reader_.join();
  }
  if (output_ >= 0) ::close(output_);
  output_ = -1;
}

// Looks below the program folder only; hall.ini, which holds both keys by design, lies directly in
// dir_. A folder that cannot be opened yields an empty list.
std::vector<std::string> HallRun::FilesHoldingKeys() const {
  std::vector<std::string> holding;
  std::error_code ec;
  for (const auto& entry : fs::recursive_directory_iterator(ProgramDir(), ec)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (HoldsKey(text.str())) holding.push_back(entry.path().string());
  }
  return holding;
}

// Searches the output from its first line, regardless of the mark.
bool HallRun::OutputHoldsKeys() {
  for (const std::string& line : Lines()) {
    if (HoldsKey(line)) return true;
  }
  return false;
}

std::vector<std::string> HallRun::SanitizerReports() {
  std::vector<std::string> reports;
  for (const std::string& line : Lines()) {
    if (line.find("Sanitizer") != std::string::npos ||
        line.find("runtime error:") != std::string::npos) {
      reports.push_back(line);
    }
  }
  return reports;
}

}  // namespace e2e
