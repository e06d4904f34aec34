// The element handlers that turn model documents into nodes.
#include "ModelReader.h"

#include <cstring>
#include <exception>
#include <new>
#include <unordered_set>
#include <utility>

#include "KeyEntry.h"
#include "ModelEdits.h"
#include "ModelPath.h"
#include "SolverHook.h"

namespace FIHost::detail {
namespace {

// Thrown by a handler to stop the reader at the first invalid element; the message is kept in
// the context.
struct ReadFailure : std::exception {
  const char* what() const noexcept override { return "invalid model document"; }
};

struct ReadContext {
  ModelCore* core = nullptr;
  bool fragment = false;
  std::shared_ptr<SolverSetup>* setup = nullptr;  // documents only
  ReadResult result;
  int lastLine = 0;            // line of the last start tag
  std::string lastElement;     // its name

  // A named link of a document whose target the tree read so far does not hold: its entry is
  // a placeholder of the link's name until the whole document is read.
  struct PendingLink {
    HostNode* owner;
    std::size_t position;
    std::string target;
    std::string name;
    int line;
  };
  std::vector<PendingLink> pending;
  std::vector<FI::ObjectPtr<HostNode>> placeholders;  // released after the read, unlocked
  std::unordered_set<const HostNode*> placeholderSet;

  bool IsPlaceholder(const HostNode* node) const { return placeholderSet.count(node) > 0; }

  // Puts the targets of the pending links in place of their placeholders, in document order,
  // in one pass: a target path may lead through links read before, not through a link still
  // pending (Save writes paths along tree children only). Needs the model lock; the references
  // handed back by the lists go into replaced.
  void ResolvePending(std::vector<FI::ObjectPtr<HostNode>>& replaced) {
    for (const PendingLink& link : pending) {
      HostNode* found = FindLocked(result.top.get(), link.target);
      if (found == nullptr || IsPlaceholder(found)) {
        result.error = "line " + std::to_string(link.line) + ": <Link> target \"" + link.target +
                       "\" names no node";
        return;
      }
      if (found->NameLocked() != link.name) {
        result.error = "line " + std::to_string(link.line) + ": <Link> name \"" + link.name +
                       "\" differs from the name of its target \"" + found->NameLocked() + "\"";
        return;
      }
      replaced.push_back(link.owner->MutableChildrenLocked().Replace(
          link.position, FI::ObjectPtr<HostNode>::Retain(found)));
    }
  }

  [[noreturn]] void Fail(int line, const std::string& message) {
    result.error = "line " + std::to_string(line) + ": " + message;
    throw ReadFailure();
  }

  void Started(const char* name, const SAXLocator& locator) {
    lastLine = locator.line;
    lastElement = name;
  }

  // Character data may only be layout between elements.
  void CheckText(const char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
      const char c = text[i];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
        Fail(lastLine, "unexpected text after <" + lastElement + ">");
      }
    }
  }

  // The node an element describes: "name" is required; every other attribute is kept in
  // document order.
  FI::ObjectPtr<HostNode> MakeNode(const char* element, const SAXAttributes& attributes,
                                   const SAXLocator& locator) {
    const char* name = attributes.Find("name");
    if (name == nullptr || *name == '\0') {
      Fail(locator.line, std::string("<") + element + "> without a name");
    }
    FI::ObjectPtr<HostNode> node = HostNode::Create(core, name);
    std::vector<NodeAttribute>& list = node->AttributesLocked();  // not shared yet
    // Exactly the attributes kept: "name" is the node's name, not one of them.
    if (attributes.Count() > 1) list.reserve(static_cast<std::size_t>(attributes.Count() - 1));
    for (int i = 0; i < attributes.Count(); ++i) {
      if (std::strcmp(attributes.Name(i), "name") != 0) {
        list.push_back(NodeAttribute{attributes.Name(i), attributes.Value(i)});
      }
    }
    return node;
  }

