#include "platform/fs/path.h"
#include "engine/core/scene.h"  // finding
