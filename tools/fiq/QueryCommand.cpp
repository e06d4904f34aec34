// Evaluating the command line's paths and printing each match.
#include "QueryCommand.h"

#include <vector>

#include "Handles.h"
#include "JsonOutput.h"
#include "MatchList.h"
#include "NodeText.h"
#include "PathQuery.h"
#include "XmlOutput.h"

namespace fiq {
namespace {

// Writes one match in the form the options ask for (added to the XML document when there is
// one); false when the attribute that the path's argument names is missing.
bool EmitMatch(FIIterator& at, const std::string& text, const FIAttribute& argument,
               const FiqOptions& options, XmlDocument* document, Console& console) {
  FIAttribute value;
  if (!argument.IsNull()) at.GetAttribute(argument, value);
  const bool missing = !argument.IsNull() && value.IsNull();
  if (document != nullptr) {
    document->Match(at, text, argument);
  } else if (options.dump) {
    console.Out(DumpText(at, options.listing));
  } else if (options.json) {
    console.Out(NodeJsonLine(at, argument));
  } else if (!missing) {
    const bool paste = options.pastePaths || options.all;
    console.Out((!argument.IsNull() ? TextOf(value) : paste ? PastePathOf(at) : PathOf(at)) +
                "\n");
  }
  if (missing) {
    console.Err("fiq: " + PathOf(at) + " has no attribute \"" + TextOf(argument) + "\"\n");
  }
  return !missing;
}

// Prints every match of the library's all-matches walk; false when the path is refused, selects
// nothing, or a match lacks the attribute that the argument names.
bool PrintAll(FIIterator& root, const PathQuery& query, const FiqOptions& options,
              XmlDocument* document, Console& console) {
  std::string error;
  FIAttribute argument;
  bool ok = true;
  long count = 0;
  const bool walked = ForEachPathMatch(
      root, query.Text(), error,
      [&](FIIterator& at) {
        ++count;
        ok = EmitMatch(at, query.Text(), argument, options, document, console) && ok;
        return true;
      },
      &argument);
  if (!walked) {
    console.Err("fiq: " + error + "\n");
    return false;
  }
  if (count == 0) {
    console.Err("fiq: nothing matches " + query.Text() + "\n");
    return false;
  }
  return ok;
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
    if (options.all) {
      if (!PrintAll(*root, query, options, document.get(), console)) status = kExitNoResult;
      continue;
    }
    IteratorPtr at = query.First(*root);
    if (!at) {
      console.Err("fiq: " + (query.Error().empty() ? "nothing matches " + text : query.Error()) +
                  "\n");
      status = kExitNoResult;
      continue;
    }
    if (!EmitMatch(*at, text, query.Argument(), options, document.get(), console)) {
      status = kExitNoResult;
    }
  }
  if (document) console.Out(document->Text());
  return status;
}

}  // namespace fiq
