// Everything a client of the library includes: one header per subsystem.
#pragma once

#include "XelUtils.h"
#include "FIFoundation.h"
#include "FIPath.h"
#include "FIIterator.h"
#include "FIMatches.h"
#include "FICollection.h"
#include "FIReference.h"
#include "FISolver.h"
