#include "../../engine/core/scene.h"  // finding
