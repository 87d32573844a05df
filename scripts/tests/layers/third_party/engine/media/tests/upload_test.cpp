#include <gtest/gtest.h>
#include <zlib.h>  // finding
