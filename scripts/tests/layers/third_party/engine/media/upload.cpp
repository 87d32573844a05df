#include <curl/curl.h>  // finding
