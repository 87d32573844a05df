// The facade's services of the paint module: screen size and frame rate.
#include "engine/core/gamecore/game_core.h"
#include "engine/core/object/engine_object.h"

// Until the paint module has its class, the screen is the object module's view.
int CEngineObject::GetScreenWidth() {
  const RECT view = GetViewRect(nullptr);
  return view.right - view.left;
}

int CEngineObject::GetScreenHeight() {
  const RECT view = GetViewRect(nullptr);
  return view.bottom - view.top;
}

double CEngineObject::GetFrameRate(const GameCore* /*core*/) { return 0; }
