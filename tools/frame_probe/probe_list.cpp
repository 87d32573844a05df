/*
 * Keeps the newest lines in a bounded queue, writes them to standard output if asked, and hands
 * each to one listener. Printf and AddToOutput both end in Add, which does the three in turn.
 */
#include "tools/frame_probe/probe_list.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>

#include "platform/text/gbk.h"

namespace {

void WriteLine(const std::string& gbk) {
  const std::string line = ProbeList::kOutputPrefix + plat::GbkToUtf8(gbk) + "\n";
  // A write may take only part of the line, so the loop goes on from done.
  for (size_t done = 0; done < line.size();) {
    const ssize_t n = ::write(STDOUT_FILENO, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// One output line per listed line: the breaks inside a text become spaces.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

void ProbeList::Add(std::string text, std::string markup) {
  Line line{std::move(text), std::move(markup)};
  if (toOutput_) WriteLine(OneLine(line.text + line.markup));
  // A copy is queued, so the listener's reference stays valid even if it adds lines itself.
  lines_.push_back(line);
  if (lines_.size() > kKeptLines) lines_.pop_front();
  if (listener_) listener_(line);
}

void ProbeList::AddToOutput(std::string text) {
  // Add writes the line itself when toOutput_ is set; without this test it would appear twice.
  if (!toOutput_) WriteLine(OneLine(text));
  Add(std::move(text));
}

void ProbeList::Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The measuring pass uses up args.
  va_list again;
  va_copy(again, args);
  const int size = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  if (size > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  Add(std::move(text));
}

void ProbeList::SetListener(Listener listener) {
  listener_ = std::move(listener);
  if (!listener_) return;
  for (const Line& line : lines_) listener_(line);
}
