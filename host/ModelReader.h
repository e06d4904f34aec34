// Reads model documents (<Model>) and node fragments (<Node>) into detached trees of nodes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "HostNode.h"

namespace FIHost::detail {

struct SolverSetup;

/// What a read produced: the top node (null on failure) and the number of links in its tree,
/// or a message that starts with "line N: ".
struct ReadResult {
  FI::ObjectPtr<HostNode> top;
  std::size_t links = 0;
  std::string error;
};

/// A whole model document. Its <Solver> element goes to the solver's reader, which fills
/// setup. Link targets are found from the root being read; a named link whose target is not
/// read yet is found once the whole document is (Save writes links to nodes that come later).
ReadResult ReadModelDocument(const std::string& xml, ModelCore* core,
                             std::shared_ptr<SolverSetup>& setup);

/// A <Node> fragment for core's model. Link targets are found from the model's root.
ReadResult ReadNodeFragment(const std::string& xml, ModelCore* core);

}  // namespace FIHost::detail
