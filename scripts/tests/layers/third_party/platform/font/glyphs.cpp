#include <ft2build.h>
#include <SDL_ttf.h>  // finding
