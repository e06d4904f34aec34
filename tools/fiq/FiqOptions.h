// fiq's command line: the options, the model and the paths, and the help text.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace fiq {

/// Exit codes: success, no result (a path that does not parse or selects nothing, a failed
/// shell command), usage or input error (bad options, a model that cannot be loaded, output
/// that cannot be written).
enum ExitCode : int { kExitOk = 0, kExitNoResult = 1, kExitUsage = 2 };

/// Which attributes the dumps list (the library's listing modes).
struct ListingMode {
  int mode = 0;                    ///< 0 reserved names, 1 all, 2 only names, 3 all but names
  std::vector<std::string> names;  ///< the names of modes 2 and 3
};

struct FiqOptions {
  std::string model;               ///< the model document
  std::vector<std::string> paths;  ///< the path expressions
  bool all = false;                ///< every match, from the library's all-matches walk
  bool pastePaths = false;         ///< print paths that can be pasted back as path arguments
  bool dump = false;               ///< markup dumps of the subtrees
  bool json = false;               ///< JSON lines
  bool xml = false;                ///< one XML document of the selected subtrees
  bool shell = false;              ///< the interactive shell
  bool stopOnError = false;        ///< the shell stops at the first failure
  /// Path variables set at the starting node (--var NAME=VALUE), in order.
  std::vector<std::pair<std::string, std::string>> variables;
  bool help = false;
  bool version = false;
  ListingMode listing;
};

/// Reads argv. False with a message in error on a usage error.
bool ParseArguments(int argc, const char* const* argv, FiqOptions& options, std::string& error);

/// Reads a listing mode number (0-3) and a comma-separated list of names into listing.
/// False with a message in error when the mode is not one of them.
bool ParseListingMode(const std::string& mode, ListingMode& listing, std::string& error);
void SplitNames(const std::string& list, std::vector<std::string>& names);

/// The text of --help.
std::string HelpText();
/// The text of --version.
std::string VersionText();

}  // namespace fiq
