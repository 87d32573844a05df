#include <benchmark/benchmark.h>  // finding
