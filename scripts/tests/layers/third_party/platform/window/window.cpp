#include <SDL.h>
#include <gtest/gtest.h>  // finding
