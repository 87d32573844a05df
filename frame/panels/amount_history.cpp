/*
 * Keeps a short list of amounts in one ini value, parsed into numbers on loading and joined into
 * text on saving. AddToAmountHistory changes only the vector, so the caller has to save it
 * afterwards.
 */
#include "frame/panels/amount_history.h"

#include <algorithm>

#include "frame/panels/input_widgets.h"
#include "frame/util/platform_util.h"
#include "platform/ini/ini.h"

namespace {

constexpr size_t kValueBytes = 1024;

}  // namespace

std::vector<int> ParseAmountHistory(std::string_view value) {
  std::vector<int> amounts;
  if (value.empty()) return amounts;
  // SplitByBar takes a mutable char pointer, so it works on a copy, cut to 1023 bytes.
  std::string text(value.substr(0, kValueBytes - 1));
  char* pieces[kAmountHistoryFields];
  char* rest = nullptr;
  const int count = SplitByBar(text.data(), pieces, kAmountHistoryFields, &rest);
  for (int i = 0; i < count; ++i) {
    const int amount = ParseLeadingNumber(pieces[i]);
    if (amount > 0) amounts.push_back(amount);
  }
  return amounts;
}

std::string FormatAmountHistory(const std::vector<int>& amounts) {
  std::string text;
  for (const int amount : amounts) text += std::to_string(amount) + "|";
  return text;
}

// A full list of 1 to 6 given 7 becomes 2 to 7; given 3 it keeps its order.
bool AddToAmountHistory(std::vector<int>& amounts, int amount) {
  if (std::find(amounts.begin(), amounts.end(), amount) != amounts.end()) return false;
  while (amounts.size() >= kAmountHistoryKept) amounts.erase(amounts.begin());
  // The loop has left at most five entries, even when a longer list was loaded.
  amounts.push_back(amount);
  return true;
}

std::vector<int> LoadAmountHistory(const std::string& ini_path, const char* key) {
  char value[kValueBytes];
  plat::GetPrivateProfileString(kAmountHistorySection, key, "", value, sizeof value, ini_path);
  return ParseAmountHistory(value);
}

void SaveAmountHistory(const std::string& ini_path, const char* key,
                       const std::vector<int>& amounts) {
  plat::WritePrivateProfileString(kAmountHistorySection, key, FormatAmountHistory(amounts),
                                  ini_path);
}
