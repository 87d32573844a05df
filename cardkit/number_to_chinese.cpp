/*
 * Turns 0 to 20 into numerals from a digit table; 15 becomes 十 plus 五.
 */
#include "cardkit/number_to_chinese.h"

std::string NumberToChinese(int n) {
  static const char* const kDigits[] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
  if (n < 0 || n > 20) return "N";
  if (n < 10) return kDigits[n];
  if (n == 20) return "二十";
  return std::string("十") + (n == 10 ? "" : kDigits[n - 10]);
}
