// libfi.Node: a position with its views, attributes by subscript, moves, and iteration over
// children and matches.
#include <pybind11/stl.h>

#include <optional>
#include <string>

#include "Bindings.h"

namespace libfi {
namespace {

/// A range of positions as a Python iterator: each step hands out a position of its own.
class NodeIterator {
 public:
  explicit NodeIterator(fi::Nodes nodes) : nodes_(std::move(nodes)) {}

  // The first call only moves to the beginning, and each later call moves on once but never past
  // the end. For a range of two, the calls give the first, then the second, then StopIteration,
  // and StopIteration again on any further call.
  fi::Node Next() {
    if (!started_) {
      at_ = nodes_.begin();
      started_ = true;
    } else if (at_ != nodes_.end()) {
      ++at_;
    }
    // StopIteration is how a Python for loop learns that the range has ended.
    if (at_ == nodes_.end()) throw py::stop_iteration();
    return *at_;
  }

 private:
  // The iterator owns its range, so the walk through it stays valid as long as the Python iterator
  // lives.
  fi::Nodes nodes_;
  fi::Nodes::iterator at_;
  // This tells the state before the first call apart from being on a position, because at_ has no
  // meaning until Next has set it.
  bool started_ = false;
};

// The checks go from the narrowest type down. A Python bool also passes the int check, so it must
// come first and is stored as 1 or 0. Any other object is stored as its str() text, so None
// becomes "None".
void SetAttribute(fi::Node& node, const std::string& name, const py::object& value) {
  if (py::isinstance<py::bool_>(value)) {
    node.set(name, value.cast<bool>() ? 1 : 0);
  } else if (py::isinstance<py::int_>(value)) {
    node.set(name, value.cast<int>());
  } else if (py::isinstance<py::float_>(value)) {
    node.set(name, value.cast<double>());
  } else {
    node.set(name, py::str(value).cast<std::string>());
  }
}

}  // namespace

// BindReferences and BindSolver read module.attr("Node") to add methods to this class, so this
// must run before them.
void BindNodes(py::module_& module) {
  // __iter__ returns the object itself, so the iterator can be used directly in a for loop.
  py::class_<NodeIterator>(module, "NodeIterator", "The positions of a path's matches or a node's children.")
      .def("__iter__", [](NodeIterator& self) -> NodeIterator& { return self; })
      .def("__next__", &NodeIterator::Next);

  py::class_<fi::Node>(module, "Node",
                       "A position in the model tree. node['type'] reads an attribute; iterating "
                       "a node gives its children.")
      .def_property_readonly("name", &fi::Node::name)
      .def_property_readonly("path", &fi::Node::path)
      .def_property_readonly("key", &fi::Node::key)
      .def_property_readonly("depth", &fi::Node::depth)
      .def_property_readonly("has_children", &fi::Node::has_children)
      .def("__bool__", [](const fi::Node& node) { return static_cast<bool>(node); })
      .def("__getitem__",
           [](const fi::Node& node, const std::string& name) {
             // A missing attribute raises KeyError, as a dict does. A value comes back as text
             // even when it was set from an int or a float.
             std::optional<std::string> value = node.get(name);
             if (!value) throw py::key_error(name);
             return *value;
           })
      .def("__setitem__", &SetAttribute)
      .def("__contains__",
           [](const fi::Node& node, const std::string& name) { return node.get(name).has_value(); })
      .def(
          "get",
          [](const fi::Node& node, const std::string& name, py::object fallback) -> py::object {
            // This is the same lookup as subscripting, but it gives the fallback (None by default)
            // instead of raising.
            std::optional<std::string> value = node.get(name);
            return value ? py::str(*value) : fallback;
          },
          py::arg("name"), py::arg("default") = py::none())
      .def("to_parent", &fi::Node::to_parent)
      .def("to_child", &fi::Node::to_child, py::arg("index"))
      .def("to_first_child", &fi::Node::to_first_child)
      .def("to_last_child", &fi::Node::to_last_child)
      .def("to_next", &fi::Node::to_next)
      .def("to_previous", &fi::Node::to_previous)
      .def("to_first", &fi::Node::to_first)
      .def("to_last", &fi::Node::to_last)
      .def("move_to", &fi::Node::move_to, py::arg("path"),
           "Moves to the first match; False when nothing matches, ParseError when the path does "
           "not parse.")
      .def("find", &fi::Node::find, py::arg("path"),
           "A new position on the first match, or None; ParseError when the path does not parse.")
      .def(
          "select",
          [](const fi::Node& node, const std::string& path) {
            // The whole range of matches is handed to the iterator, which steps through it only as
            // Python asks.
            return NodeIterator(node.select(path));
          },
          py::arg("path"), "Every match of path; ParseError when the path does not parse.")
      .def("children", [](const fi::Node& node) { return NodeIterator(node.children()); })
      .def("__iter__", [](const fi::Node& node) { return NodeIterator(node.children()); })
      .def("set_variable", &fi::Node::set_variable, py::arg("name"), py::arg("value"))
      .def("variable", &fi::Node::variable, py::arg("name"))
      .def("dump", &fi::Node::dump, py::arg("mode") = 0)
      .def("copy", [](const fi::Node& node) { return fi::Node(node); })
      .def("__copy__", [](const fi::Node& node) { return fi::Node(node); })
      .def("__eq__", [](const fi::Node& a, const fi::Node& b) { return a == b; }, py::is_operator())
      .def("__repr__", [](const fi::Node& node) {
        // An empty position has no path to show, so it gets a fixed text.
        return node ? "<libfi.Node " + node.path() + ">" : std::string("<libfi.Node (no node)>");
      });
}

}  // namespace libfi
