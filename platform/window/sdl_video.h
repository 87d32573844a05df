// SDL's video and events, started by whatever needs them (a window, the display query) on the
// UI thread. Once started they stay up to the end of the process: stopping them unloads the
// display libraries SDL loaded (X11 and its extensions), which the next user would load again,
// and which leak-checking could then no longer name.
#pragma once

namespace plat {

// One more user; false, with SDL's reason in SDL_GetError, when the video does not start.
bool StartSdlVideo();
// Ends a successful StartSdlVideo.
void StopSdlVideo();

}  // namespace plat
