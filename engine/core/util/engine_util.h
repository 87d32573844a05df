// Engine utilities: the run log and the daily game log, file access, path parts, small
// text tasks, tag-argument values and duration texts. Texts and paths are GBK; paths may
// use '\\' or '/'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// ---- Logs --------------------------------------------------------------------------------

inline constexpr const char* kRunLogName = "GameRun.log";
inline constexpr size_t kEngineLogTextMax = 1023;

// "GameRun.log" emptied, then the line "GameCore Start".
void StartRunLog();
// One line appended to "GameRun.log" / the day's "Game%d%02d%02d.log"; text cut to 1023 bytes.
void WriteRunLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void WriteGameLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// File name of today's game log, e.g. "Game20140509.log".
std::string GameLogFileName();

// ---- Message boxes before a window exists --------------------------------------------------

// Shows a text with a caption. The default writes it to the day's game log and to standard
// error; the host window replaces it with its own box.
using MessageBoxHook = std::function<void(const std::string& text, const std::string& caption)>;
// Installs a hook (an empty one restores the default); returns the previous one.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);
void ShowMessageBox(const std::string& text, const std::string& caption);

// "<what> 由于以下错误而失败: <system text of errno>", captioned "错误".
void ShowLastSystemError(const char* what);

// ---- Files and paths ---------------------------------------------------------------------

const std::string& GetExeDir();
std::string GetExePath(std::string_view relative_name);

// The whole file with one zero byte after its data, or nullptr (the failure is logged).
std::unique_ptr<char[]> LoadFileData(std::string_view path, size_t* out_length);
// 1 when the file was created (or emptied) and every byte written, else 0.
int SaveFileData(std::string_view path, const void* data, size_t length);

bool IsFileExist(std::string_view path);
bool IsFileInExeDir(std::string_view relative_name);
// 1 when every folder of the path exists at the end (created when create is set). The first
// level (normally the drive, or "" before a leading '/') is never tested or created.
int BuildDirectory(std::string_view path, bool create);

// Lower-cases ASCII capitals; a byte of 0x80 or above and the byte after it stay unchanged.
void LowerCaseAscii(char* text);
void LowerCaseAscii(std::string& text);

std::string GetFileExtLower(std::string_view path);      // ".png"
std::string GetFileTitle(std::string_view path);         // "Pic"
std::string GetFileNameLowerExt(std::string_view path);  // "Pic.png"

// ---- Text --------------------------------------------------------------------------------

// Decimal value read as atoi does (leading blanks, sign, digits; clamped to the int range).
int StrToInt(std::string_view text);
// The text between the first and the last double quote; unchanged with fewer than two.
std::string ExtractQuotedText(std::string_view text);
// "mm:ss" up to one hour inclusive, else "hh:mm:ss".
std::string FormatDurationMs(uint32_t ms);

// One argument of an engine markup tag.
class TagValue {
 public:
  static constexpr uint8_t kTypeText = 5;

  TagValue() = default;
  explicit TagValue(std::string text, uint8_t type = kTypeText, uint8_t flag = 0)
      : text_(std::move(text)), type_(type), flag_(flag) {}

  std::string GetText() const { return text_; }
  uint8_t GetType() const { return type_; }
  uint8_t GetFlag() const { return flag_; }
  int ToInt() const;
  // 1 for "TRUE", 0 for "FALSE" (exact case), otherwise ToInt().
  int ToBool() const;

 private:
  std::string text_;
  uint8_t type_ = kTypeText;
  uint8_t flag_ = 0;
};

// Items between commas appended to the list; an empty text adds nothing and a trailing
// comma adds no empty item. Returns the list's element count afterwards (0 for an empty text).
int SplitByComma(std::string_view text, std::vector<std::string>& list);
int SplitTagValues(std::string_view text, std::vector<TagValue>& list);
