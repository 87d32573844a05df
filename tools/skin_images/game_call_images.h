// The pass texts of the call phase, shown at a chair's board: "文字_不叫" before any call,
// "文字_不反" once a call stands; bold gold characters ringed in dark brown on nothing.
#pragma once

#include <vector>

#include "tools/skin_images/skin_images.h"

// Of the package "common".
std::vector<SkinImage> DrawGameCallImages();
