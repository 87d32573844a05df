#include <openssl/evp.h>  // finding
