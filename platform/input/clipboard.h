// The system clipboard as GBK text. With SDL's video running the text goes through SDL's
// clipboard as UTF-8; without it (tests, the null backend) a process-wide store holds the
// same UTF-8 bytes, so a copy reads back as another program would see it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plat {

// False when the clipboard could not take the text.
bool SetClipboardText(std::string_view gbk);
// The clipboard's text in GBK; nothing when it holds no text.
std::optional<std::string> GetClipboardText();
// The clipboard's raw UTF-8 bytes; nothing when it holds no text.
std::optional<std::string> GetClipboardUtf8();

}  // namespace plat
