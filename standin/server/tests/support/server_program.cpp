/*
 * Runs the server as a child process and talks to it over its standard input and output. Start
 * spawns it and learns the port from its first line of output, after which Command sends a line
 * and returns the next line read. Bytes read beyond a line wait in buffered_ for the next
 * ReadLine, so replies are matched to commands purely by order. Stop closes the input, ends the
 * child and collects its exit status.
 */
#include "standin/server/tests/support/server_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/tests/support/wait_until.h"
#include "standin/server/tests/support/test_client.h"

extern char** environ;

namespace server_test {
namespace {

std::string Hex(std::span<const uint8_t> bytes) {
  std::string hex;
  char two[3];
  for (uint8_t b : bytes) {
    std::snprintf(two, sizeof two, "%02x", b);
    hex += two;
  }
  return hex;
}

}  // namespace

ServerProgram::~ServerProgram() { Stop(); }

bool ServerProgram::Start(const std::string& program, std::span<const uint8_t> key,
                          const std::string& folder) {
  int in[2], out[2];
  // The input is a socket because Write uses send with MSG_NOSIGNAL, which makes a vanished child
  // an error instead of a SIGPIPE.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0) return false;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return false;
  }
  const std::vector<std::string> args = {program, "--port", "0", "--key", Hex(key), "--commands"};
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env_texts = {"VEMO_PROGRAM_DIR=" + folder};
  for (char** e = environ; *e; ++e) {
    // An inherited value is dropped, so the folder given here is the single one the child sees.
    if (std::strncmp(*e, "VEMO_PROGRAM_DIR=", 17) != 0) env_texts.push_back(*e);
  }
  // Pointers are taken once env_texts is complete, as growing it could move the strings.
  std::vector<char*> envp;
  for (std::string& e : env_texts) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copies made on 0 and 1 survive the exec, while the originals close themselves. A child
  // still holding in[0] would not see its input end.
  posix_spawn_file_actions_adddup2(&actions, in[1], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  const int r = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[1]);
  ::close(out[1]);
  // Stored before the result is checked, so Stop closes them after a failed spawn too.
  input_ = in[0];
  output_ = out[0];
  if (r != 0) {
    pid_ = -1;
    return false;
  }
  const std::string first = ReadLine(kWaitMs);
  unsigned port = 0;
  if (std::sscanf(first.c_str(), "vemo-server listening on 127.0.0.1:%u", &port) != 1) {
    return false;
  }
  port_ = static_cast<uint16_t>(port);
  return port_ != 0;
}

bool ServerProgram::Write(const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size() && input_ != -1) {
    const ssize_t n = ::send(input_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return sent == bytes.size();
}

std::string ServerProgram::Command(const std::string& line) {
  return Write(line + "\n") ? ReadLine(kWaitMs) : std::string();
}

void ServerProgram::CloseInput() {
  if (input_ != -1) ::close(input_);
  input_ = -1;
}

// From "a\nb" this returns "a" and keeps "b". An empty result can be an empty line, a time-out or
// the end of output.
std::string ServerProgram::ReadLine(int timeout_ms) {
  for (;;) {
    const size_t end = buffered_.find('\n');
    if (end != std::string::npos) {
      std::string line = buffered_.substr(0, end);
      buffered_.erase(0, end + 1);
      return line;
    }
    pollfd fd = {output_, POLLIN, 0};
    if (output_ == -1 || ::poll(&fd, 1, timeout_ms) <= 0) return {};
    char chunk[1024];
    const ssize_t n = ::read(output_, chunk, sizeof chunk);
    if (n <= 0) return {};
    buffered_.append(chunk, static_cast<size_t>(n));
  }
}

int ServerProgram::Stop() {
  CloseInput();
  int status = -1;
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int raw = 0;
    // WNOHANG makes waitpid return 0 while the child still runs, so this polls for up to five
    // seconds before SIGKILL.
    const bool ended = testsupport::WaitUntil(
        [&] { return ::waitpid(pid_, &raw, WNOHANG) == pid_; }, std::chrono::seconds(5));
    if (ended) {
      status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    } else {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &raw, 0);
    }
    // Marks the child as reaped, so the destructor's call after an explicit Stop signals nothing.
    pid_ = -1;
  }
  if (output_ != -1) ::close(output_);
  output_ = -1;
  return status;
}

}  // namespace server_test
