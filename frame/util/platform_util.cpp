/*
 * Small helpers that keep no state between calls: two edit a caller's C string in place, others
 * read the machine settings, map a sum of silver to a title or turn text into a colour. The
 * installation paths build on one another, from the "ExePath" setting to its folder to the advert
 * data file beneath it. The machine id is sought from the network adapters first, then in the
 * settings, and last made at random and stored there.
 */
#include "frame/util/platform_util.h"

#include <cstdlib>
#include <cstring>

#include "net/base/ksl_util.h"
#include "platform/ini/ini.h"
#include "platform/sound/sound_resource.h"
#include "platform/sysinfo/machine_ini.h"
#include "platform/sysinfo/ethernet.h"
#include "platform/text/dbcs.h"

namespace {

constexpr const char* kSystemSection = "SYSTEM";
constexpr size_t kAddressBufferSize = 128;

}  // namespace

char* TrimSpaces(char* text) {
  if (text == nullptr) return text;
  size_t begin = 0;
  while (text[begin] == ' ') ++begin;
  size_t end = std::strlen(text);
  while (end > begin && text[end - 1] == ' ') --end;
  // The two ranges can overlap, hence memmove. For "  ab " begin is 2 and end is 4, so two bytes
  // move and the terminator lands at index 2; a text of spaces alone gives begin equal to end and
  // becomes empty.
  std::memmove(text, text + begin, end - begin);
  text[end - begin] = '\0';
  return text;
}

int SplitByBar(char* text, char** pieces, int maximum, char** rest) {
  if (rest != nullptr) *rest = nullptr;
  if (text == nullptr || maximum <= 0) return 0;
  int count = 0;
  char* start = text;
  while (true) {
    pieces[count++] = start;
    char* bar = std::strchr(start, '|');
    if (bar == nullptr) break;
    *bar = '\0';
    // "a|b|c" with a maximum of 2 gives "a" and "b", and *rest points at "c": the bar after the
    // last piece is cut as well.
    if (count == maximum) {
      if (rest != nullptr) *rest = bar + 1;
      break;
    }
    start = bar + 1;
  }
  return count;
}

void GetMachineUniqueID(char out[32], std::string_view net_root) {
  uint8_t addresses[kAddressBufferSize] = {};
  std::string text;
  if (plat::GetEthernetAddresses(addresses, sizeof addresses, net_root) > 0) {
    KslBytesToHex(addresses, sizeof addresses, text);
    text.resize(31);
  } else {
    text = plat::GetPrivateProfileString(kSystemSection, "UniqueID", "", plat::MachineIniPath());
  }
  plat::CopyField(out, 32, text);
  TrimSpaces(out);
  // Storing the new id lets a later call without adapters read the same one instead of making
  // another.
  if (out[0] == '\0' && KslMakeRandomId(out, 32)) {
    plat::WritePrivateProfileString(kSystemSection, "UniqueID", out, plat::MachineIniPath());
  }
}

std::string GetPlatformExePath() {
  char path[260];
  plat::GetPrivateProfileString(kSystemSection, "ExePath", "", path, sizeof path,
                                plat::MachineIniPath());
  return path;
}

std::string GetPlatformRootDir() {
  const std::string exe = GetPlatformExePath();
  if (exe.empty()) return "";
  return KslGetPathPart(exe, KSL_PATH_DRIVE | KSL_PATH_DIR);
}

std::string GetAdvertDomainFile() { return GetPlatformRootDir() + "Share\\advert\\domain.dat"; }

int PlaySoundResource(int id, unsigned flags) { return plat::PlaySoundResource(id, flags); }

std::string GetWealthTitle(int64_t silver) {
  static const char* const kTitles[] = {"临时工", "合同工",   "正式工",     "副主管",  "主管",
                                        "副经理", "经理",     "副总经理",   "总经理",  "副总裁",
                                        "总裁",   "董事",     "副董事长",   "董事长",  "富豪",
                                        "大富豪", "超级富豪", "超级大富豪", "世界首富"};
  if (silver < 0) return "负债";
  if (silver < 100) return "待业";
  // The bands double: title k starts at 100 << k, so 250 silver stops at k = 1 (200 to 399). The
  // bound of 18 is the last index of the table, reached from 26,214,400 up.
  int k = 0;
  while (k < 18 && silver >= (int64_t{100} << (k + 1))) ++k;
  return kTitles[k];
}

COLORREF ParseColorString(std::string_view text, COLORREF default_value) {
  if (text.empty()) return default_value;
  std::string rest(text);
  auto take = [&rest]() {
    const int value = std::atoi(rest.c_str());
    const size_t space = rest.find(' ');
    if (space != std::string::npos) {
      rest.erase(0, space + 1);
      TrimSpaces(rest.data());
      // TrimSpaces only moves the NUL, so the string's size has to be brought back in line with
      // it.
      rest.resize(std::strlen(rest.c_str()));
    }
    return static_cast<uint32_t>(value) & 0xFF;  // the low eight bits: "-1" is 255
  };
  const uint32_t red = take();
  const uint32_t green = take();
  const uint32_t blue = take();
  return red | green << 8 | blue << 16;
}

std::string IntToString(int value) { return std::to_string(value); }
