#include <litehtml/url.h>  // finding
