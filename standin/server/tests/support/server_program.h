// The real vemo-server as a child process driven through --commands: the port from the line it
// prints first, and control lines written to its standard input, each answered by one line on
// its standard output.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace server_test {

class ServerProgram {
 public:
  ServerProgram() = default;
  ~ServerProgram();  // stops it
  ServerProgram(const ServerProgram&) = delete;
  ServerProgram& operator=(const ServerProgram&) = delete;

  // Starts `program --port 0 --key KEY --commands` with `folder` as its program folder (its log
  // goes there); true once it printed the port it listens on.
  bool Start(const std::string& program, std::span<const uint8_t> key, const std::string& folder);
  uint16_t port() const { return port_; }

  // Writes the line and a line end; answers the server's answer ("" when none came in time).
  std::string Command(const std::string& line);
  // Writes the bytes as they are.
  bool Write(const std::string& bytes);
  // Ends the server's standard input.
  void CloseInput();
  // SIGTERM, then waits for the end: its exit status, -1 when it had to be killed.
  int Stop();

 private:
  std::string ReadLine(int timeout_ms);

  pid_t pid_ = -1;
  int input_ = -1;   // our end of its standard input (a socket, so a write never raises SIGPIPE)
  int output_ = -1;  // our end of its standard output
  std::string buffered_;
  uint16_t port_ = 0;
};

}  // namespace server_test