  // Requires exactly the listed attributes (the optional ones may be missing).
  void CheckAttributes(const char* element, const SAXAttributes& attributes,
                       const SAXLocator& locator, std::initializer_list<const char*> required,
                       std::initializer_list<const char*> optional = {}) {
    for (const char* name : required) {
      if (attributes.Find(name) == nullptr) {
        Fail(locator.line, std::string("<") + element + "> without " + name);
      }
    }
    for (int i = 0; i < attributes.Count(); ++i) {
      const std::string name = attributes.Name(i);
      bool known = false;
      for (const char* r : required) known = known || name == r;
      for (const char* o : optional) known = known || name == o;
      if (!known) {
        Fail(locator.line, "unexpected attribute " + name + " on <" + element + ">");
      }
    }
  }
};

// Takes the elements inside one node: <Node>, <Key>, <Link>, <Alias>.
class NodeContentHandler : public ElementHandler {
 public:
  NodeContentHandler(ReadContext& context, HostNode* owner) : context_(context), owner_(owner) {}

  bool HandleElement(const char* name, const SAXAttributes& attributes,
                     const SAXLocator& locator) override {
    context_.Started(name, locator);
    if (std::strcmp(name, "Node") == 0) {
      FI::ObjectPtr<HostNode> child = context_.MakeNode(name, attributes, locator);
      HostNode* added = child.get();
      {
        std::lock_guard<ModelMutex> lock(owner_->Mutex());
        // A second reference goes in: should Append run out of memory, the node it was given
        // is not the last one, so no node is destroyed (which takes this lock) under the lock.
        owner_->MutableChildrenLocked().Append(child, false);
        added->SetParentLocked(owner_);
      }
      AddHandler(new NodeContentHandler(context_, added));
      return true;
    }
    if (std::strcmp(name, "Key") == 0) {
      context_.CheckAttributes(name, attributes, locator, {"value"});
      FI::ObjectPtr<KeyEntry> key = KeyEntry::Create(attributes.Find("value"));
      std::lock_guard<ModelMutex> lock(owner_->Mutex());
      owner_->MutableExtrasLocked().keys.push_back(std::move(key));
      return true;
    }
    if (std::strcmp(name, "Link") == 0) {
      context_.CheckAttributes(name, attributes, locator, {"target"}, {"name"});
      AddLink(attributes.Find("target"), attributes.Find("name"), locator);
      return true;
    }
    if (std::strcmp(name, "Alias") == 0) {
      context_.CheckAttributes(name, attributes, locator, {"name", "path"});
      std::lock_guard<ModelMutex> lock(owner_->Mutex());
      owner_->MutableExtrasLocked().aliases.push_back(
          NodeAlias{attributes.Find("name"), attributes.Find("path")});
      return true;
    }
    return false;
  }

  void ExtraElement(const char* name, const SAXAttributes&, const SAXLocator& locator) override {
    context_.Fail(locator.line, std::string("unexpected element <") + name + ">");
  }

  void HandleText(const char* text, std::size_t length) override {
    context_.CheckText(text, length);
  }

 private:
  void AddLink(const std::string& target, const char* name, const SAXLocator& locator) {
    {
      std::lock_guard<ModelMutex> lock(owner_->Mutex());
      // A document finds targets in the tree read so far, a fragment in the model.
      HostNode* from = context_.fragment ? context_.core->root : context_.result.top.get();
      HostNode* found = FindLocked(from, target);
      if (found != nullptr && !context_.IsPlaceholder(found)) {
        Link(found, name, locator);
        return;
      }
      if (context_.fragment || name == nullptr) {
        context_.Fail(locator.line, "<Link> target \"" + target + "\" names no node");
      }
    }
    // A node the document describes later: a placeholder holds the place until it is read.
    FI::ObjectPtr<HostNode> placeholder = HostNode::Create(context_.core, name);
    context_.placeholders.push_back(placeholder);
    context_.placeholderSet.insert(placeholder.get());
    std::lock_guard<ModelMutex> lock(owner_->Mutex());
    ChildList& children = owner_->MutableChildrenLocked();
    context_.pending.push_back(
        ReadContext::PendingLink{owner_, children.Size(), target, name, locator.line});
    children.Append(std::move(placeholder), true);  // not the last reference
    ++context_.result.links;
  }

