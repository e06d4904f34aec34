// Writes a model back as a model document.
#pragma once

#include <string>

namespace FIHost::detail {

class HostNode;

/// The document of root's tree: <Model> with its attributes, keys, aliases, then <Node> and
/// <Link> children in order. Attribute values are escaped so the document reads back the same.
/// solverElement (a <Solver> element's text, or empty) is written first inside <Model>.
/// Needs the model lock.
std::string WriteModelLocked(const HostNode* root, const std::string& solverElement);

}  // namespace FIHost::detail
