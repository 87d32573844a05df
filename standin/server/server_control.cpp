/*
 * Turns one line of control text into a ControlCommand, and builds the byte bodies that a command
 * may carry. The line is first split at blanks; the first word picks a branch, which checks the
 * number of words before it reads them by index. The first check that fails writes its reason to
 * the caller's string and the result is empty, so a half-filled command does not get out.
 */
#include "standin/server/server_control.h"

#include <charconv>
#include <cstring>

#include "platform/text/gbk.h"
#include "standin/server/server_records.h"

namespace vemo_server {
namespace {

// The words of a line, each with where the rest of the line after it begins.
struct Word {
  std::string_view text;
  size_t rest;  // offset of the first character after the word's trailing blanks
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// In "hold 5 70" the words start at 0, 5 and 7 and their rest offsets are 5, 7 and 9. The last
// rest is the line's length, so a substr from it is empty, not out of range. A blank line yields
// no words.
std::vector<Word> Split(std::string_view line) {
  std::vector<Word> words;
  size_t at = 0;
  for (;;) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at == line.size()) return words;
    const size_t begin = at;
    while (at < line.size() && !IsBlank(line[at])) ++at;
    size_t rest = at;
    while (rest < line.size() && IsBlank(line[rest])) ++rest;
    words.push_back(Word{line.substr(begin, at - begin), rest});
  }
}

// The whole text must be one decimal number: "12x" stops early and is refused, as are an empty
// text, a leading plus and a value too big for T. *out is written on success only.
template <typename T>
bool ParseNumber(std::string_view text, T low, T high, T* out) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    return false;
  }
  *out = value;
  return true;
}

// Two digits make one byte, so "0aff" gives 10 and 255. When a later pair is bad, the bytes before
// it stay in *out, so a caller must drop them on failure.
bool ParseHex(std::string_view text, std::vector<uint8_t>* out) {
  if (text.size() % 2 != 0) return false;
  out->clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    uint8_t byte = 0;
    const auto [end, error] = std::from_chars(text.data() + i, text.data() + i + 2, byte, 16);
    if (error != std::errc() || end != text.data() + i + 2) return false;
    out->push_back(byte);
  }
  return true;
}

class LineParser {
 public:
  LineParser(std::string_view line, std::string* error)
      : line_(line), words_(Split(line)), error_(error) {}

  std::optional<ControlCommand> Parse() {
    if (words_.empty()) return Fail("empty line");
    const std::string_view verb = words_[0].text;
    ControlCommand c;
    if (verb == "hold") {
      c.kind = ControlCommand::Kind::kHold;
      // The word count comes first because Code and Number index words_ unchecked; && stops before
      // them on a short line. The helper that failed has already set the error, so an empty result
      // is enough.
      if (!Count(3) || !Code(1, &c.code) || !Number(2, 0u, kMaxHoldMs, &c.ms, "MS")) return {};
    } else if (verb == "answer") {
      c.kind = ControlCommand::Kind::kAnswer;
      if (words_.size() < 3) return Fail("answer needs CODE REPLY [DATA]");
      if (!Code(1, &c.code) || !Code(2, &c.replyCode) || !Data(3, &c.data)) return {};
    } else if (verb == "serve") {
      c.kind = ControlCommand::Kind::kServe;
      if (!Count(2) || !Code(1, &c.code)) return {};
    } else if (verb == "notify") {
      c.kind = ControlCommand::Kind::kNotify;
      if (words_.size() != 3 && words_.size() != 4) return Fail("notify needs USER CODE [HEX]");
      if (!User(1, &c.userId) || !Code(2, &c.code)) return {};
      if (words_.size() == 4 && !ParseHex(words_[3].text, &c.data)) return Fail("bad HEX");
    } else if (verb == "silver" || verb == "amulet") {
      const bool silver = verb == "silver";
      c.kind = silver ? ControlCommand::Kind::kSilver : ControlCommand::Kind::kAmulet;
      // "silver 7 1 100 500 10" has 6 words: word 1 is the user and words 2 to 5 become the four
      // values. An amulet line has 3 words and so one value.
      if (!Count(silver ? 6 : 3) || !User(1, &c.userId)) return {};
      for (size_t i = 2; i < words_.size(); ++i) {
        int32_t value = 0;
        if (!Number(i, INT32_MIN, INT32_MAX, &value, "value")) return {};
        c.values.push_back(value);
      }
    } else if (verb == "drop") {
      c.kind = ControlCommand::Kind::kDrop;
      if (!Count(2) || !User(1, &c.userId)) return {};
    } else if (verb == "matchstart") {
      c.kind = ControlCommand::Kind::kMatchStart;
      if (!Count(1)) return {};
    } else if (verb == "autoplay") {
      c.kind = ControlCommand::Kind::kAutoPlay;
      if (!Count(2) || !User(1, &c.userId)) return {};
    } else {
      return Fail("unknown command " + std::string(verb));
    }
    return c;
  }

