// Reading fiq's command line, and its help text.
#include "FiqOptions.h"

namespace fiq {
namespace {

// The value of an option written "--name=value" or "--name value"; false when it is missing.
bool OptionValue(const std::string& argument, const std::string& name, int argc,
                 const char* const* argv, int& index, std::string& value, bool& matched) {
  // Both the unmatched case and a found value return true, so callers must look at matched; false
  // only means the name was given without a value.
  matched = false;
  if (argument == name) {
    matched = true;
    // In "--mode 2" the value is the next argument, and index is moved onto it so the caller's
    // loop skips it; "--mode" as the last argument has no value.
    if (index + 1 >= argc) return false;
    value = argv[++index];
    return true;
  }
  // Comparing against name plus "=" keeps "--modes" from matching "--mode"; "--mode=" matches with
  // an empty value.
  if (argument.compare(0, name.size() + 1, name + "=") == 0) {
    matched = true;
    value = argument.substr(name.size() + 1);
    return true;
  }
  return true;
}

}  // namespace

// Names are appended, never cleared, so repeated --names add up; empty pieces are skipped, so
// "a,,b," gives a and b.
void SplitNames(const std::string& list, std::vector<std::string>& names) {
  std::size_t start = 0;
  // The loop also runs when start equals the size, after a trailing comma, where substr gives an
  // empty piece and find gives npos.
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
  // Exactly one character from 0 to 3 is accepted, so "03" and "" are rejected.
  if (mode.size() != 1 || mode[0] < '0' || mode[0] > '3') {
    error = "the listing mode must be 0, 1, 2 or 3, not '" + mode + "'";
    return false;
  }
  // Only mode is set; the names of a listing come from SplitNames when --names is read.
  listing.mode = mode[0] - '0';
  return true;
}

namespace {

// The flags that take no value, by their one-letter names.
bool* FlagOf(char letter, FiqOptions& options) {
  switch (letter) {
    case 'a':
      return &options.all;
    case 'd':
      return &options.dump;
    case 'j':
      return &options.json;
    case 'x':
      return &options.xml;
    case 's':
      return &options.shell;
    case 'e':
      return &options.stopOnError;
    case 'h':
      return &options.help;
    case 'V':
      return &options.version;
    default:
      return nullptr;
  }
}

bool* LongFlagOf(const std::string& name, FiqOptions& options) {
  // --paths comes before the table because it has no letter for FlagOf.
  if (name == "--paths") return &options.pastePaths;  // no short form
  static const struct {
    const char* name;
    char letter;
  } kFlags[] = {{"--all", 'a'},   {"--dump", 'd'},           {"--json", 'j'},
                {"--xml", 'x'},   {"--shell", 's'},          {"--stop-on-error", 'e'},
                {"--help", 'h'},  {"--version", 'V'}};
  // Each long flag maps through its letter to the same field as its short form, so -a and --all
  // set one field.
  for (const auto& flag : kFlags) {
    if (name == flag.name) return FlagOf(flag.letter, options);
  }
  return nullptr;
}

// NAME=VALUE of --var; NAME must not be empty.
bool ParseVariable(const std::string& text, FiqOptions& options, std::string& error) {
  // The first '=' splits, so "a=b=c" gives the name a and the value "b=c", and "a=" gives an empty
  // value.
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0) {
    error = "--var takes NAME=VALUE, not '" + text + "'";
    return false;
  }
  options.variables.emplace_back(text.substr(0, equals), text.substr(equals + 1));
  return true;
}

}  // namespace

bool ParseArguments(int argc, const char* const* argv, FiqOptions& options, std::string& error) {
  bool optionsEnded = false;
  std::vector<std::string> operands;
  std::string mode;
  bool modeGiven = false;
  bool namesGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // A lone "-" and anything not starting with '-' are operands, as is every argument after "--".
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      operands.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    // Long flags match only exactly, so "--all=1" falls through to the valued options and ends as
    // an unknown option.
    if (bool* flag = LongFlagOf(argument, options)) {
      *flag = true;
      continue;
    }
    // No valued option has a one-letter form, so any letter that is not a flag fails; "-az" gives
    // "unknown option '-z' in '-az'".
    if (argument[1] != '-') {
      // Short flags, alone or run together as getopt takes them (-aj is -a -j).
      for (std::size_t k = 1; k < argument.size(); ++k) {
        bool* flag = FlagOf(argument[k], options);
        if (flag == nullptr) {
          error = "unknown option '-" + argument.substr(k, 1) + "'" +
                  (argument.size() > 2 ? " in '" + argument + "'" : std::string());
          return false;
        }
        *flag = true;
      }
      continue;
    }
    // Options with a value, written "--name value" or "--name=value".
    bool matched = false;
    std::string value;
    static const char* const kValued[] = {"--mode", "--names", "--var"};
    // The names are tried in order until one matches; OptionValue may move i past the value
    // argument.
    for (int k = 0; k < 3 && !matched; ++k) {
      if (!OptionValue(argument, kValued[k], argc, argv, i, value, matched)) {
        error = std::string("option ") + kValued[k] + " needs a value";
        return false;
      }
      if (!matched) continue;
      // k is the position in kValued; a repeated --mode keeps only the last value, while repeated
      // --names and --var add up.
      if (k == 0) {
        mode = value;
        modeGiven = true;
      } else if (k == 1) {
        SplitNames(value, options.listing.names);
        namesGiven = true;
      } else if (!ParseVariable(value, options, error)) {
        return false;
      }
    }
    if (matched) continue;
    error = "unknown option '" + argument + "'";
    return false;
  }
  // With help or version, no further checks run, so "fiq -h" needs no model.
  if (options.help || options.version) return true;

  // The mode text is checked only after every argument is read, so an invalid mode earlier on the
  // line is never seen when a later --mode replaces it.
  if (modeGiven && !ParseListingMode(mode, options.listing, error)) return false;
  if ((modeGiven || namesGiven) && !options.dump) {
    error = "--mode and --names go with --dump";
    return false;
  }
  // Without --mode the mode stays 0, so "--dump --names a" fails here.
  if (namesGiven && options.listing.mode != 2 && options.listing.mode != 3) {
    error = "--names goes with --mode 2 or --mode 3";
    return false;
  }
  if (options.shell &&
      (options.all || options.pastePaths || options.dump || options.json || options.xml)) {
    error = "--shell cannot be combined with --all, --paths, --dump, --json or --xml";
    return false;
  }
  if (options.stopOnError && !options.shell) {
    error = "--stop-on-error goes with --shell";
    return false;
  }
  // The bools count as 0 or 1, so any two of the three formats exceed 1.
  if (int(options.dump) + int(options.json) + int(options.xml) > 1) {
    error = "--dump, --json and --xml cannot be combined";
    return false;
  }
  if (operands.empty()) {
    error = "no model document given";
    return false;
  }
  // The first operand is the model and the rest are paths, in the order given.
  options.model = operands.front();
  options.paths.assign(operands.begin() + 1, operands.end());
  if (options.shell && !options.paths.empty()) {
    error = "--shell takes no paths (move with cd inside the shell)";
    return false;
  }
  // Only the shell, dump and xml modes may run without paths; json or plain output needs at least
  // one.
  if (!options.shell && !options.dump && !options.xml && options.paths.empty()) {
    error = "no path given (use --dump, --xml or --shell to look at the whole model)";
    return false;
  }
  return true;
}

