#include <litehtml/litehtml.h>
#include <gumbo.h>
