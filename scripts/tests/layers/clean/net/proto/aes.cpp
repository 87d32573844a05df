#include "aes.h"
#include <openssl/evp.h>
#include <zlib.h>
