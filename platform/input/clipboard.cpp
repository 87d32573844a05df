/*
 * Moves text between GBK callers and a clipboard kept in UTF-8, choosing between SDL's clipboard
 * and a mutex-guarded local store anew at each call. The GBK getter builds on the UTF-8 getter, so
 * both read the same source.
 */
#include "platform/input/clipboard.h"

#include <SDL.h>

#include <mutex>

#include "platform/text/gbk.h"

namespace plat {
namespace {

struct LocalClipboard {
  std::mutex lock;
  std::optional<std::string> utf8;
};

LocalClipboard& Local() {
  static LocalClipboard clipboard;
  return clipboard;
}

bool HasVideo() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

}  // namespace

bool SetClipboardText(std::string_view gbk) {
  const std::string utf8 = GbkToUtf8(gbk);
  if (HasVideo()) return SDL_SetClipboardText(utf8.c_str()) == 0;
  LocalClipboard& local = Local();
  const std::lock_guard<std::mutex> guard(local.lock);
  local.utf8 = utf8;
  return true;
}

std::optional<std::string> GetClipboardUtf8() {
  if (HasVideo()) {
    if (!SDL_HasClipboardText()) return std::nullopt;
    char* text = SDL_GetClipboardText();
    if (text == nullptr) return std::nullopt;
    std::string utf8(text);
    // SDL allocated this string, so it is copied first and then released with SDL's own free.
    SDL_free(text);
    return utf8;
  }
  LocalClipboard& local = Local();
  const std::lock_guard<std::mutex> guard(local.lock);
  return local.utf8;
}

std::optional<std::string> GetClipboardText() {
  std::optional<std::string> utf8 = GetClipboardUtf8();
  // Empty text counts as none here, though GetClipboardUtf8 can return an empty string.
  if (!utf8 || utf8->empty()) return std::nullopt;
  return Utf8ToGbk(*utf8);
}

}  // namespace plat
