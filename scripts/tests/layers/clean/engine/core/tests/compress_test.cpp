#include <gmock/gmock.h>
#include <zlib.h>
#include "net/base/tests/support/test_dir.h"
