// The model object handed to clients: owns the root and the solver, and checks that the nodes
// it is given belong to it before changing them.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "FIHost.h"
#include "HostNode.h"

namespace FIHost::detail {

struct SolverSetup;

class HostModel final : public Model {
 public:
  /// root is the <Model> node of core's model; setup what its <Solver> element described.
  HostModel(CoreRef core, FI::ObjectPtr<HostNode> root, std::shared_ptr<SolverSetup> setup);
  /// Destroys the solver (joining its worker), then drops the links and the tree.
  ~HostModel() override;

  FI::Entry* Root() override { return root_.get(); }
  FI::Entry* Find(const std::string& path) override;
  FI::Entry* Insert(FI::Entry* parent, const std::string& xmlFragment, int index) override;
  bool Remove(FI::Entry* node) override;
  bool Rename(FI::Entry* node, const std::string& name) override;
  bool SetAttribute(FI::Entry* node, const std::string& name, const FIAttribute& value) override;
  void SetAccepted(FI::Entry* node, unsigned kinds) override;
  std::string Save() override;
  std::string LastError() override;

 private:
  /// The node when entry is a node of this model, else null.
  HostNode* OwnNode(FI::Entry* entry) const;
  void SetLastError(std::string message);

  CoreRef core_;
  FI::ObjectPtr<HostNode> root_;
  std::mutex errorMutex_;
  std::string lastError_;
};

}  // namespace FIHost::detail
