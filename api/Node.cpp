// fi::Node: a position over an FIIterator, its text views, attributes, moves and variables.
#include "fi.hpp"

#include <new>

#include "FIIterator.h"
#include "FIPath.h"
#include "api/ModelCore.h"
#include "api/NodeCursor.h"

namespace fi {

namespace {

// A null iterator stays null, so copying an empty Node gives an empty Node; a clone that fails
// throws instead of passing on a null that would read as empty.
FIIterator* CloneOf(FIIterator* iterator) {
  if (iterator == nullptr) return nullptr;
  FIIterator* copy = iterator->Clone();
  if (copy == nullptr) throw std::bad_alloc();
  return copy;
}

}  // namespace

// owned says whether Release deletes the iterator; Nodes builds its current node with owned false
// over iterators its cursor keeps.
Node::Node(std::shared_ptr<detail::ModelCore> core, FIIterator* iterator, bool owned) noexcept
    : core_(std::move(core)), iterator_(iterator), owned_(owned) {}

// The copy gets a clone, so the two Nodes move independently of each other.
Node::Node(const Node& other) : core_(other.core_), iterator_(CloneOf(other.iterator_)) {}

Node& Node::operator=(const Node& other) {
  // Going through a temporary copy and the move assignment means a clone that throws leaves *this
  // unchanged.
  if (this != &other) *this = Node(other);
  return *this;
}

Node::Node(Node&& other) noexcept
    : core_(std::move(other.core_)),
      iterator_(std::exchange(other.iterator_, nullptr)),
      owned_(other.owned_) {}

Node& Node::operator=(Node&& other) noexcept {
  if (this != &other) {
    // The current iterator is freed before other's is taken, or an owned one would be lost.
    Release();
    core_ = std::move(other.core_);
    iterator_ = std::exchange(other.iterator_, nullptr);
    owned_ = other.owned_;
  }
  return *this;
}

Node::~Node() { Release(); }

void Node::Release() noexcept {
  // Only an owned iterator is deleted; a borrowed one belongs to the cursor that handed it out.
  if (owned_ && iterator_ != nullptr) DeleteFIIterator(iterator_);
  iterator_ = nullptr;
}

Node::operator bool() const {
  // A moved-from or empty Node has no iterator and tests false.
  if (iterator_ == nullptr) return false;
  // Only a sibling move past the last child leaves an iterator on no node; the starting node
  // counts as "at the end" too, but it is a node.
  return iterator_->Depth() == 0 || !iterator_->AtEnd();
}

std::string Node::name() const {
  if (iterator_ == nullptr) return std::string();
  return detail::ViewText(*iterator_, &FIIterator::GetNameLength, &FIIterator::GetName);
}

std::string Node::path() const {
  if (iterator_ == nullptr) return std::string();
  return detail::ViewText(*iterator_, &FIIterator::GetPathLength, &FIIterator::GetPath);
}

std::string Node::key() const {
  if (iterator_ == nullptr) return std::string();
  return detail::ViewText(*iterator_, &FIIterator::GetKeyLength, &FIIterator::GetKey);
}

int Node::depth() const { return iterator_ != nullptr ? iterator_->Depth() : 0; }

bool Node::has_children() const { return iterator_ != nullptr && iterator_->HasChildren(); }

// A null answer from the library means no value, which becomes nullopt.
std::optional<std::string> Node::get(const std::string& attribute) const {
  if (iterator_ == nullptr) return std::nullopt;
  FIAttribute value;
  iterator_->GetAttribute(FIAttribute(attribute), value);
  if (value.IsNull()) return std::nullopt;
  return detail::Text(value);
}

std::string Node::operator[](const std::string& attribute) const {
  // Both an absent attribute and one whose text is empty come back as empty here; get tells them
  // apart.
  return get(attribute).value_or(std::string());
}

namespace {

void Write(FIIterator* iterator, const std::string& attribute, const FIAttribute& value) {
  // Unlike the reads, which return empty results, a write on an empty Node throws.
  if (iterator == nullptr) throw Error("no node to write " + attribute + " on");
  FIAttribute answer;
  iterator->NodeRequestA(FIAttribute(attribute), value, FIAttribute(), answer);
  // The in-memory host answers a write with nothing, or with the reason it refused.
  if (!answer.IsNull()) throw Error(detail::Text(answer));
}

}  // namespace

void Node::set(const std::string& attribute, const std::string& value) {
  Write(iterator_, attribute, FIAttribute(value));
}
void Node::set(const std::string& attribute, const char* value) {
  Write(iterator_, attribute, FIAttribute(value));
}
void Node::set(const std::string& attribute, int value) {
  Write(iterator_, attribute, FIAttribute(value));
}
void Node::set(const std::string& attribute, double value) {
  Write(iterator_, attribute, FIAttribute(value));
}

// On an empty Node every move returns false and changes nothing; otherwise the iterator's own
// result is passed on.
bool Node::to_parent() { return iterator_ != nullptr && iterator_->MoveToParent(); }
bool Node::to_child(int index) { return iterator_ != nullptr && iterator_->MoveToChild(index); }
bool Node::to_first_child() { return iterator_ != nullptr && iterator_->MoveToFirstChild(); }
bool Node::to_last_child() { return iterator_ != nullptr && iterator_->MoveToLastChild(); }
bool Node::to_next() { return iterator_ != nullptr && iterator_->MoveToNext(); }
bool Node::to_previous() { return iterator_ != nullptr && iterator_->MoveToPrevious(); }
bool Node::to_first() { return iterator_ != nullptr && iterator_->MoveToFirst(); }
bool Node::to_last() { return iterator_ != nullptr && iterator_->MoveToLast(); }

bool Node::move_to(const std::string& path) {
  // The path is parsed before the iterator is checked, so a bad path throws ParseError even on an
  // empty Node.
  detail::PathPtr parsed = detail::ParsePath(path);
  return iterator_ != nullptr && iterator_->MoveTo(parsed.get());
}

std::optional<Node> Node::find(const std::string& path) const {
  detail::PathPtr parsed = detail::ParsePath(path);
  if (iterator_ == nullptr) return std::nullopt;
  // The search runs on a clone, so this Node stays where it is; a path that parses but matches
  // nothing gives nullopt.
  Node found(*this);
  if (!found.iterator_->MoveTo(parsed.get())) return std::nullopt;
  return found;
}

Nodes Node::select(const std::string& path) const {
  // The walks share core_, so the model stays alive while they run; a Node without an iterator
  // gives a walk with no positions.
  return Nodes(core_, detail::MakeMatchCursor(iterator_, path));
}

Nodes Node::children() const { return Nodes(core_, detail::MakeChildCursor(iterator_)); }

void Node::set_variable(const std::string& name, const std::string& value) {
  // On an empty Node the variable is not set, and nothing reports it.
  if (iterator_ != nullptr) iterator_->SetVariable(name.c_str(), value.c_str());
}

std::optional<std::string> Node::variable(const std::string& name) const {
  FIAttribute value;
  // nullopt both for an empty Node and for a variable the iterator does not know.
  if (iterator_ == nullptr || !iterator_->GetVariable(name.c_str(), value)) return std::nullopt;
  return detail::Text(value);
}

std::string Node::dump(int mode) const {
  if (iterator_ == nullptr) return std::string();
  FIAttribute out;
  iterator_->DumpTree(out, mode, 0, nullptr);
  return detail::Text(out);
}

bool Node::operator==(const Node& other) const {
  // Two empty Nodes compare equal, and an empty Node never equals a Node that has an iterator;
  // otherwise the library compares the positions.
  if (iterator_ == nullptr || other.iterator_ == nullptr) return iterator_ == other.iterator_;
  return iterator_->IsEqual(other.iterator_);
}

}  // namespace fi
