#include "rules/deal.h"  // finding
