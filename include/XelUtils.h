// The utility library: values, host model interfaces, messages, SAX handlers, debug output.
#pragma once

#include "xel/FIAttribute.h"
#include "xel/FIMessages.h"
#include "xel/FIModel.h"
#include "xel/FINamesakes.h"
#include "xel/XelDebug.h"
#include "xel/XelSax.h"
