#pragma once
#include "net/conn/listener.h"
#include "platform/time/clock.h"
