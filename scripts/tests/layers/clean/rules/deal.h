#pragma once
#include "net/base/buffer.h"
#include "platform/fs/path.h"
