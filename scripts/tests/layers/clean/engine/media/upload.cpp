#include "net/proto/aes.h"
#include "rules/deal.h"
