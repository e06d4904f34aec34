// Shell commands for references: ref, refs, deref, unref.
#include <algorithm>

#include "NodeText.h"
#include "ReferenceBook.h"

namespace fiq {
namespace {

// Gives an empty string when the reference yields no iterator, so refs and a failed deref print no
// path for it rather than failing.
std::string ReferencePath(FIReference& reference) {
  IteratorPtr at(reference.CreateIterator());
  return at ? PathOf(*at) : std::string();
}

// Checks the words and the name, finds the node (PATH or the current one), makes a reference on it
// and hands the reference to the book under NAME. Nothing is added on any earlier failure.
bool Ref(Shell& shell, ReferenceBook& book, const ShellLine& line) {
  if (line.Count() != 2 && line.Count() != 3) return shell.Fail("usage: ref NAME [PATH]");
  // Checked before any lookup, so a busy shell leaves the book untouched.
  if (shell.RefuseWhileBusy()) return false;
  const std::string name = line.Plain(1);
  if (name.empty()) return shell.Fail("a reference needs a name");
  // Names are unique in the book; a second ref with a name in use fails instead of replacing the
  // first.
  if (book.Find(name) != nullptr) return shell.Fail("a reference named " + name + " exists");
  IteratorPtr at;
  if (line.Count() == 3) {
    ShellTarget target = shell.Resolve(line.Raw(2));
    // Resolve has its own outcome for a bad PATH; this command adds no message of its own and just
    // fails.
    if (!target.at) return false;
    at = std::move(target.at);
  } else {
    // With only a NAME the reference is made on the current node through a clone, so the shell's
    // own position is not handed over.
    at = CloneOf(shell.Here());
  }
  // Either way the iterator may be empty; then no reference is made and the command fails below.
  FIReference* reference = at ? at->CreateReference() : nullptr;
  if (reference == nullptr) return shell.Fail("no reference could be made here");
  // The book takes the reference from here on; tracked tells whether the host accepted the
  // registration, and an untracked one is still kept and usable.
  ReferenceBook::Held* held = book.Add(name, reference);
  shell.Print("ref " + name + " on " + PathOf(*at) +
              (held->tracked ? "\n" : " (untracked: the host takes no registration)\n"));
  return true;
}

bool Refs(Shell& shell, ReferenceBook& book, const ShellLine& line) {
  if (line.Count() != 1) return shell.Fail("usage: refs");
  // Reading a reference's path enters it, as the run's change notices do on their thread.
  if (shell.RefuseWhileBusy()) return false;
  // The name column is as wide as the longest name plus two spaces: with names "a" and "long", "a"
  // is followed by 5 spaces and "long" by 2.
  std::size_t width = 0;
  for (const auto& held : book.All()) width = std::max(width, held->name.size());
  std::string text;
  for (const auto& held : book.All()) {
    // State names are padded to a 9-character column, so the paths line up after them.
    const std::string state = ReferenceBook::StateName(held->state);
    text += held->name + std::string(width - held->name.size() + 2, ' ') + state +
            std::string(9 - state.size(), ' ') + ReferencePath(*held->reference) + "\n";
  }
  shell.Print(text);
  return true;
}

// Reads through the reference: a stale one looks its node up again first, and a node that is
// not found turns it deleted (its listeners print that as it happens).
bool Deref(Shell& shell, ReferenceBook& book, const ShellLine& line) {
  // NAME alone prints every attribute of the node; NAME ATTRIBUTE prints just that attribute's
  // value.
  if (line.Count() != 2 && line.Count() != 3) return shell.Fail("usage: deref NAME [ATTRIBUTE]");
  if (shell.RefuseWhileBusy()) return false;
  ReferenceBook::Held* held = book.Find(line.Plain(1));
  if (held == nullptr) return shell.Fail("no reference named " + line.Plain(1));
  // Taken before LookUp, which may turn the state to deleted; it tells a reference that was
  // already deleted from one whose node was not found on this read.
  const bool wasDeleted = held->state == ReferenceBook::State::kDeleted;
  std::string text;
  FIAttribute value;
  // LookUp runs the read inside the reference's lookup. The one-attribute form fills value; the
  // other form fills text with one line per attribute.
  book.LookUp(*held, [&] {
    if (line.Count() == 3) {
      held->reference->GetAttribute(FIAttribute(line.Plain(2)), value);
    } else {
      text = AttributeLines(AttributesOf(held->reference->GetEntry()));
    }
  });
  // Deleted after LookUp means the read did not reach a node, whatever the lambda left in text or
  // value.
  if (held->state == ReferenceBook::State::kDeleted) {
    return shell.Fail("ref " + held->name + ": " +
                      (wasDeleted ? "Node deleted" : "Node invalid (not found again)"));
  }
  // A read that got through leaves the reference valid, also when it was stale before.
  held->state = ReferenceBook::State::kValid;
  if (line.Count() == 3) {
    // A null value means the node has no attribute of that name; the message names the node by the
    // reference's path.
    if (value.IsNull()) {
      return shell.Fail(ReferencePath(*held->reference) + " has no attribute \"" +
                        line.Plain(2) + "\"");
    }
    // The attribute's text replaces the empty text, so the one-attribute form prints a single
    // line.
    text = TextOf(value) + "\n";
  }
  shell.Print(text);
  return true;
}

bool Unref(Shell& shell, ReferenceBook& book, const ShellLine& line) {
  if (line.Count() != 2) return shell.Fail("usage: unref NAME");
  if (shell.RefuseWhileBusy()) return false;
  // Remove reports false for an unknown name, which is the only failure after the usage and busy
  // checks.
  if (!book.Remove(line.Plain(1))) return shell.Fail("no reference named " + line.Plain(1));
  return true;
}

}  // namespace

// A single ReferenceBook is made as a shell part, and WithPart hands that same book to each of the
// four commands.
void AddReferenceCommands(Shell& shell) {
  ReferenceBook* book = shell.MakePart<ReferenceBook>(shell.Io());
  shell.AddCommand({"ref", "NAME [PATH]", "hold a reference on this node (or PATH's)",
                    "  The reference listens for its node's deletion, for changes of the node\n"
                    "  or its ancestors (which make it look its node up again by path at its\n"
                    "  next use) and for data changes; each prints a line as it arrives.\n",
                    WithPart(book, Ref)});
  shell.AddCommand({"refs", "", "list the references: state and last path", "",
                    WithPart(book, Refs)});
  shell.AddCommand({"deref", "NAME [ATTRIBUTE]", "read the node through a reference",
                    "  A stale reference looks its node up again first; when the node is not\n"
                    "  found the reference is deleted for good.\n",
                    WithPart(book, Deref)});
  shell.AddCommand({"unref", "NAME", "release a reference", "", WithPart(book, Unref)});
}

}  // namespace fiq
