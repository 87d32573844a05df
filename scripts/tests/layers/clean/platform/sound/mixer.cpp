#include <SDL_mixer.h>
#include <fluidsynth.h>
