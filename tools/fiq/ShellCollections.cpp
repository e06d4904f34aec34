// Shell commands for the selection (a collection): select, unselect, selection, backup,
// restore, load-selection.
#include <cstring>
#include <new>
#include <string>

#include "FIHolders.h"
#include "FileText.h"
#include "NodeText.h"
#include "MatchList.h"
#include "PathQuery.h"
#include "SelectionBook.h"

namespace fiq {
namespace {

using CollectionIteratorPtr = FI::CollectionIteratorPtr;

// A null from CreateIterator is treated as running out of memory and thrown as std::bad_alloc, so
// every caller can dereference the result without a check.
CollectionIteratorPtr IteratorOn(FICollection& collection) {
  CollectionIteratorPtr iterator(collection.CreateIterator());
  if (!iterator) throw std::bad_alloc();
  return iterator;
}

// Calls visit with every match of the path in word (or with the current node when the line
// has no such word). False when the path fails; it has printed why.
template <class Visit>
bool ForEachMatch(Shell& shell, const ShellLine& line, std::size_t word, Visit visit) {
  // With no word at that index the current node is visited once, through a clone of the position,
  // so visit never works on the shell's own iterator.
  if (word >= line.Count()) {
    IteratorPtr here = CloneOf(shell.Here());
    if (!here) throw std::bad_alloc();
    visit(*here);
    return true;
  }
  ShellTarget target = shell.Resolve(line.Raw(word));
  if (!target.at) return false;
  // A path that ends in an argument, such as Pump(name), is refused, because every caller works on
  // nodes.
  if (!target.argument.IsNull()) return shell.Fail(line.Raw(word) + " names an attribute");
  // Every node the path selects; a path through an alias selects from the node it resolves to.
  shell.VisitMatches(target, [&](FIIterator& at) {
    visit(at);
    // The visitor always answers true, so the walk is never cut short by it.
    return true;
  });
  return true;
}

// The command's result is whatever book.Change returns; the lambda hands it false only when the
// path failed.
bool Select(Shell& shell, SelectionBook& book, const ShellLine& line) {
  if (line.Count() > 2) return shell.Fail("usage: select [PATH]");
  return book.Change([&] {
    FICollection& collection = book.Collection();
    std::string text;
    const bool found = ForEachMatch(shell, line, 1, [&](FIIterator& at) {
      // A fresh iterator for each match is placed past the last element so that Insert appends.
      // Comparing the count before and after tells whether the node was taken: 3 before and 4
      // after prints "selected", 3 and 3 means it was already there.
      CollectionIteratorPtr end = IteratorOn(collection);
      end->Last();
      end->Next();  // past the end: inserting before it appends
      const int before = collection.GetCount();
      end->Insert(&at, 1);
      text += (collection.GetCount() > before ? "selected " : "already in the selection: ") +
              PathOf(at) + "\n";
    });
    // The lines for all matches are gathered first and printed in one call.
    shell.Print(text);
    return found;
  });
}

bool Unselect(Shell& shell, SelectionBook& book, const ShellLine& line) {
  if (line.Count() > 2) return shell.Fail("usage: unselect [PATH]");
  // This check comes before book.Change, so unselect on an absent selection fails without entering
  // the book.
  if (!book.Exists()) return shell.Fail("the selection is empty");
  return book.Change([&] {
    FICollection& collection = book.Collection();
    std::string text;
    bool removed = false;
    const bool found = ForEachMatch(shell, line, 1, [&](FIIterator& at) {
      // Remove answers whether the node was in the collection; matches that were not selected are
      // passed over without a line.
      if (collection.Remove(&at)) {
        text += "unselected " + PathOf(at) + "\n";
        removed = true;
      }
    });
    shell.Print(text);
    // A path that matched but took nothing out is a failure; a path that failed has already
    // printed why and gives false through found.
    if (found && !removed) return shell.Fail("nothing of that is selected");
    return found;
  });
}

// One line per selected element: its position in the list and its node's path, or a note
// when the node was not found again.
std::string Listing(FICollection& collection) {
  std::string text;
  CollectionIteratorPtr element = IteratorOn(collection);
  int index = 0;
  // First and Next both answer whether an element is there, so an empty collection gives empty
  // text, which Selection turns into its note; lines read like "0  /A/B".
  for (bool more = element->First(); more; more = element->Next(), ++index) {
    // A null iterator means the element's node could not be looked up in the model again, and the
    // line says so instead of giving a path.
    IteratorPtr at(element->CreateIterator());
    text += std::to_string(index) + "  " + (at ? PathOf(*at) : "(its node was not found again)") +
            "\n";
  }
  return text;
}

bool Selection(Shell& shell, SelectionBook& book, const ShellLine& line) {
  // The keyword is compared with the raw word, so a quoted "clear" is not the keyword and falls to
  // the usage message.
  const bool clear = line.Count() == 2 && line.Raw(1) == "clear";
  if (line.Count() > 2 || (line.Count() == 2 && !clear)) {
    return shell.Fail("usage: selection [clear]");
  }
  return book.Change([&] {
    FICollection& collection = book.Collection();
    if (clear) {
      collection.Clear();
      return true;
    }
    const std::string text = Listing(collection);
    shell.Print(text.empty() ? std::string("the selection is empty\n") : text);
    return true;
  });
}

// Takes nothing and keeps the name of the document element: a read with it alone tells why a
// reader of one kind of document refused a text.
class DocumentElementName : public ElementHandler {
 public:
  explicit DocumentElementName(std::string& name) : name_(name) {}
  bool HandleElement(const char* name, const SAXAttributes&, const SAXLocator&) override {
    // Only the first name is kept: later calls find name_ no longer empty. Answering false takes
    // nothing from the element.
    if (name_.empty()) name_ = name;
    return false;
  }

