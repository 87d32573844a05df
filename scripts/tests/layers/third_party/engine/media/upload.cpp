#include <curl/curl.h>  // finding
#include <gumbo.h>  // finding
