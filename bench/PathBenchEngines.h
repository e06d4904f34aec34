// One benchmark tree loaded into every engine (the fihost model, a pugixml document, a libxml2
// document and the hand-written tree), with the heap each load keeps and a way to tell which
// node an engine's answer is.
#pragma once

#include <malloc.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <pugixml.hpp>

#include "FI.h"
#include "FIHost.h"
#include "PathBenchTree.h"
#include "support/Holders.h"

namespace pathbench {

/// Stops the program with a message; used for checks that make every later figure meaningless.
[[noreturn]] inline void Fail(const std::string& message) {
  std::fprintf(stderr, "PathBench: %s\n", message.c_str());
  std::exit(EXIT_FAILURE);
}

/// Bytes the allocator has handed out and not taken back (small blocks and mapped ones).
inline std::size_t HeapInUse() {
  struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

/// Which node an answer is: its name and its id attribute ("" without one).
struct NodeId {
  std::string name;
  std::string id;
  bool operator==(const NodeId& other) const { return name == other.name && id == other.id; }
  std::string Text() const { return name + "(id=" + id + ")"; }
};

inline NodeId IdOf(const PlainNode* node) {
  if (node == nullptr) return {"<none>", ""};
  const std::string* id = node->Attribute("id");
  return {node->name, id != nullptr ? *id : ""};
}

inline NodeId IdOf(const pugi::xml_node& node) {
  if (!node) return {"<none>", ""};
  return {node.name(), node.attribute("id").value()};
}

inline NodeId IdOf(xmlNodePtr node) {
  if (node == nullptr) return {"<none>", ""};
  NodeId result{reinterpret_cast<const char*>(node->name), ""};
  if (xmlChar* id = xmlGetProp(node, BAD_CAST "id")) {
    result.id = reinterpret_cast<const char*>(id);
    xmlFree(id);
  }
  return result;
}

inline NodeId IdOf(FIIterator& it) {
  char name[256];
  FIAttribute id;
  it.GetAttribute(FIAttribute("id"), id);
  return {it.GetName(name, sizeof name), id.IsNull() ? "" : id.c_str()};
}

using testsupport::IteratorPtr;

/// The first node of a libxml2 result in document order, or null; frees the result.
inline xmlNodePtr FirstNodeOf(xmlXPathObjectPtr result) {
  xmlNodePtr node = nullptr;
  if (result != nullptr && result->type == XPATH_NODESET && result->nodesetval != nullptr &&
      result->nodesetval->nodeNr > 0) {
    node = result->nodesetval->nodeTab[0];
  }
  xmlXPathFreeObject(result);
  return node;
}

/// Heap kept per node by each engine for one tree.
struct MemoryUse {
  std::size_t nodes = 0;
  double plain = 0, fihost = 0, pugixml = 0, libxml2 = 0;
  double hostObjectsPerNode = 0;  // fihost's live host objects per node
};

/// One tree in every engine. Loads are measured one at a time: the heap in use before and after
/// each, with the documents' source text already made and not counted.
class TreeSet {
 public:
  TreeSet(Shape shape, std::size_t size) : shape_(shape), size_(size) {
    std::size_t before = HeapInUse();
    plain_ = MakeTree(shape, size);
    memory_.plain = static_cast<double>(HeapInUse() - before);
    memory_.nodes = CountNodes(plain_);

    LoadHost();
    LoadPugixml();
    LoadLibxml2();

    const double nodes = static_cast<double>(memory_.nodes);
    memory_.plain /= nodes;
    memory_.fihost /= nodes;
    memory_.pugixml /= nodes;
    memory_.libxml2 /= nodes;
    memory_.hostObjectsPerNode /= nodes;
  }
  TreeSet(const TreeSet&) = delete;
  TreeSet& operator=(const TreeSet&) = delete;
  ~TreeSet() {
    xmlXPathFreeContext(xpathContext_);
    xmlFreeDoc(xmlDocument_);
  }

  Shape shape() const { return shape_; }
  std::size_t size() const { return size_; }
  const MemoryUse& memory() const { return memory_; }

  const PlainNode& plain() const { return plain_; }
  /// A new iterator on the model's root; by default with the revisit check on.
  IteratorPtr NewIterator(bool allowCycles = false) const {
    IteratorPtr it(CreateBaseFIIterator(model_->Root(), allowCycles));
    if (!it) Fail("CreateBaseFIIterator gave no iterator");
    return it;
  }
  pugi::xml_node pugiRoot() const { return pugiDocument_.document_element(); }
  /// The XPath context of the libxml2 document, standing on its root element.
  xmlXPathContextPtr xpathContext() const { return xpathContext_; }
  xmlNodePtr xmlRoot() const { return xmlDocGetRootElement(xmlDocument_); }

 private:
  void LoadHost() {
    const std::string text = ToModelDocument(plain_);
    const long objectsBefore = FIHost::Model::LiveObjects();
    const std::size_t before = HeapInUse();
    std::string error;
    model_ = FIHost::LoadModel(text, error);
    if (!model_) Fail("the host did not load the " + Label() + " model: " + error);
    // A first name lookup builds the host's child-name index; it is part of what a model keeps.
    if (!plain_.children.empty()) {
      IteratorPtr it = NewIterator();
      it->MoveTo(plain_.children.back().name);
    }
    memory_.fihost = static_cast<double>(HeapInUse() - before);
    memory_.hostObjectsPerNode = static_cast<double>(FIHost::Model::LiveObjects() - objectsBefore);
  }

  void LoadPugixml() {
    const std::string text = ToElementDocument(plain_);
    const std::size_t before = HeapInUse();
    pugi::xml_parse_result parsed = pugiDocument_.load_buffer(text.data(), text.size());
    if (!parsed) Fail("pugixml did not load the " + Label() + " tree: " + parsed.description());
    memory_.pugixml = static_cast<double>(HeapInUse() - before);
  }

  void LoadLibxml2() {
    const std::string text = ToElementDocument(plain_);
    const std::size_t before = HeapInUse();
    // Deep chains exceed libxml2's default nesting limit.
    xmlDocument_ = xmlReadMemory(text.data(), static_cast<int>(text.size()), "tree.xml", nullptr,
                                 XML_PARSE_HUGE | XML_PARSE_NONET | XML_PARSE_NOBLANKS);
    if (xmlDocument_ == nullptr) Fail("libxml2 did not load the " + Label() + " tree");
    memory_.libxml2 = static_cast<double>(HeapInUse() - before);
    xpathContext_ = xmlXPathNewContext(xmlDocument_);
    if (xpathContext_ == nullptr) Fail("libxml2 gave no XPath context");
    xpathContext_->node = xmlDocGetRootElement(xmlDocument_);
  }

  std::string Label() const { return std::string(ShapeName(shape_)) + " " + std::to_string(size_); }

  Shape shape_;
  std::size_t size_;
  MemoryUse memory_;
  PlainNode plain_;
  std::unique_ptr<FIHost::Model> model_;
  pugi::xml_document pugiDocument_;
  xmlDocPtr xmlDocument_ = nullptr;
  xmlXPathContextPtr xpathContext_ = nullptr;
};

}  // namespace pathbench
