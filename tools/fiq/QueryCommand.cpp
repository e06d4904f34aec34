// Evaluating the command line's paths and printing each match.
#include "QueryCommand.h"

#include <vector>

#include "Handles.h"
#include "JsonOutput.h"
#include "NodeText.h"
#include "PathQuery.h"
#include "XmlOutput.h"

namespace fiq {
namespace {

// Prints one match in the form the options ask for; false when the attribute that the path's
// argument names is missing.
bool PrintMatch(FIIterator& at, const PathQuery& query, const FiqOptions& options,
                Console& console) {
  const FIAttribute& argument = query.Argument();
  FIAttribute value;
  if (!argument.IsNull()) at.GetAttribute(argument, value);
  const bool missing = !argument.IsNull() && value.IsNull();
  if (options.dump) {
    console.Out(DumpText(at, options.listing));
  } else if (options.json) {
    console.Out(NodeJsonLine(at, argument));
  } else if (!missing) {
    console.Out((argument.IsNull() ? PathOf(at) : TextOf(value)) + "\n");
  }
  if (missing) {
    console.Err("fiq: " + PathOf(at) + " has no attribute \"" + TextOf(argument) + "\"\n");
  }
  return !missing;
}

}  // namespace

std::string DumpText(FIIterator& at, const ListingMode& listing) {
  std::vector<FIAttribute> names(listing.names.begin(), listing.names.end());
  FIAttribute out;
  at.DumpTree(out, listing.mode, static_cast<int>(names.size()),
              names.empty() ? nullptr : names.data());
  return TextOf(out);
}

int RunQueries(FIHost::Model& model, const FiqOptions& options, Console& console,
               const std::string& outputEncoding) {
  IteratorPtr root(CreateBaseFIIterator(model.Root(), false));
  if (!root) {
    console.Err("fiq: out of memory\n");
    return kExitUsage;
  }
  for (const auto& variable : options.variables) {
    root->SetVariable(variable.first.c_str(), variable.second.c_str());
  }
  std::unique_ptr<XmlDocument> document;
  if (options.xml) document = std::make_unique<XmlDocument>(outputEncoding, NameOf(*root));
  std::vector<std::string> paths = options.paths;
  if (paths.empty()) paths.emplace_back();  // --dump or --xml alone: the root node's subtree
  int status = kExitOk;
  for (const std::string& text : paths) {
    PathQuery query(text);
    if (!query.Parsed()) {
      console.Err("fiq: " + query.Error() + "\n");
      status = kExitNoResult;
      continue;
    }
    IteratorPtr at = query.First(*root);
    if (!at) {
      console.Err("fiq: nothing matches " + text + "\n");
      status = kExitNoResult;
      continue;
    }
    do {
      if (document) {
        document->Match(*at, text, query.Argument());
        if (!query.Argument().IsNull()) {
          FIAttribute value;
          if (at->GetAttribute(query.Argument(), value).IsNull()) {
            console.Err("fiq: " + PathOf(*at) + " has no attribute \"" +
                        TextOf(query.Argument()) + "\"\n");
            status = kExitNoResult;
          }
        }
      } else if (!PrintMatch(*at, query, options, console)) {
        status = kExitNoResult;
      }
    } while (options.all && query.Next(*at));
  }
  if (document) console.Out(document->Text());
  return status;
}

}  // namespace fiq
