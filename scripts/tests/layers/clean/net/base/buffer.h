#pragma once
#include "platform/fs/path.h"
