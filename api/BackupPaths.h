// The recorded paths of a backup text's selected elements, in the order a restore lists them.
#pragma once

#include <string>
#include <vector>

namespace fi::detail {

/// The path ("Plant.Units.Pump") of each element the backup selects, in selection-list order;
/// empty when the text does not parse.
std::vector<std::string> BackupSelectionPaths(const std::string& text);

}  // namespace fi::detail
