// fi::Selection: a collection held by one reference, with adding by position, backups to text
// or file and restores that report what they found.
#include "fi.hpp"

#include <fstream>
#include <new>
#include <sstream>
#include <utility>

#include "FICollection.h"
#include "api/BackupPaths.h"
#include "api/ModelCore.h"

namespace fi {
namespace {

// Collection iterators are deleted through their own Delete.
struct WalkDeleter {
  void operator()(FICollectionIterator* walk) const { walk->Delete(); }
};
using WalkPtr = std::unique_ptr<FICollectionIterator, WalkDeleter>;

WalkPtr Walk(FICollection& collection) {
  WalkPtr walk(collection.CreateIterator());
  // Callers never test the walk for null: a collection that gives no iterator throws here.
  if (!walk) throw std::bad_alloc();
  return walk;
}

FIIterator* Position(const Node& node) {
  // A Node that stands on no node is rejected before the collection is called; the iterator
  // returned stays owned by node.
  if (!node) throw Error("no node to select");
  return node.raw();
}

}  // namespace

// A default Selection has no model yet; add and restore take one from their node.
Selection::Selection() : collection_(CreateFICollection()) {
  if (collection_ == nullptr) throw std::bad_alloc();
}

Selection::Selection(FICollection* adopted, std::shared_ptr<detail::ModelCore> core)
    : collection_(adopted), core_(std::move(core)) {}

Selection Selection::of_children(const Node& node) {
  FICollection* made = CreateFICollectionFromChildren(Position(node));
  if (made == nullptr) throw std::bad_alloc();
  return Selection(made, node.core_);
}

Selection Selection::from_document(const Node& base, const std::string& document) {
  FICollection* made = CreateFICollectionFromXelcf(Position(base), document.c_str());
  // A null collection is read as a malformed document.
  if (made == nullptr) throw LoadError("the selection document is not well-formed");
  return Selection(made, base.core_);
}

Selection::Selection(Selection&& other) noexcept
    : collection_(std::exchange(other.collection_, nullptr)), core_(std::move(other.core_)) {}

Selection& Selection::operator=(Selection&& other) noexcept {
  if (this != &other) {
    Release();
    collection_ = std::exchange(other.collection_, nullptr);
    core_ = std::move(other.core_);
  }
  return *this;
}

Selection::~Selection() { Release(); }

void Selection::Release() noexcept {
  // The collection goes through its own Release, and a moved-from Selection skips it.
  if (collection_ != nullptr) collection_->Release();
  collection_ = nullptr;
}

std::size_t Selection::size() const {
  return collection_ != nullptr ? static_cast<std::size_t>(collection_->GetCount()) : 0;
}

bool Selection::add(const Node& node) {
  FIIterator* position = Position(node);
  // The first node added decides which model the Selection keeps alive.
  if (!core_) core_ = node.core_;
  const int before = collection_->GetCount();
  // Past the end of the list, an insertion "before" the current element appends.
  WalkPtr walk = Walk(*collection_);
  // With three elements, Last stands on the third and Next steps past it, so the insert lands
  // fourth; on an empty list Last returns false and the walk is used as created.
  if (walk->Last()) walk->Next();
  walk->Insert(position, 1);
  // An insert that leaves the count unchanged reports false.
  return collection_->GetCount() > before;
}

bool Selection::remove(const Node& node) { return collection_->Remove(Position(node)); }

bool Selection::contains(const Node& node) const { return index_of(node) >= 0; }

int Selection::index_of(const Node& node) const {
  // An empty Node gives -1 without asking the collection, so contains is false for it.
  return node ? collection_->IndexOf(node.raw()) : -1;
}

void Selection::clear() { collection_->Clear(); }

void Selection::refresh() { collection_->Refresh(); }

std::vector<Node> Selection::nodes() const {
  std::vector<Node> found;
  WalkPtr walk = Walk(*collection_);
  for (bool more = walk->First(); more; more = walk->Next()) {
    FIIterator* position = walk->CreateIterator();
    // An element whose iterator comes back null is skipped, so the vector can be shorter than
    // size().
    if (position != nullptr) found.push_back(Node(core_, position, true));
  }
  return found;
}

std::string Selection::backup() const {
  FIAttribute text;
  collection_->Backup(text);
  return detail::Text(text);
}

void Selection::backup_to(const std::string& file) const {
  // trunc overwrites any earlier backup, and checking after close catches a failed write as well
  // as a failed close.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << backup();
  out.close();
  if (!out) throw Error("cannot write the selection backup to " + file);
}

RestoreReport Selection::restore(const Node& anchor, const std::string& text) {
  RestoreReport report;
  // The model is switched to the anchor's before restoring, so the Nodes in the report keep the
  // right model alive.
  core_ = anchor.core_;
  report.status = collection_->Restore(Position(anchor), text.c_str());
  if (report.status != 0) {
    // The text is parsed a second time with a bare handler only to get the parser's line and
    // message; if the parser gives none, the message falls back to the status number.
    SAXContentHandlerImpl reader(new TopHandler(nullptr));
    reader.Parse(text);
    report.message = reader.ErrorMessage().empty()
                         ? "the backup text cannot be read (status " +
                               std::to_string(report.status) + ")"
                         : "line " + std::to_string(reader.ErrorLine()) + ": " +
                               reader.ErrorMessage();
    return report;
  }
  // recorded[index] is the path that was stored for list position index, e.g. recorded {"A",
  // "A.B", "C"} with position 1 unresolved reports "A.B" as missing.
  const std::vector<std::string> recorded = detail::BackupSelectionPaths(text);
  WalkPtr walk = Walk(*collection_);
  std::size_t index = 0;
  // index advances for found elements too, so it counts list positions, not missing ones.
  for (bool more = walk->First(); more; more = walk->Next(), ++index) {
    FIIterator* position = walk->CreateIterator();
    if (position != nullptr) {
      report.found.push_back(Node(core_, position, true));
    } else {
      report.missing.push_back(index < recorded.size() ? recorded[index] : std::string());
    }
  }
  return report;
}

RestoreReport Selection::restore_from(const Node& anchor, const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  // An unreadable file throws before the collection is touched; otherwise the whole file is read
  // and restored as text.
  if (!in) throw LoadError("cannot read the selection backup " + file);
  std::ostringstream text;
  text << in.rdbuf();
  return restore(anchor, text.str());
}

}  // namespace fi
