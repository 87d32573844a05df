#pragma once
#include "net/base/buffer.h"
