// The settings panel's process-wide values: what its check boxes held when it was last
// confirmed, all 0 until then. The application reports the sound-effect value; the panel
// alone reads the others.
#pragma once

struct GameSetValues {
  int soundEffect = 0;
  int music = 0;  // always 0
  int rejectViewCards = 0;
  int usePeiDa = 0;
};

// The one set of the process (UI thread only).
GameSetValues& GetGameSetValues();
