#include "rules/deal.h"
#include "engine/core/scene.h"  // finding
