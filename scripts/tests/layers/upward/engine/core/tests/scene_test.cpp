#include "engine/core/scene.h"
#include "frame/panel.h"  // finding
