// Finding the host's own node object for an iterator position, so that changes go through the
// host's model interface (which sends the notifications) rather than around it.
#pragma once

#include <string>

#include "FI.h"
#include "FIHost.h"

namespace fiq {

/// The host node the iterator stands on (borrowed from the model), found by the model path of
/// its position: each level's name with its rank among the same-named siblings before it.
/// Null, with the reason in error, when the host cannot address it (a name holding a full
/// stop, which the model's paths use as separator) or the model does not find it.
FI::Entry* HostNodeAt(FIHost::Model& model, FIIterator& at, std::string& error);

}  // namespace fiq
