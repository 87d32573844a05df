/*
 * Runs the server program as a child process in a temporary folder and drives it from a test.
 * Start writes the settings, spawns the child and waits for the port it prints; Command then
 * writes lines to the child's standard input and looks for the answers in the file that collects
 * its output. Output and Log reread their files at each call, so waiting for a text means polling
 * them. The destructor ends the child before it deletes the folder.
 */
#include "frame/tests/support/standin_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/time/chrono.h"
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/tests/support/wait_until.h"

extern char** environ;

#ifndef VEMO_SERVER_PROGRAM
#error "the build names the stand-in server's program in VEMO_SERVER_PROGRAM"
#endif

namespace conntest {
namespace {

constexpr auto kStartWait = std::chrono::seconds(10);
constexpr std::string_view kListening = "listening on 127.0.0.1:";
constexpr auto kAnswerWait = std::chrono::seconds(5);

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The environment of this process with the program folder replaced.
std::vector<std::string> ChildEnvironment(const std::filesystem::path& program_dir) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    // Dropped so that the child does not get the inherited entry beside the new one.
    if (std::string_view(*e).starts_with("VEMO_PROGRAM_DIR=")) continue;
    env.emplace_back(*e);
  }
  env.push_back("VEMO_PROGRAM_DIR=" + program_dir.string() + "/");
  return env;
}

// The control's answers in the server's output, oldest first.
std::vector<std::string> Answers(const std::string& output) {
  std::vector<std::string> answers;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line == "ok" || line.starts_with("error: ")) answers.push_back(line);
  }
  return answers;
}

}  // namespace

StandinServer::StandinServer() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vemo_server_XXXXXX").string();
  // mkdtemp puts the unique name into the string itself, so pattern holds the real path
  // afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  }
  dir_ = pattern;
}

StandinServer::~StandinServer() {
  Stop();
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

bool StandinServer::Start(const StandinConfig& config) {
  const std::filesystem::path ini = dir_ / "vemo-server.ini";
  {
    // The inner scope closes the stream, so the settings are written out before the child starts.
    std::ofstream out(ini);
    out << "[Server]\nPort=0\nKey=" << config.keyHex << "\nVersionMajor=" << config.versionMajor
        << "\nVersionMinor=" << config.versionMinor
        << "\n[Rooms]\nIds=1\nTables=4\nLeaveWait=" << config.leaveWaitSeconds
        << "\n[Game]\nAutoFill=" << (config.autoFill ? 1 : 0) << "\n";
    // Zero is a real value here and for GraceSeconds, so a negative one leaves the line out; for
    // the seed, options and idle time it is 0 that does.
    if (config.thinkMs >= 0) out << "ThinkMs=" << config.thinkMs << "\n";
    if (config.seed != 0) out << "Seed=" << config.seed << "\n";
    if (config.graceSeconds >= 0) out << "GraceSeconds=" << config.graceSeconds << "\n";
    out << "[Room1]\n";
    if (!config.advertUrl.empty()) out << "AdvertUrl=" << config.advertUrl << "\n";
    if (!config.systemMessage.empty()) {
      out << "SystemMessage=" << config.systemMessage << "\n";
    }
    if (config.roomOptions != 0) out << "Options=" << config.roomOptions << "\n";
    if (config.idleSeconds != 0) out << "IdleSeconds=" << config.idleSeconds << "\n";
    // Lands in the Room1 section unless the text opens another one first.
    out << config.extraIni;
  }
  if (!config.roomSettings.empty()) {
    std::ofstream(dir_ / "VeMoSvr.ini") << config.roomSettings;
  }
  int input[2];
  // A socket pair rather than a pipe, because Command uses send with MSG_NOSIGNAL, which works
  // only on sockets. Close-on-exec keeps the parent's end out of the child, so closing input_
  // gives the child end of file.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0) return false;
  const std::string program = VEMO_SERVER_PROGRAM;
  const std::string ini_arg = ini.string();
  std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>("--ini"),
                             const_cast<char*>(ini_arg.c_str()), const_cast<char*>("--commands"),
                             nullptr};
  std::vector<std::string> env = ChildEnvironment(dir_);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string output = (dir_ / "output.txt").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[1], 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // After the open, so that standard error goes to the same file as standard output.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  const int spawned =
      posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(input[1]);
  input_ = input[0];
  if (spawned != 0) {
    // The id cannot be relied on after a failed spawn, and Stop must not signal it.
    pid_ = -1;
    return false;
  }
  bool listening = false;
  (void)testsupport::WaitUntil(
      [&] {
        const std::string text = Output();
        const size_t at = text.find(kListening);
        // The file may be read in mid-line: without the newline check the first digits of port
        // 40123 could be taken as port 40.
        if (at == std::string::npos || text.find('\n', at) == std::string::npos) return false;
        port_ = static_cast<uint16_t>(std::atoi(text.c_str() + at + kListening.size()));
        listening = port_ != 0;
        return true;
      },
      std::chrono::duration_cast<std::chrono::milliseconds>(kStartWait));
  return listening;
}

void StandinServer::Stop() {
  if (input_ != -1) ::close(input_);
  input_ = -1;
  // Makes a second Stop do nothing, and keeps kill from getting 0 or -1, which address groups of
  // processes.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  // waitpid gives 0 while the child still runs; another result ends the wait, and after five
  // seconds SIGKILL follows.
  const bool ended = testsupport::WaitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) != 0; },
                                            std::chrono::seconds(5));
  if (!ended) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
  }
  pid_ = -1;
}

std::string StandinServer::Output() const { return ReadWhole(dir_ / "output.txt"); }

std::string StandinServer::Log() const {
  std::string text;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(dir_, ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("VemoServer") && name.ends_with(".log")) text += ReadWhole(entry.path());
  }
  return text;
}

bool StandinServer::WaitForLog(const std::string& text, int timeout_ms) const {
  return testsupport::WaitUntil([&] { return Log().find(text) != std::string::npos; },
                                std::chrono::milliseconds(timeout_ms));
}

std::string StandinServer::Command(const std::string& line) {
  // Answers carry no mark of their command, so they are matched by count: with two before, the new
  // one is answers[2]. Commands must therefore run one at a time.
  const size_t before = Answers(Output()).size();
  const std::string bytes = line + "\n";
  size_t sent = 0;
  while (sent < bytes.size() && input_ != -1) {
    const ssize_t n = ::send(input_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return {};
    sent += static_cast<size_t>(n);
  }
  std::string answer;
  (void)testsupport::WaitUntil(
      [&] {
        const std::vector<std::string> answers = Answers(Output());
        if (answers.size() <= before) return false;
        answer = answers[before];
        return true;
      },
      std::chrono::duration_cast<std::chrono::milliseconds>(kAnswerWait));
  return answer;
}

}  // namespace conntest
