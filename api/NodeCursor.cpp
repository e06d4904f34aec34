// The match and child walks of fi::Nodes.
#include "api/NodeCursor.h"

#include <new>

#include "fi.hpp"
#include "FIIterator.h"
#include "FIMatches.h"
#include "FIPath.h"
#include "api/ModelCore.h"

namespace fi::detail {

NodeCursor::~NodeCursor() = default;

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

// The matches of a path: every node it selects, in document order, from the library's
// all-matches walk. A path that does not parse (or names an unset variable) throws with the
// library's message.
class MatchCursor : public NodeCursor {
 public:
  MatchCursor(FIIterator* start, const std::string& path) {
    if (start == nullptr) {
      ParsePath(path);  // an unparsable path still throws
      return;
    }
    FIAttribute error;
    matches_.reset(CreateFIMatches(start, path, error));
    if (!matches_) {
      if (!error.IsNull()) throw ParseError(Text(error));
      throw std::bad_alloc();
    }
  }

  FIIterator* Next() override {
    if (!matches_) return nullptr;
    if (!matches_->Next()) {
      matches_.reset();
      return nullptr;
    }
    return matches_->Current();
  }

 private:
  FI::MatchesPtr matches_;  // null once the walk has ended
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
