// The stand-in game server as the program it is (vemo-server), on a free loopback port, with
// its ini file, its output and its log in a temporary folder of its own; stopped when this
// goes. Its loopback control (--commands) reads the lines Command writes.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace conntest {

struct StandinConfig {
  std::string keyHex;  // 32 hex digits
  int versionMajor = 3;
  int versionMinor = 1;
  int leaveWaitSeconds = 0;
  bool autoFill = false;  // automatic players take the free chairs once a player starts
  int thinkMs = -1;       // the automatic players' think time; below 0: the server's own
  int seed = 0;           // of the shuffles; 0: random
  int graceSeconds = -1;  // past a phase's wait, before the server chooses; below 0: its own
  // Room 1's advert page and system message (GBK), sent to whoever enters; empty: none.
  std::string advertUrl = "";
  std::string systemMessage = "";
  // Room 1's option word and the idle seconds of its start information; 0: not written.
  int roomOptions = 0;
  int idleSeconds = 0;
  // Lines appended to the ini file after room 1's (more of its keys, then other sections).
  std::string extraIni = "";
  // The game rules' room settings file the server reads from its program folder (per-room
  // waits such as "[CallWait]\n1=2\n"); empty: none, the rules' defaults.
  std::string roomSettings = "";
};

class StandinServer {
 public:
  StandinServer();
  ~StandinServer();
  StandinServer(const StandinServer&) = delete;
  StandinServer& operator=(const StandinServer&) = delete;

  // True once the server listens; its output tells why not.
  bool Start(const StandinConfig& config);
  void Stop();
  uint16_t port() const { return port_; }
  std::string Output() const;
  // The server's log so far, and a wait for a text in it.
  std::string Log() const;
  [[nodiscard]] bool WaitForLog(const std::string& text, int timeout_ms = 5000) const;
  // Writes a control line; the server's answer ("ok" or "error: ..."), "" when none came.
  std::string Command(const std::string& line);

 private:
  std::filesystem::path dir_;
  pid_t pid_ = -1;
  int input_ = -1;  // our end of its standard input (a socket: a write never raises SIGPIPE)
  uint16_t port_ = 0;
};

}  // namespace conntest
