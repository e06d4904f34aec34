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
///
/// The model document (described in full, with an example, in docs/model-format.md):
///   <Model name="Plant" a="1">             the root node; every attribute but name is a node
///     <Node name="S1" value="3.5">         attribute, as text, in document order
///       <Key value="2"/>                   a key entry (its name and value are the value)
///       <Alias name="in" path="S1.P"/>     an alias of the node for its table's Resolve
///       <Link name="S1" target="S1"/>      a child that is the node at target (from the root)
///     </Node>
///     <Solver .../>                        the solver's description (only directly in Model)
///   </Model>
/// A link is the target node itself: its name, attributes and children are the target's, and
/// a child cursor that runs through it can reach a node already on the way down.
///
/// Nodes as FI::Entry:
/// - GetAttribute(name): the attribute's text, null when absent ("name" is no attribute).
/// - GetEntry: an attribute record whose cursor runs over (name, value) in document order.
/// - GetTable: the node itself as its member table; cursors start on the first entry. Child
///   cursors seek by name through an index: SeekName origin 0 finds the first child with the
///   name, origin 1 the first at or after the current position, origin 2 the last. Two child
///   cursors compare 0 when they stand on the same entry (at one position among one node's
///   children, or on one node reached through a link) or both past the end of one node's
///   children, so that a descent meeting a node already on its way down is told at that node.
/// - Resolve(text): the leading step of text (counts, conditions and argument ignored) names an
///   alias of the node (path = the alias's path) or a child (path = the step's text); rest
///   points after the separating full stop, or is null when the text is used up. When the
///   step names nothing, path is null and rest is text.
/// - AttachNotify(client, kind, handler): false for a kind the node does not accept or a null
///   handler; attaching a registered (client, kind) again keeps the first handler and answers
///   true. Handlers are called as handler(client, kind), without any model lock held, and may
///   detach any registration or drop nodes meanwhile.
/// - Compare: creation order (document order for a loaded model), 0 for the same node.
/// - GetSolver(1, out): the model's solver, the same for every node, not counted, alive as
///   long as the model. Any other kind, or a node that outlived its model: false, *out null.
/// - The node requests (a, b, c are the inputs, r the result, which every request returns):
///   A(name, value, options): sets attribute name to the text of value as SetAttribute does,
///     with its notification; r null, or an error text (empty or invalid name, or a value
///     SetAttribute refuses); options unused.
///   B(name): r = the attribute's value, null when absent.
///   C(name): r = the number of children with that name (of all children when name is null
///     or empty), an integer.
///   D(key, value): on the display bound by SetDisplay, r = GetA(key) (an integer), then
///     SetA(value, key): the display's table A entry is swapped. Without a display, r is an
///     error text.
///   E(name, expected, value): compare and set: when the attribute compares equal to expected
///     (for a null expected: when the attribute is absent) it is set to value with the kind-2
///     notification and r = 1; otherwise nothing changes and r = 0. Error text for an invalid
///     name or a value SetAttribute refuses.
///   F(key, value): as D on the display's table B (GetB, SetB).
///   G(name, fallback, unused): r = the attribute's value, or fallback when absent.
///   H(separator, unused): r = the node's path from the root as Find reads it, steps joined by
///     separator ("." when null or empty); "" for the root; an error text for a node not in
///     the model.
///   I(a, b): r = "<type of a>:<text of a>|<type of b>:<text of b>", to check what arrives.
/// Key entries answer none of the requests (r is an error text), have no table, record or
/// solver, and accept no registrations.
///
/// The solver's description: <Solver timeStep stepDelayMs resultChain> with an optional
/// <Check> and <Step name> elements holding <Message severity system number>text</Message>;
/// docs/model-format.md tells what each means. A run fails when a step emits a message of
/// severity error or worse; a fatal message ends it after that step.
///
/// Threads: each model has one lock, held while the model is read or changed but never while a
/// handler runs; the solver's worker thread may set the root's "time" while clients read.
class FIHOST_EXPORT Model {
 public:
  virtual ~Model();

  /// The root node (borrowed).
  virtual FI::Entry* Root() = 0;
  /// The node at a path of names separated by '.', with "#n" for the n-th same-named child
  /// (from 0); "" is the root. Borrowed; null when absent.
  virtual FI::Entry* Find(const std::string& path) = 0;
  /// Inserts a <Node> fragment under parent at index (-1 appends). Reports kind 1 to the parent
  /// and every ancestor. Returns the new node (borrowed), or null on a bad fragment, an index
  /// outside -1..children, a parent not in the model, or a fragment that would take the saved
  /// model deeper than the 10,000 levels of elements LoadModel reads (counted as Save writes
  /// them: <Model> is level 1, each node one level below its parent, and a node's <Key>,
  /// <Alias> and <Link> elements one level below it), so that a saved model always loads
  /// again; LastError tells which. Links in the fragment find their targets in the model.
  virtual FI::Entry* Insert(FI::Entry* parent, const std::string& xmlFragment, int index) = 0;
  /// Removes a node with its subtree: kind 0 to the node and every node below it, then kind 1
  /// to the parent and every ancestor. False for the root or a node not in the model. Links
  /// leading into the removed subtree and the subtree's own links are dropped (kind 1 to each
  /// node that loses one, and its ancestors), so a removed node is never reached through the
  /// model. The removed nodes keep working while held.
  virtual bool Remove(FI::Entry* node) = 0;
  /// Renames a node: kind 1 to the node, its parent and every ancestor (and to nodes linking to
  /// it). False for an empty name or one holding a character no model document can carry (NUL
  /// and the control characters other than tab, line feed and carriage return).
  virtual bool Rename(FI::Entry* node, const std::string& name) = 0;
  /// Sets (or adds, at the end) an attribute, stored as the value's text: kind 2 to the node
  /// and every ancestor. False for a name that is not an XML name, for "name" (use Rename), for
  /// a value whose text holds a character no model document can carry (NUL and the control
  /// characters other than tab, line feed and carriage return: Save could not write it so that
  /// LoadModel reads it back) and for a node of another model.
  virtual bool SetAttribute(FI::Entry* node, const std::string& name,
                            const FIAttribute& value) = 0;
  /// Bit k set: the node accepts registrations of notification kind k (all by default).
  virtual void SetAccepted(FI::Entry* node, unsigned kinds) = 0;
  /// The model document of the current state, solver description included. Attribute values
  /// are escaped so that LoadModel reads the same model back.
  virtual std::string Save() = 0;
  /// The message of the last failed Insert ("" after a successful one).
  virtual std::string LastError() = 0;

  /// Number of host objects (nodes, tables, records, cursors) alive in this process; tests
  /// check it returns to its earlier value, so leaked references fail them.
  static long LiveObjects();
};

/// Whether member tables give cursors of mode FI::kCursorNamesakeChildren (xel/FINamesakes.h),
/// for every model of the process; on unless turned off. Off, the host answers as one without
/// that capability, so that tests and benchmarks can run the library's stepping way as well.
FIHOST_EXPORT void OfferNamesakeCursors(bool offer);

/// Loads a model from document text. On failure returns null and a message with the line.
FIHOST_EXPORT std::unique_ptr<Model> LoadModel(const std::string& xml, std::string& error);
/// Loads a model document from a file.
FIHOST_EXPORT std::unique_ptr<Model> LoadModelFile(const std::string& path, std::string& error);

}  // namespace FIHost
