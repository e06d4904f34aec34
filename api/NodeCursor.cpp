// The match and child walks of fi::Nodes.
#include "api/NodeCursor.h"

#include <new>

#include "fi.hpp"
#include "FIIterator.h"
#include "FIPath.h"
#include "api/ModelCore.h"

namespace fi::detail {

NodeCursor::~NodeCursor() = default;

void PathDeleter::operator()(FIPath* path) const { DeleteFIPath(path); }

PathPtr ParsePath(const std::string& path) {
  FIParser parser{FIAttribute(path)};
  FIAttribute error;
  PathPtr parsed(parser.CreatePath(error));
  if (!error.IsNull()) throw ParseError(Text(error));
  return parsed;
}

namespace {

IteratorPtr CloneOf(FIIterator& iterator) {
  IteratorPtr copy(iterator.Clone());
  if (!copy) throw std::bad_alloc();
  return copy;
}

// The matches of a path. This is the one place that enumerates matches: it yields the first
// match (MoveTo) and then the last step's further siblings (MatchNextStep). Once the path
// language enumerates every match itself (CreateFIMatches, whose parse error has the same
// message form), this class becomes a thin owner of that enumeration: Next is its Next and
// Current.
class MatchCursor : public NodeCursor {
 public:
  MatchCursor(FIIterator* start, const std::string& path) : path_(ParsePath(path)) {
    if (start == nullptr) return;
    last_ = path_.get();
    while (last_->GetNext() != nullptr) last_ = last_->GetNext();
    at_ = CloneOf(*start);
  }

  FIIterator* Next() override {
    if (!at_) return nullptr;
    const bool moved = started_ ? at_->MatchNextStep(last_) : at_->MoveTo(path_.get());
    started_ = true;
    if (!moved) at_.reset();
    return at_.get();
  }

 private:
  PathPtr path_;
  FIPath* last_ = nullptr;  // the last step of path_
  IteratorPtr at_;          // null once the walk has ended
  bool started_ = false;
};

class ChildCursor : public NodeCursor {
 public:
  explicit ChildCursor(FIIterator* parent) {
    if (parent != nullptr) at_ = CloneOf(*parent);
  }

  FIIterator* Next() override {
    if (!at_) return nullptr;
    const bool moved = started_ ? at_->MoveToNext() : at_->MoveToFirstChild();
    started_ = true;
    if (!moved) at_.reset();
    return at_.get();
  }

 private:
  IteratorPtr at_;
  bool started_ = false;
};

}  // namespace

std::unique_ptr<NodeCursor> MakeMatchCursor(FIIterator* start, const std::string& path) {
  return std::make_unique<MatchCursor>(start, path);
}

std::unique_ptr<NodeCursor> MakeChildCursor(FIIterator* parent) {
  return std::make_unique<ChildCursor>(parent);
}

}  // namespace fi::detail

namespace fi {

Nodes::Nodes(std::shared_ptr<detail::ModelCore> core, std::unique_ptr<detail::NodeCursor> cursor)
    : cursor_(std::move(cursor)), current_(std::move(core), nullptr, false) {}

Nodes::Nodes(Nodes&& other) noexcept = default;
Nodes& Nodes::operator=(Nodes&& other) noexcept = default;
Nodes::~Nodes() = default;

Nodes::iterator Nodes::begin() {
  if (!started_) {
    started_ = true;
    Advance();
  }
  return iterator(this);
}

std::vector<Node> Nodes::to_vector() {
  std::vector<Node> nodes;
  for (const Node& node : *this) nodes.push_back(node);
  return nodes;
}

}  // namespace fi