std::string HelpText() {
  return R"(Usage: fiq [OPTIONS] MODEL PATH...
       fiq --dump [--mode N [--names A,B]] MODEL [PATH...]
       fiq --xml MODEL [PATH...]
       fiq --shell [--stop-on-error] MODEL

Loads the model document MODEL and evaluates each PATH from its root node. For each
path fiq prints the path of the node it selects, or, when the path ends in an
argument such as (uom), the value of that attribute.

Options:
  -a, --all         print every match of the paths, in document order, as paths
                    that can be pasted back (every candidate of every step)
      --paths       print matches as paths relative to the top node that can be
                    pasted back as path arguments (the default with --all)
  -d, --dump        print the library's markup dump of each selected subtree (of
                    the root node when no PATH is given): one <Node> line per
                    node with the attributes of --mode, after a line of blanks;
                    it leaves out names and keys and is not an XML document
      --mode N      the attributes a dump lists: 0 the reserved names (id, type,
                    value, uom, spec_value, spec_uom; value and spec_value only
                    on leaves), 1 every attribute, 2 only the --names, 3 all but
                    the --names
      --names A,B   the attribute names for --mode 2 and 3
  -x, --xml         print the selected subtrees (the whole model when no PATH is
                    given) as one well-formed XML document for XML tools: names,
                    keys and every attribute, each match in a <Match> element
                    under one <Matches> root
  -j, --json        print JSON lines: path, name, key, attributes (and argument
                    and value when the path ends in an argument)
      --var NAME=VALUE
                    set the path variable NAME (read as %NAME) at the root node
                    before the paths are evaluated; repeatable
  -s, --shell       explore the model in an interactive shell (type help there);
                    with input that is not a terminal, it reads one command a line
  -e, --stop-on-error
                    the shell stops at the first command that fails (or the
                    first background run that fails), as a shell's set -e does
  -h, --help        print this help and exit
  -V, --version     print the version and exit
Short options may be run together: -aj is -a -j.

Paths: steps separated by '.', each a child name ('*' for any), an optional count
(#1 for the second match) and conditions in brackets; a final (attr) names an
attribute. Conditions compare with = != < <= > >= ([Temperature>350]); Pump#(P-102)
selects by key, [?...] tests every node its path selects, ** goes to any depth, ^ to the
parent (see docs/paths.md). Examples:
  fiq plant.xml 'Units.Reactor'              the first child Reactor of Units
  fiq plant.xml 'Units.Pump#1'               the second Pump
  fiq --all plant.xml 'Units.*(type)'        the type of every unit
  fiq plant.xml 'Streams.*[Flow(uom)=kg/s]'  the first stream with a flow in kg/s
  fiq --var u=kW plant.xml 'Units.*[Duty(uom)="%u"]'
                                             a variable in a condition
  fiq --dump --mode 1 plant.xml Streams.S1   the subtree of S1 with all attributes
  fiq --xml --all plant.xml 'Units.Pump'     both pumps as one XML document

Exit status: 0 success; 1 a path that does not parse or selects nothing (or a
missing attribute), or in the shell a command or background run that failed;
2 a usage error, a model document that cannot be loaded or output that cannot be
written.

The guide (docs/fiq.md, and the manual page fiq(1)) describes every option and
shell command; docs/paths.md the path notation, docs/model-format.md the model
document.
)";
}

// FIQ_VERSION has to be defined as a string literal when this is compiled.
std::string VersionText() { return std::string("fiq ") + FIQ_VERSION + "\n"; }

}  // namespace fiq
