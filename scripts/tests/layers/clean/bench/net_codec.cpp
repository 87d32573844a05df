#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <pixman.h>
#include <SDL_ttf.h>
#include "engine/media/upload.h"
