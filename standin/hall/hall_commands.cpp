/*
 * Reads one typed line into a command value. The line is split into words, the first word picks
 * the branch, and that branch checks the word count and converts its arguments. A line that cannot
 * be read becomes a BadCommand carrying the line and a usage text, so the caller can tell it from
 * a blank or comment line, which gives nothing.
 */
#include "standin/hall/hall_commands.h"

#include <charconv>

#include "standin/hall/hall_records.h"

namespace vemo_hall {
namespace {

constexpr size_t kMaxRawBytes = 60000;  // below the link's record bound

// The words are views into the line, so they must not outlive its text.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    const size_t begin = line.find_first_not_of(" \t\r", at);
    if (begin == std::string_view::npos) break;
    size_t end = line.find_first_of(" \t\r", begin);
    if (end == std::string_view::npos) end = line.size();
    words.push_back(line.substr(begin, end - begin));
    at = end;
  }
  return words;
}

template <typename T>
std::optional<T> Number(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  auto [at, ec] = std::from_chars(text.data(), end, value);
  // The whole word must be the number: "12x", an empty word and a value outside T's range are
  // refused, as is a minus sign for an unsigned T.
  if (text.empty() || ec != std::errc() || at != end) return std::nullopt;
  return value;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::vector<uint8_t>> HexBytes(std::string_view hex) {
  // Two digits make a byte, so an odd count is refused. Empty text gives an empty record, not a
  // failure.
  if (hex.size() % 2 != 0 || hex.size() / 2 > kMaxRawBytes) return std::nullopt;
  std::vector<uint8_t> bytes(hex.size() / 2);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const int hi = HexDigit(hex[2 * i]), lo = HexDigit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // The first digit is the high half: "aF" gives 10 << 4 | 15 = 175.
    bytes[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
  return bytes;
}

HallCommand Bad(std::string_view line, const char* usage) {
  return BadCommand{"cannot read \"" + std::string(line) + "\": " + usage};
}

}  // namespace

std::optional<HallCommand> ParseHallCommand(std::string_view line) {
  const std::vector<std::string_view> w = Words(line);
  // Words yields no empty word, so front() has a character to read.
  if (w.empty() || w[0].front() == '#') return std::nullopt;
  const std::string_view verb = w[0];
  const size_t n = w.size();
  if (verb == "quit" && n == 1) return QuitCommand{};
  if (verb == "lookon") {
    // The word count is tested before w[1] and w[2] are read. A name is one word; a blank in it
    // makes a fifth word and the line is refused.
    const auto user = n >= 3 ? Number<int32_t>(w[1]) : std::nullopt;
    const auto chair = n >= 3 ? Number<int32_t>(w[2]) : std::nullopt;
    if (!user || !chair || n > 4) return Bad(line, "lookon USER CHAIR [NAME]");
    return LookOnCommand{*user, *chair, n == 4 ? std::string(w[3]) : std::string()};
  }
  if (verb == "left") {
    const auto user = n >= 4 ? Number<int32_t>(w[1]) : std::nullopt;
    const auto table = n >= 4 ? Number<int32_t>(w[2]) : std::nullopt;
    const auto chair = n >= 4 ? Number<int32_t>(w[3]) : std::nullopt;
    const auto window = n == 5 ? Number<uint32_t>(w[4]) : std::nullopt;
    // An absent window and an unreadable one both leave window empty; the count of five tells them
    // apart.
    if (!user || !table || !chair || n > 5 || (n == 5 && !window)) {
      return Bad(line, "left USER TABLE CHAIR [HALLWINDOW]");
    }
    return PlayerLeftCommand{*user, *table, *chair, window};
  }
  if (verb == "ignored") {
    // Extra words also take the default bytes here, and the n > 2 test then refuses them.
    const auto bytes = n == 2 ? HexBytes(w[1]) : std::vector<uint8_t>(16, 0);
    if (!bytes || n > 2) return Bad(line, "ignored [HEX]");
    return RawCommand{kTypeIgnored, *bytes, true};
  }
  if (verb == "detail") {
    const auto user = n == 2 ? Number<int32_t>(w[1]) : std::nullopt;
    if (!user) return Bad(line, "detail USER");
    return DetailCommand{*user};
  }
  if (verb == "enter-chair") {
    const auto chair = n == 2 ? Number<int32_t>(w[1]) : std::nullopt;
    if (!chair) return Bad(line, "enter-chair CHAIR");
    return EnterAtChairCommand{*chair};
  }
  if (verb == "raw" || verb == "raw-clear") {
    const auto type = n == 3 ? Number<uint32_t>(w[1]) : std::nullopt;
    const auto bytes = n == 3 ? HexBytes(w[2]) : std::nullopt;
    if (!type || !bytes) return Bad(line, "raw|raw-clear TYPE HEX");
    return RawCommand{*type, *bytes, verb == "raw"};
  }
  return Bad(line, "unknown command");
}

}  // namespace vemo_hall
