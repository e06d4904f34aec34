// Reading fiq's command line, and its help text.
#include "FiqOptions.h"

namespace fiq {
namespace {

// The value of an option written "--name=value" or "--name value"; false when it is missing.
bool OptionValue(const std::string& argument, const std::string& name, int argc,
                 const char* const* argv, int& index, std::string& value, bool& matched) {
  matched = false;
  if (argument == name) {
    matched = true;
    if (index + 1 >= argc) return false;
    value = argv[++index];
    return true;
  }
  if (argument.compare(0, name.size() + 1, name + "=") == 0) {
    matched = true;
    value = argument.substr(name.size() + 1);
    return true;
  }
  return true;
}

}  // namespace

void SplitNames(const std::string& list, std::vector<std::string>& names) {
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t comma = list.find(',', start);
    const std::string name =
        list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!name.empty()) names.push_back(name);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

bool ParseListingMode(const std::string& mode, ListingMode& listing, std::string& error) {
  if (mode.size() != 1 || mode[0] < '0' || mode[0] > '3') {
    error = "the listing mode must be 0, 1, 2 or 3, not '" + mode + "'";
    return false;
  }
  listing.mode = mode[0] - '0';
  return true;
}

bool ParseArguments(int argc, const char* const* argv, FiqOptions& options, std::string& error) {
  bool optionsEnded = false;
  std::vector<std::string> operands;
  std::string mode;
  bool modeGiven = false;
  bool namesGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      operands.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--all" || argument == "-a") {
      options.all = true;
    } else if (argument == "--paths") {
      options.pastePaths = true;
    } else if (argument == "--dump" || argument == "-d") {
      options.dump = true;
    } else if (argument == "--json" || argument == "-j") {
      options.json = true;
    } else if (argument == "--shell" || argument == "-s") {
      options.shell = true;
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--version" || argument == "-V") {
      options.version = true;
    } else {
      bool matched = false;
      std::string value;
      if (!OptionValue(argument, "--mode", argc, argv, i, value, matched)) {
        error = "option --mode needs a value";
        return false;
      }
      if (matched) {
        mode = value;
        modeGiven = true;
        continue;
      }
      if (!OptionValue(argument, "--names", argc, argv, i, value, matched)) {
        error = "option --names needs a value";
        return false;
      }
      if (matched) {
        SplitNames(value, options.listing.names);
        namesGiven = true;
        continue;
      }
      error = "unknown option '" + argument + "'";
      return false;
    }
  }
  if (options.help || options.version) return true;

  if (modeGiven && !ParseListingMode(mode, options.listing, error)) return false;
  if ((modeGiven || namesGiven) && !options.dump) {
    error = "--mode and --names go with --dump";
    return false;
  }
  if (namesGiven && options.listing.mode != 2 && options.listing.mode != 3) {
    error = "--names goes with --mode 2 or --mode 3";
    return false;
  }
  if (options.shell && (options.all || options.pastePaths || options.dump || options.json)) {
    error = "--shell cannot be combined with --all, --paths, --dump or --json";
    return false;
  }
  if (options.dump && options.json) {
    error = "--dump and --json cannot be combined";
    return false;
  }
  if (operands.empty()) {
    error = "no model document given";
    return false;
  }
  options.model = operands.front();
  options.paths.assign(operands.begin() + 1, operands.end());
  if (options.shell && !options.paths.empty()) {
    error = "--shell takes no paths (move with cd inside the shell)";
    return false;
  }
  if (!options.shell && !options.dump && options.paths.empty()) {
    error = "no path given (use --dump or --shell to look at the whole model)";
    return false;
  }
  return true;
}

std::string HelpText() {
  return R"(Usage: fiq [OPTIONS] MODEL PATH...
       fiq --dump [--mode N [--names A,B]] MODEL [PATH...]
       fiq --shell MODEL

Loads the model document MODEL and evaluates each PATH from its root node. For each
path fiq prints the path of the node it selects, or, when the path ends in an
argument such as (uom), the value of that attribute.

Options:
  -a, --all         print every match of the paths, in document order, as paths
                    that can be pasted back (every candidate of every step)
      --paths       print matches as paths relative to the top node that can be
                    pasted back as path arguments (the default with --all)
  -d, --dump        print the markup dump of each selected subtree (of the root
                    node when no PATH is given)
      --mode N      the attributes a dump lists: 0 the reserved names (id, type,
                    value, uom, spec_value, spec_uom; value and spec_value only
                    on leaves), 1 every attribute, 2 only the --names, 3 all but
                    the --names
      --names A,B   the attribute names for --mode 2 and 3
  -j, --json        print JSON lines: path, name, key, attributes (and argument
                    and value when the path ends in an argument)
  -s, --shell       explore the model in an interactive shell (type help there);
                    with input that is not a terminal, it reads one command a line
  -h, --help        print this help and exit
  -V, --version     print the version and exit

Paths: steps separated by '.', each a child name ('*' for any), an optional count
(#1 for the second match) and conditions in brackets; a final (attr) names an
attribute. Conditions compare with = != < <= > >= ([Temperature>350]); Pump#(P-102)
selects by key, [?...] tests every node its path selects, ** goes to any depth, ^ to the
parent (see docs/paths.md). Examples:
  fiq plant.xml 'Units.Reactor'              the first child Reactor of Units
  fiq plant.xml 'Units.Pump#1'               the second Pump
  fiq --all plant.xml 'Units.*(type)'        the type of every unit
  fiq plant.xml 'Streams.*[Flow(uom)=kg/s]'  the first stream with a flow in kg/s
  fiq --dump --mode 1 plant.xml Streams.S1   the subtree of S1 with all attributes

Exit status: 0 success, 1 a path that does not parse or selects nothing (or a
missing attribute, or a failed shell command), 2 a usage error, a model document
that cannot be loaded or output that cannot be written.
)";
}

std::string VersionText() { return std::string("fiq ") + FIQ_VERSION + "\n"; }

}  // namespace fiq
