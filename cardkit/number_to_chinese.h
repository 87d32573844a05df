// Small numbers in Chinese numerals, as the round headers write them.
#pragma once

#include <string>

// "零" .. "二十" for 0 .. 20; any other value gives "N".
std::string NumberToChinese(int n);
