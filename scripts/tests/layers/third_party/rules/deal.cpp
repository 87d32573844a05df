#include <vector>
#include <SDL.h>   // finding
#include "zlib.h"  // finding
