// One run of the real vemo-hall for an end-to-end test: a temporary folder holding the platform
// root, the link folder, the machine settings file, the program folder of the hall and its
// clients, the hall's settings and the FIFO of the client's steps. The hall's standard output
// (which its clients share) is read into lines on a thread of the run.
#pragma once

#include <sys/types.h>

#include "platform/time/chrono.h"
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

inline constexpr std::chrono::milliseconds kPatience{15000};  // only a fault waits so long

// The keys the run's settings give; no file of the program folder may hold them.
inline constexpr const char* kHallKeyHex = "00112233445566778899aabbccddeeff";
inline constexpr const char* kGameKeyHex = "a5a4a3a2a1a0b5b4b3b2b1b0c5c4c3c2";

// One value of the hall's settings.
struct Setting {
  std::string section, key, value;
};

class HallRun {
 public:
  HallRun();
  ~HallRun();  // ends the hall and its clients, removes the folder
  HallRun(const HallRun&) = delete;
  HallRun& operator=(const HallRun&) = delete;

  const std::filesystem::path& Dir() const { return dir_; }
  std::filesystem::path Root() const { return dir_ / "root"; }
  std::filesystem::path ProgramDir() const { return dir_ / "program"; }
  std::filesystem::path WebFolder() const { return Root() / "web"; }
  std::filesystem::path MachineIni() const { return dir_ / "rvpk.ini"; }

  // The hall's settings: the base ones (game 31 "牌局", user 1001 at table 5 chair 2, another
  // player 7 "p7" at chair 0, sign text "s1gn", the keys, the test client) with the changes.
  void WriteSettings(const std::vector<Setting>& changes = {});
  // A file of the client's program folder (its game settings, say).
  void WriteProgramFile(const std::string& name, const std::string& text);

  // Starts the hall with --ini and the arguments; the environment names the run's folders
  // unless without names a variable to leave out.
  bool Start(const std::vector<std::string>& args = {"--commands"},
             const std::string& without = "");
  // Runs another program with the run's environment; its exit code. Its output (standard
  // output and error) goes to *output when given, else it is dropped.
  std::optional<int> RunOnce(const std::vector<std::string>& argv, std::string* output = nullptr);
  void Command(const std::string& line);  // to the hall's standard input
  void Step(const std::string& line);     // to the client's steps
  void CloseCommands();

  // From now on Expect and Count look only at lines that come after this call. The hall and
  // its clients print concurrently, so lines of two processes come in no fixed order; what an
  // action brings about comes after a mark set before it.
  void Mark();
  // The first line since the mark that contains text; nothing when none comes within the
  // time-out.
  std::optional<std::string> Expect(const std::string& text,
                                    std::chrono::milliseconds timeout = kPatience);
  // How many lines since the mark contain text.
  size_t Count(const std::string& text);
  // The value of "key=" in a line ("" when absent).
  static std::string Value(const std::string& line, const std::string& key);
  std::vector<std::string> Lines();
  // When the first line since the mark that contains text arrived.
  std::optional<std::chrono::steady_clock::time_point> ArrivalOf(const std::string& text);

  // The hall's exit code once it ended within the time-out.
  std::optional<int> WaitExit(std::chrono::milliseconds timeout = kPatience);
  // Whether every process writing to the output (the hall and its clients) has ended.
  bool WaitOutputClosed(std::chrono::milliseconds timeout = kPatience);

  // Ends the hall (its commands end) and then its clients; a process that does not end in
  // time is killed.
  void End();

  // Every file under the program folder that holds one of the keys (in any case).
  std::vector<std::string> FilesHoldingKeys() const;
  bool OutputHoldsKeys();
  // Output lines of a sanitizer's report.
  std::vector<std::string> SanitizerReports();

 private:
  void ReadOutput();
  std::vector<std::string> Environment(const std::string& without) const;

  std::filesystem::path dir_;
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  int steps_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
  std::vector<std::chrono::steady_clock::time_point> arrivals_;  // one per line
  bool closed_ = false;
  size_t mark_ = 0;
  std::optional<int> exit_code_;
};

}  // namespace e2e
