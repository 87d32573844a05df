// std::chrono durations and clocks for code built with -fexec-charset=GBK.
// libstdc++'s full <chrono> holds a "\u00b5s" literal (C++20 duration output) that GBK
// cannot encode, so g++ refuses the header under that flag; the core header has all the
// clocks and durations the project uses.
#pragma once

#include <version>  // defines __GLIBCXX__, also when this is the first header included

#if defined(__GLIBCXX__) && !defined(__clang__)
#include <bits/chrono.h>
#else
#include <chrono>
#endif
