// The in-memory host: a model of nodes loaded from a model document, mutable, with notifications
// and a solver, implementing the host model interfaces.
#pragma once

#include <memory>
#include <string>

#include "fihost_export.h"
#include "XelUtils.h"

namespace FIHost {

/// A loaded model. Nodes are FI::Entry objects owned by the model and counted: a node removed
/// from the model stays alive while anything holds a reference to it. Notifications are
/// delivered synchronously on the mutating thread.
class FIHOST_EXPORT Model {
 public:
  virtual ~Model();

  /// The root node (borrowed).
  virtual FI::Entry* Root() = 0;
  /// The node at a path of names separated by '.', with "#n" for the n-th same-named child
  /// (from 0); "" is the root. Borrowed; null when absent.
  virtual FI::Entry* Find(const std::string& path) = 0;
  /// Inserts a <Node> fragment under parent at index (-1 appends). Reports kind 1 to the parent
  /// and every ancestor. Returns the new node (borrowed), or null on a bad fragment.
  virtual FI::Entry* Insert(FI::Entry* parent, const std::string& xmlFragment, int index) = 0;
  /// Removes a node with its subtree: kind 0 to the node and every node below it, then kind 1
  /// to the parent and every ancestor. False for the root or a node not in the model.
  virtual bool Remove(FI::Entry* node) = 0;
  /// Renames a node: kind 1 to the node, its parent and every ancestor.
  virtual bool Rename(FI::Entry* node, const std::string& name) = 0;
  /// Sets (or adds) an attribute: kind 2 to the node and every ancestor.
  virtual bool SetAttribute(FI::Entry* node, const std::string& name,
                            const FIAttribute& value) = 0;
  /// Bit k set: the node accepts registrations of notification kind k (all by default).
  virtual void SetAccepted(FI::Entry* node, unsigned kinds) = 0;
  /// The model document of the current state.
  virtual std::string Save() = 0;

  /// Number of host objects (nodes, tables, records, cursors) alive in this process; tests
  /// check it returns to its earlier value, so leaked references fail them.
  static long LiveObjects();
};

/// Loads a model from document text. On failure returns null and a message with the line.
FIHOST_EXPORT std::unique_ptr<Model> LoadModel(const std::string& xml, std::string& error);
/// Loads a model document from a file.
FIHOST_EXPORT std::unique_ptr<Model> LoadModelFile(const std::string& path, std::string& error);

}  // namespace FIHost
