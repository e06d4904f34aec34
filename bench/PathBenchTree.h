// The path benchmark's trees as a minimal hand-written model (name, attribute list, vector of
// children), the documents that load the same tree into the other engines, and the plain
// first-match walks that stand for the fastest a hand-written lookup can be.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace pathbench {

/// One node of the hand-written tree.
struct PlainNode {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<PlainNode> children;

  /// The attribute's value, or null when the node has none of that name.
  const std::string* Attribute(const std::string& key) const {
    for (const auto& attribute : attributes) {
      if (attribute.first == key) return &attribute.second;
    }
    return nullptr;
  }
};

/// The shapes the queries run on.
enum class Shape {
  kNamed,   ///< wide root, children S0..S{N-1}
  kStream,  ///< wide root, every child named Stream
  kChain,   ///< one child per level, each named C
};

inline const char* ShapeName(Shape shape) {
  switch (shape) {
    case Shape::kNamed: return "named";
    case Shape::kStream: return "stream";
    case Shape::kChain: return "chain";
  }
  return "?";
}

/// The value of child T of the i-th wide child; unique, so a condition on it picks one child.
inline std::string TemperatureOf(std::size_t i) { return std::to_string(1000 + i); }
/// The type of the i-th wide child; unique for the same reason.
inline std::string TypeOf(std::size_t i) { return "K" + std::to_string(i); }

/// A wide root with n children, each with attributes id and type and the children T, P and F
/// carrying value and uom. Children are named S0.. or, with allStream, all Stream.
inline PlainNode MakeWide(std::size_t n, bool allStream) {
  PlainNode root{"Plant", {}, {}};
  root.children.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    PlainNode child{allStream ? "Stream" : "S" + std::to_string(i),
                    {{"id", std::to_string(i)}, {"type", TypeOf(i)}},
                    {}};
    child.children.push_back({"T", {{"value", TemperatureOf(i)}, {"uom", "K"}}, {}});
    child.children.push_back({"P", {{"value", std::to_string(100000 + 7 * i)}, {"uom", "Pa"}}, {}});
    child.children.push_back({"F", {{"value", std::to_string(i % 50)}, {"uom", "kg/s"}}, {}});
    root.children.push_back(std::move(child));
  }
  return root;
}

/// A chain of depth d below the root: each level one node C whose id is its depth.
inline PlainNode MakeChain(std::size_t d) {
  PlainNode below;
  for (std::size_t level = d; level >= 1; --level) {
    PlainNode node{"C", {{"id", std::to_string(level)}}, {}};
    if (level < d) node.children.push_back(std::move(below));
    below = std::move(node);
  }
  PlainNode root{"Plant", {}, {}};
  if (d > 0) root.children.push_back(std::move(below));
  return root;
}

inline PlainNode MakeTree(Shape shape, std::size_t size) {
  switch (shape) {
    case Shape::kNamed: return MakeWide(size, false);
    case Shape::kStream: return MakeWide(size, true);
    case Shape::kChain: return MakeChain(size);
  }
  return {};
}

/// Visits the tree depth first without recursion: open(node) before its children,
/// close(node) after them. A chain of any depth is safe.
template <class Open, class Close>
void VisitTree(const PlainNode& root, Open open, Close close) {
  std::vector<std::pair<const PlainNode*, std::size_t>> stack{{&root, 0}};
  open(root, 0);
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    if (next < node->children.size()) {
      const PlainNode& child = node->children[next++];
      open(child, stack.size());
      stack.push_back({&child, 0});
    } else {
      close(*node, stack.size() - 1);
      stack.pop_back();
    }
  }
}

inline std::size_t CountNodes(const PlainNode& root) {
  std::size_t count = 0;
  VisitTree(root, [&](const PlainNode&, std::size_t) { ++count; },
            [](const PlainNode&, std::size_t) {});
  return count;
}

inline void AppendEscaped(std::string& out, const std::string& text) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
}

inline void AppendAttributes(std::string& out, const PlainNode& node) {
  for (const auto& [key, value] : node.attributes) {
    out += ' ';
    out += key;
    out += "=\"";
    AppendEscaped(out, value);
    out += '"';
  }
}

/// The tree as a host model document: <Model name=...> for the root, <Node name=...> below.
inline std::string ToModelDocument(const PlainNode& root) {
  std::string out;
  VisitTree(
      root,
      [&](const PlainNode& node, std::size_t depth) {
        out += depth == 0 ? "<Model name=\"" : "<Node name=\"";
        AppendEscaped(out, node.name);
        out += '"';
        AppendAttributes(out, node);
        out += node.children.empty() ? "/>" : ">";
      },
      [&](const PlainNode& node, std::size_t depth) {
        if (!node.children.empty()) out += depth == 0 ? "</Model>" : "</Node>";
      });
  return out;
}

/// The tree as a plain XML document whose element names are the node names.
inline std::string ToElementDocument(const PlainNode& root) {
  std::string out;
  VisitTree(
      root,
      [&](const PlainNode& node, std::size_t) {
        out += '<';
        out += node.name;
        AppendAttributes(out, node);
        out += node.children.empty() ? "/>" : ">";
      },
      [&](const PlainNode& node, std::size_t) {
        if (node.children.empty()) return;
        out += "</";
        out += node.name;
        out += '>';
      });
  return out;
}

// The plain walks: straight loops over the children, first match wins.

inline const PlainNode* FirstChild(const PlainNode& parent, const std::string& name) {
  for (const PlainNode& child : parent.children) {
    if (child.name == name) return &child;
  }
  return nullptr;
}

/// The k-th (from 0) child with the name.
inline const PlainNode* NthChild(const PlainNode& parent, const std::string& name, std::size_t k) {
  for (const PlainNode& child : parent.children) {
    if (child.name == name && k-- == 0) return &child;
  }
  return nullptr;
}

/// The first child with the name whose first child `inner` has this "value".
inline const PlainNode* FirstWithChildValue(const PlainNode& parent, const std::string& name,
                                            const std::string& inner, const std::string& value) {
  for (const PlainNode& child : parent.children) {
    if (child.name != name) continue;
    const PlainNode* grandChild = FirstChild(child, inner);
    if (grandChild == nullptr) continue;
    const std::string* v = grandChild->Attribute("value");
    if (v != nullptr && *v == value) return &child;
  }
  return nullptr;
}

/// The first child of any name whose own attribute `key` has this value.
inline const PlainNode* FirstWithAttribute(const PlainNode& parent, const std::string& key,
                                           const std::string& value) {
  for (const PlainNode& child : parent.children) {
    const std::string* v = child.Attribute(key);
    if (v != nullptr && *v == value) return &child;
  }
  return nullptr;
}

/// Follows `steps` first-match children named `name` down from the node.
inline const PlainNode* Descend(const PlainNode& from, const std::string& name, std::size_t steps) {
  const PlainNode* node = &from;
  for (std::size_t i = 0; i < steps && node != nullptr; ++i) node = FirstChild(*node, name);
  return node;
}

}  // namespace pathbench