 private:
  std::string& name_;
};

// What was wrong with file's text when a reader of `kind` documents (document element
// `element`) answered status.
std::string WhyNotRead(const std::string& file, const std::string& text, int status,
                       const std::string& kind, const std::string& element) {
  std::string found;
  // A second parse of the same text, made only to learn the document element and the parser's
  // error message and line.
  SAXContentHandlerImpl reader(new TopHandler(new DocumentElementName(found)));
  // strlen of c_str measures the text as the readers, which are given text.c_str(), see it: up to
  // the first NUL byte.
  reader.Parse(text.c_str(), std::strlen(text.c_str()));  // as far as the readers read it
  // A document of the wrong kind is explained by the element actually found, for example
  // <Selection> where <CollectionBackup> was wanted.
  if (status == SAX_WRONG_DOCUMENT) {
    return file + " is not " + kind + ": its document element is <" + found + ">, not <" +
           element + ">";
  }
  // Otherwise the parser's own message and line are used when it has one, worded as not
  // well-formed XML for a malformed status.
  if (!reader.ErrorMessage().empty()) {
    return file + (status == SAX_MALFORMED ? " is not well-formed XML: " : " cannot be read: ") +
           reader.ErrorMessage() + " (line " + std::to_string(reader.ErrorLine()) + ")";
  }
  // With no message from the parser, only the reader's numeric status is left to report.
  return file + " could not be read as " + kind + " (reader status " + std::to_string(status) +
         ")";
}

bool Backup(Shell& shell, SelectionBook& book, const ShellLine& line) {
  if (line.Count() != 2) return shell.Fail("usage: backup FILE");
  return book.Change([&] {
    FIAttribute text;
    // The collection's backup text comes back in an attribute and is written to the file as text.
    book.Collection().Backup(text);
    std::string error;
    // A failed write returns false from inside Change, carrying the writer's message.
    if (!WriteTextFile(line.Plain(1), TextOf(text), error)) return shell.Fail(error);
    shell.Print("wrote " + line.Plain(1) + " (" +
                std::to_string(book.Collection().GetCount()) + " selected)\n");
    return true;
  });
}

bool Restore(Shell& shell, SelectionBook& book, const ShellLine& line) {
  if (line.Count() != 2) return shell.Fail("usage: restore FILE");
  std::string text;
  std::string error;
  // The file is read before Change, so a missing or unreadable file fails without touching the
  // book.
  if (!ReadTextFile(line.Plain(1), text, error)) return shell.Fail(error);
  // Restore needs the root: a clone of the position climbs until MoveToParent fails, leaving the
  // shell's own position where it was.
  IteratorPtr root = CloneOf(shell.Here());
  if (!root) throw std::bad_alloc();
  while (root->MoveToParent()) {
  }
  return book.Change([&] {
    // The whole file text is handed over; any status other than SAX_OK is explained from the same
    // text by WhyNotRead.
    const int status = book.Collection().Restore(root.get(), text.c_str());
    if (status != SAX_OK) {
      // A refused text leaves the selection as it was.
      return shell.Fail(
          WhyNotRead(line.Plain(1), text, status, "a collection backup", "CollectionBackup") +
          "; the selection is unchanged");
    }
    shell.Print("restored " + std::to_string(book.Collection().GetCount()) + " selected\n");
    return true;
  });
}

bool LoadSelection(Shell& shell, SelectionBook& book, const ShellLine& line) {
  if (line.Count() != 2) return shell.Fail("usage: load-selection FILE");
  std::string text;
  std::string error;
  if (!ReadTextFile(line.Plain(1), text, error)) return shell.Fail(error);
  return book.Change([&] {
    int status = SAX_OK;
    // Unlike restore, the document's paths are evaluated from the current node, so here is passed
    // rather than the root.
    FICollection* loaded =
        CreateFICollectionFromXelcfWithStatus(&shell.Here(), text.c_str(), &status);
    // A null collection means the document was refused; status tells why.
    if (loaded == nullptr) {
      return shell.Fail(
          WhyNotRead(line.Plain(1), text, status, "a selection document", "Selection") +
          "; the selection is unchanged");
    }
    // Replace is reached only after a successful load, so a refused document leaves the old
    // selection in place.
    book.Replace(loaded);
    shell.Print("loaded " + std::to_string(loaded->GetCount()) + " selected\n");
    return true;
  });
}

}  // namespace

void AddCollectionCommands(Shell& shell) {
  // One SelectionBook serves all six commands through WithPart; the shell keeps it as a part until
  // it ends.
  SelectionBook* book = shell.MakePart<SelectionBook>(shell.Io());
  shell.AddCommand({"select", "[PATH]", "add this node, or every match of PATH, to the selection",
                    "  The selection is a collection: it keeps its nodes by name, same-name\n"
                    "  position and key, and looks them up again after the model changed.\n",
                    WithPart(book, Select)});
  shell.AddCommand({"unselect", "[PATH]", "take this node or PATH's matches out of it", "",
                    WithPart(book, Unselect)});
  shell.AddCommand({"selection", "[clear]", "list the selection in order, or empty it", "",
                    WithPart(book, Selection)});
  shell.AddCommand({"backup", "FILE", "save the selection as backup text in FILE", "",
                    WithPart(book, Backup)});
  shell.AddCommand({"restore", "FILE", "replace the selection with FILE's backup",
                    "  Nodes are found again by name, same-named ones by key or by order. A\n"
                    "  file that is no backup leaves the selection as it was.\n",
                    WithPart(book, Restore)});
  shell.AddCommand({"load-selection", "FILE",
                    "replace the selection with a selection document's",
                    "  The document's paths (<Selection><Items><Item><Path>) are evaluated\n"
                    "  from the current node. A file that is no selection document leaves the\n"
                    "  selection as it was.\n",
                    WithPart(book, LoadSelection)});
}

}  // namespace fiq