  // Appends a link to found, whose name must be the link's name when it has one. Needs the
  // model lock.
  void Link(HostNode* found, const char* name, const SAXLocator& locator) {
    if (name != nullptr && found->NameLocked() != name) {
      context_.Fail(locator.line, std::string("<Link> name \"") + name +
                                      "\" differs from the name of its target \"" +
                                      found->NameLocked() + "\"");
    }
    owner_->MutableChildrenLocked().Append(FI::ObjectPtr<HostNode>::Retain(found), true);
    ++context_.result.links;
  }

  ReadContext& context_;
  HostNode* owner_;
};

// Takes the document element: <Model> for a document, <Node> for a fragment.
class DocumentHandler : public ElementHandler {
 public:
  explicit DocumentHandler(ReadContext& context) : context_(context) {}

  bool HandleElement(const char* name, const SAXAttributes& attributes,
                     const SAXLocator& locator) override {
    context_.Started(name, locator);
    const char* expected = context_.fragment ? "Node" : "Model";
    if (std::string(name) != expected) {
      context_.Fail(locator.line, std::string("the document element must be <") + expected +
                                      ">, not <" + name + ">");
    }
    context_.result.top = context_.MakeNode(name, attributes, locator);
    AddHandler(new NodeContentHandler(context_, context_.result.top.get()));
    // Only a document, and only directly inside <Model>, may describe the solver.
    if (!context_.fragment) AddHandler(MakeSolverHandler(*context_.setup));
    return true;
  }

  void ExtraElement(const char* name, const SAXAttributes&, const SAXLocator& locator) override {
    context_.Fail(locator.line, std::string("unexpected element <") + name + ">");
  }

  void HandleText(const char* text, std::size_t length) override {
    context_.CheckText(text, length);
  }

 private:
  ReadContext& context_;
};

ReadResult Read(const std::string& xml, ReadContext& context) {
  try {
    SAXContentHandlerImpl reader(new TopHandler(new DocumentHandler(context)));
    const int status = reader.Parse(xml);
    if (status != SAX_OK && context.result.error.empty()) {
      context.result.error =
          "line " + std::to_string(reader.ErrorLine()) + ": " + reader.ErrorMessage();
    }
  } catch (const std::bad_alloc&) {
    if (context.result.error.empty()) context.result.error = "line 0: out of memory";
  }
  if (context.result.error.empty() && !context.result.top) {
    context.result.error = "line 1: no document element";
  }
  if (context.result.error.empty() && !context.pending.empty()) {
    std::vector<FI::ObjectPtr<HostNode>> replaced;  // placeholders, released unlocked
    try {
      std::lock_guard<ModelMutex> lock(context.core->Mutex());
      context.ResolvePending(replaced);
    } catch (const std::bad_alloc&) {
      context.result.error = "line 0: out of memory";
    }
  }
  if (!context.result.error.empty() && context.result.top) {
    // A partly read tree may hold links back into itself: drop them so it can be freed.
    std::vector<FI::ObjectPtr<HostNode>> dropped;
    {
      std::lock_guard<ModelMutex> lock(context.core->Mutex());
      DropLinksBelowLocked(context.result.top.get(), dropped);
    }
    dropped.clear();
    context.result.top.reset();
    context.result.links = 0;
  }
  return std::move(context.result);
}

}  // namespace

ReadResult ReadModelDocument(const std::string& xml, ModelCore* core,
                             std::shared_ptr<SolverSetup>& setup) {
  ReadContext context;
  context.core = core;
  context.setup = &setup;
  return Read(xml, context);
}

ReadResult ReadNodeFragment(const std::string& xml, ModelCore* core) {
  ReadContext context;
  context.core = core;
  context.fragment = true;
  return Read(xml, context);
}

}  // namespace FIHost::detail
