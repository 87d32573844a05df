#include <gtest/gtest.h>
#include "standin/server/server.h"
#include "engine/media/upload.h"
