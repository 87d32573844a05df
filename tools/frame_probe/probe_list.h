// What the frame probe lists: one line for each call its frame gets, each notification and
// each message the application sends its side panel, in order. The side panel shows them;
// on the null window backend every line also goes to standard output as UTF-8, beginning
// "probe: ", written whole so that it never mixes with the lines of other processes.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>

class ProbeList {
 public:
  // A line: its text (GBK, shown as it is) and markup the side panel draws after it.
  struct Line {
    std::string text;
    std::string markup;
  };
  using Listener = std::function<void(const Line&)>;

  static constexpr size_t kKeptLines = 400;
  static constexpr const char* kOutputPrefix = "probe: ";

  explicit ProbeList(bool to_output) : toOutput_(to_output) {}

  void Add(std::string text, std::string markup = {});
  // Also written to standard output when the lines are not.
  void AddToOutput(std::string text);
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // The listener gets the lines kept so far, then each new one; an empty one stops that.
  void SetListener(Listener listener);
  const std::deque<Line>& Lines() const { return lines_; }

 private:
  bool toOutput_;
  std::deque<Line> lines_;  // the newest kKeptLines
  Listener listener_;
};
