#include "net/conn/listener.h"
#include "rules/deal.h"             // finding
#include "standin/server/server.h"  // finding