 private:
  std::nullopt_t Fail(const std::string& why) {
    *error_ = why;
    return std::nullopt;
  }
  // n includes the verb, so Count(3) reports "hold takes 2 values".
  bool Count(size_t n) {
    if (words_.size() == n) return true;
    Fail(std::string(words_[0].text) + " takes " + std::to_string(n - 1) + " values");
    return false;
  }
  template <typename T>
  bool Number(size_t i, T low, T high, T* out, const char* what) {
    if (ParseNumber(words_[i].text, low, high, out)) return true;
    Fail(std::string(what) + " " + std::string(words_[i].text) + " is not a number in " +
         std::to_string(low) + ".." + std::to_string(high));
    return false;
  }
  bool Code(size_t i, uint32_t* out) { return Number(i, 0u, UINT32_MAX, out, "code"); }
  // Users start at 1, since a Seat with user 0 is free.
  bool User(size_t i, int32_t* out) { return Number(i, 1, INT32_MAX, out, "user"); }

  // i is the index of the form word. A line that ends before it is valid and leaves *out empty, so
  // an answer may carry no data. With i = 3, "version 2 1" makes a line of i + 3 = 6 words.
  bool Data(size_t i, std::vector<uint8_t>* out) {
    if (words_.size() == i) return true;
    const std::string_view form = words_[i].text;
    if (form == "text") {
      // The rest of the line as it is, a terminal's or a script's UTF-8 sent as GBK.
      std::string_view text = line_.substr(words_[i].rest);
      while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
      *out = TextData(plat::Utf8ToGbk(text));
      return true;
    }
    if (form == "hex") {
      if (words_.size() != i + 2 || !ParseHex(words_[i + 1].text, out)) {
        Fail("hex needs one even run of hex digits");
        return false;
      }
      return true;
    }
    if (form == "version") {
      int32_t major = 0, minor = 0;
      if (words_.size() != i + 3) {
        Fail("version needs MAJOR MINOR");
        return false;
      }
      if (!Number(i + 1, INT32_MIN, INT32_MAX, &major, "major") ||
          !Number(i + 2, INT32_MIN, INT32_MAX, &minor, "minor")) {
        return false;
      }
      *out = VersionData(major, minor);
      return true;
    }
    if (form == "words") {
      std::vector<int32_t> words;
      for (size_t w = i + 1; w < words_.size(); ++w) {
        int32_t value = 0;
        if (!Number(w, INT32_MIN, INT32_MAX, &value, "word")) return false;
        words.push_back(value);
      }
      if (words.empty()) {
        Fail("words needs at least one N");
        return false;
      }
      *out = WordsData(words);
      return true;
    }
    Fail("unknown data " + std::string(form) + " (hex, text, version or words)");
    return false;
  }

  std::string_view line_;
  std::vector<Word> words_;
  std::string* error_;
};

}  // namespace

// error must point to a string, as a failure writes through it unchecked; success leaves it
// untouched. The parser holds views into line, so line must stay valid during the call.
std::optional<ControlCommand> ParseControlLine(std::string_view line, std::string* error) {
  return LineParser(line, error).Parse();
}

std::vector<uint8_t> VersionData(int32_t major, int32_t minor) {
  VersionReply version{};
  version.major = major;
  version.minor = minor;
  // The span looks into the local record, so the return copies its bytes into the vector before
  // the record goes away.
  const std::span<const uint8_t> bytes = BytesOf(version);
  return {bytes.begin(), bytes.end()};
}

std::vector<uint8_t> TextData(std::string_view gbk) {
  std::vector<uint8_t> data(gbk.begin(), gbk.end());
  data.push_back(0);
  return data;
}

std::vector<uint8_t> WordsData(const std::vector<int32_t>& words) {
  std::vector<uint8_t> data(words.size() * 4);
  // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
  if (!words.empty()) std::memcpy(data.data(), words.data(), data.size());
  return data;
}

}  // namespace vemo_server
