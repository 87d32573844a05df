// Ini reader and editor on arbitrary bytes: no crash, and an edit reads back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ini/ini_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  plat::IniDocument doc = plat::IniDocument::Parse(text);
  (void)doc.Get("GAMESET", "Sound");
  (void)doc.Get("", "");
  (void)doc.GetInt("NET", "Port", 7);
  doc.Set("Fuzz", "Key", "value");
  plat::IniDocument again = plat::IniDocument::Parse(doc.Serialize());
  if (again.Get("fuzz", "key") != std::string("value")) std::abort();
  again.RemoveKey("NET", "Port");
  again.RemoveSection("GameSet");
  (void)again.Serialize();
  return 0;
}
