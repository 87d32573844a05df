#include "net/base/buffer.h"
#include "net/conn/link.h"  // finding
