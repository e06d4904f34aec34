// The model object, and loading models from text and files.
#include "HostModel.h"

#include <algorithm>
#include <fstream>
#include <new>
#include <utility>
#include <vector>

#include "ModelEdits.h"
#include "ModelPath.h"
#include "ModelReader.h"
#include "ModelWriter.h"

namespace FIHost {
namespace detail {

HostModel::HostModel(CoreRef core, FI::ObjectPtr<HostNode> root,
                     std::shared_ptr<SolverSetup> setup)
    : core_(std::move(core)), root_(std::move(root)) {
  {
    std::lock_guard<ModelMutex> lock(core_->Mutex());
    core_->root = root_.get();
  }
  // The solver shows its simulated time as the root's attribute "time". It is destroyed before
  // the root, so the root outlives every call.
  HostNode* shownOn = root_.get();
  core_->SetSolverSource(std::move(setup), [shownOn](double time) {
    SetNodeAttribute(*shownOn, "time", FIAttribute(time));
  });
}

HostModel::~HostModel() {
  core_->CloseSolver().reset();  // joins the solver's worker before the nodes go
  std::vector<FI::ObjectPtr<HostNode>> dropped;
  DetachModel(*core_.get(), dropped);
  dropped.clear();
  root_.reset();
}

HostNode* HostModel::OwnNode(FI::Entry* entry) const {
  HostNode* node = HostNode::From(entry);
  return node != nullptr && node->Core() == core_.get() ? node : nullptr;
}

void HostModel::SetLastError(std::string message) {
  std::lock_guard<std::mutex> lock(errorMutex_);
  lastError_ = std::move(message);
}

std::string HostModel::LastError() {
  std::lock_guard<std::mutex> lock(errorMutex_);
  return lastError_;
}

FI::Entry* HostModel::Find(const std::string& path) {
  std::lock_guard<ModelMutex> lock(core_->Mutex());
  return FindLocked(root_.get(), path);
}

FI::Entry* HostModel::Insert(FI::Entry* parent, const std::string& xmlFragment, int index) {
  HostNode* parentNode = OwnNode(parent);
  if (parentNode == nullptr) {
    SetLastError("the parent is not a node of this model");
    return nullptr;
  }
  ReadResult read = ReadNodeFragment(xmlFragment, core_.get());
  if (!read.top) {
    SetLastError(std::move(read.error));
    return nullptr;
  }
  std::string error;
  if (!InsertNode(*parentNode, read.top, index, read.links, error)) {
    SetLastError(std::move(error));
    return nullptr;
  }
  SetLastError(std::string());
  return read.top.get();  // now held by the parent
}

bool HostModel::Remove(FI::Entry* node) {
  HostNode* own = OwnNode(node);
  return own != nullptr && RemoveNode(*own);
}

bool HostModel::Rename(FI::Entry* node, const std::string& name) {
  HostNode* own = OwnNode(node);
  return own != nullptr && RenameNode(*own, name);
}

bool HostModel::SetAttribute(FI::Entry* node, const std::string& name,
                             const FIAttribute& value) {
  HostNode* own = OwnNode(node);
  return own != nullptr && SetNodeAttribute(*own, name, value) == EditResult::kDone;
}

void HostModel::SetAccepted(FI::Entry* node, unsigned kinds) {
  if (HostNode* own = OwnNode(node)) SetAcceptedKinds(*own, kinds);
}

std::string HostModel::Save() {
  const std::string solverElement = core_->SolverElement();  // under the solver's own lock
  std::lock_guard<ModelMutex> lock(core_->Mutex());
  return WriteModelLocked(root_.get(), solverElement);
}

}  // namespace detail

namespace {

// A file in pieces, so that its text is never held whole. What follows the last '>' of a
// piece read is kept for the next one.
class FileSource final : public detail::DocumentSource {
 public:
  explicit FileSource(std::ifstream& file) : file_(file) {}
  bool Next(const char*& data, std::size_t& length) override {
    // The bytes kept last time move to the front; a piece is read after them.
    std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(handed_), buffer_.end(),
              buffer_.begin());
    buffer_.resize(buffer_.size() - handed_);
    const std::size_t kept = buffer_.size();
    buffer_.resize(kept + kDocumentPiece);
    file_.read(buffer_.data() + kept, static_cast<std::streamsize>(kDocumentPiece));
    if (file_.bad()) {
      failed_ = true;
      return false;
    }
    const auto read = static_cast<std::size_t>(file_.gcount());
    buffer_.resize(kept + read);
    data = buffer_.data();
    // At the end of the file the rest goes whole; the next call hands over nothing.
    handed_ = read == 0 ? buffer_.size() : UpToLastTag(buffer_.data(), buffer_.size());
    length = handed_;
    return true;
  }
  bool Failed() const { return failed_; }

 private:
  std::ifstream& file_;
  std::vector<char> buffer_;
  std::size_t handed_ = 0;  // bytes at the front of buffer_ handed over by the last call
  bool failed_ = false;
};

// A model from the text of source; null with the message on failure.
std::unique_ptr<Model> LoadFrom(detail::DocumentSource& source, std::string& error) {
  using namespace detail;
  error.clear();
  try {
    CoreRef core = CoreRef::Adopt(new ModelCore());
    std::shared_ptr<SolverSetup> setup;
    ReadResult read = ReadModelDocument(source, core.get(), setup);
    if (!read.top) {
      error = std::move(read.error);
      return nullptr;
    }
    {
      std::lock_guard<ModelMutex> lock(core->Mutex());
      core->linkSlots = read.links;
    }
    return std::make_unique<HostModel>(std::move(core), std::move(read.top), std::move(setup));
  } catch (const std::bad_alloc&) {
    // Even the message may not fit any more: then the message stays empty.
    try {
      error = "line 0: out of memory";
    } catch (const std::bad_alloc&) {
      error.clear();
    }
    return nullptr;
  }
}

}  // namespace

std::unique_ptr<Model> LoadModel(const std::string& xml, std::string& error) {
  detail::TextSource source(xml);
  return LoadFrom(source, error);
}

std::unique_ptr<Model> LoadModelFile(const std::string& path, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot open " + path;
    return nullptr;
  }
  // Read as the reader goes: the model is built without the whole text held beside it.
  FileSource source(file);
  std::unique_ptr<Model> model = LoadFrom(source, error);
  if (source.Failed()) {
    error = "cannot read " + path;
    return nullptr;
  }
  return model;
}

}  // namespace FIHost
