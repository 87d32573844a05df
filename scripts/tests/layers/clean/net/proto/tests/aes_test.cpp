#include <gtest/gtest.h>
#include <openssl/evp.h>
#include "net/proto/aes.h"
#include "net/base/tests/support/test_dir.h"
