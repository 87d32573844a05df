#include "net/proto/framer.h"  // finding
