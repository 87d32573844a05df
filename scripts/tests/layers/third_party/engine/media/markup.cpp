#include <gumbo.h>  // finding
