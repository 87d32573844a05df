// The amounts last transferred in each direction, kept in the game's ini file as decimal
// texts each followed by "|", oldest first ("500|1000|").
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kAmountHistorySection = "DEPOSIT";
inline constexpr int kAmountHistoryKept = 6;
inline constexpr int kAmountHistoryFields = 100;  // at most this many fields are read

// The stored value's amounts: fields whose leading number is 0 (or not positive) are skipped.
std::vector<int> ParseAmountHistory(std::string_view value);
std::string FormatAmountHistory(const std::vector<int>& amounts);
// A new amount goes last, the oldest leaving beyond six; false (nothing changes) when it is
// already there.
bool AddToAmountHistory(std::vector<int>& amounts, int amount);

std::vector<int> LoadAmountHistory(const std::string& ini_path, const char* key);
void SaveAmountHistory(const std::string& ini_path, const char* key,
                       const std::vector<int>& amounts);
