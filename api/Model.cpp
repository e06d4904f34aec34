// fi::Model: loading the in-memory host or wrapping any host's root, and the error types.
#include "fi.hpp"

#include "FIIterator.h"
#include "api/ModelCore.h"

namespace fi {

// The destructors are defaulted in this source file, while each error type keeps the message it
// was built with.
Error::~Error() = default;
ParseError::~ParseError() = default;
LoadError::~LoadError() = default;

namespace {

std::shared_ptr<detail::ModelCore> Loaded(std::unique_ptr<FIHost::Model> host,
                                          const std::string& error, const std::string& source) {
  // A null host means the load failed, and the message carries the source first, e.g. "plant.xml:
  // " followed by the host's own error text.
  if (!host) throw LoadError(source + ": " + error);
  auto core = std::make_shared<detail::ModelCore>();
  // The root is read while host is still the local pointer; after the move on the next line the
  // local host is null.
  core->root = FI::EntryPtr::Retain(host->Root());
  core->host = std::move(host);
  return core;
}

}  // namespace

Model Model::load_file(const std::string& path) {
  std::string error;
  std::unique_ptr<FIHost::Model> host = FIHost::LoadModelFile(path, error);
  return Model(Loaded(std::move(host), error, path));
}

Model Model::load(const std::string& document) {
  std::string error;
  std::unique_ptr<FIHost::Model> host = FIHost::LoadModel(document, error);
  return Model(Loaded(std::move(host), error, "model document"));
}

// A wrapped root gets no host, so the model holds only a reference on root, and whatever made root
// keeps owning it.
Model Model::wrap(FI::Entry* root) {
  if (root == nullptr) throw Error("no root node to wrap");
  auto core = std::make_shared<detail::ModelCore>();
  core->root = FI::EntryPtr::Retain(root);
  return Model(std::move(core));
}

// Each call makes a new iterator that the returned Node owns, so moving one root Node never moves
// another.
Node Model::root() const {
  FIIterator* iterator = CreateBaseFIIterator(core_->root.get(), false);
  if (iterator == nullptr) throw std::bad_alloc();
  return Node(core_, iterator, true);
}

FIHost::Model* Model::host() const { return core_->host.get(); }

FI::Entry* Model::root_entry() const { return core_->root.get(); }

}  // namespace fi
