// libfi.Reference: a durable reference as a context manager, with listeners as Python callables.
#include <pybind11/stl.h>

#include <optional>
#include <string>

#include "Bindings.h"

namespace libfi {
namespace {

using PyReference = Closable<fi::Reference>;

// An Event member passes straight through. Anything else is compared by its str() text, exactly
// and case-sensitively, so "Changed" raises ValueError.
fi::Event EventOf(const py::object& kind) {
  if (py::isinstance<fi::Event>(kind)) return kind.cast<fi::Event>();
  const std::string name = py::str(kind);
  if (name == "deleted") return fi::Event::deleted;
  if (name == "invalid") return fi::Event::invalid;
  if (name == "changed") return fi::Event::changed;
  throw py::value_error("unknown notice kind " + name + " (deleted, invalid or changed)");
}

}  // namespace

// Event is registered first, so that listeners and on() can take and hand out its members.
void BindReferences(py::module_& module) {
  py::enum_<fi::Event>(module, "Event", "What a reference listener is told.")
      .value("deleted", fi::Event::deleted)
      .value("invalid", fi::Event::invalid)
      .value("changed", fi::Event::changed);

  py::class_<PyReference>(module, "Reference",
                          "A durable reference on one node: it follows the node through renames "
                          "and knows when it is gone. Use it in a with block, or close() it.")
      .def_property_readonly("alive", [](PyReference& self) { return self.get().alive(); })
      .def_property_readonly("name", [](PyReference& self) { return self.get().name(); })
      .def_property_readonly("path", [](PyReference& self) { return self.get().path(); })
      .def_property_readonly("key", [](PyReference& self) { return self.get().key(); })
      .def_property_readonly("closed", &PyReference::closed)
      .def("__getitem__",
           [](PyReference& self, const std::string& name) {
             // Missing attribute raises KeyError; found values are always strings.
             std::optional<std::string> value = self.get().get(name);
             if (!value) throw py::key_error(name);
             return *value;
           })
      .def("__setitem__",
           [](PyReference& self, const std::string& name, const py::object& value) {
             // Unlike Node's __setitem__, every value is stored as its str() text here, so True is
             // stored as "True" rather than 1.
             self.get().set(name, py::str(value).cast<std::string>());
           })
      .def(
          "get",
          [](PyReference& self, const std::string& name, py::object fallback) -> py::object {
            // Absent attribute yields the fallback, None unless given.
            std::optional<std::string> value = self.get().get(name);
            return value ? py::str(*value) : fallback;
          },
          py::arg("name"), py::arg("default") = py::none())
      .def("node", [](PyReference& self) { return self.get().node(); },
           "A position on the node, or None when it is gone.")
      .def("solver", [](PyReference& self) { return Closable<fi::Solver>(self.get().solver()); },
           "A control of the node's solver (a context manager); Error when there is none.")
      .def(
          "on",
          [](PyReference& self, const py::object& kind, py::object listener) {
            // The lambda captures the Callable by value, so the registered notice keeps the
            // listener for as long as the registration exists.
            Callable call(std::move(listener));
            // EventOf runs before on(), so an unknown kind raises ValueError and registers
            // nothing. The id returned is what off() takes.
            return self.get().on(EventOf(kind), [call](fi::Event event) { call(event); });
          },
          py::arg("kind"), py::arg("listener"),
          "Calls listener(kind) for every notice of kind ('deleted', 'invalid', 'changed' or an "
          "Event); returns an id for off().")
      .def("off", [](PyReference& self, int id) { return self.get().off(id); }, py::arg("id"))
      .def("close", &PyReference::close, "Withdraws the listeners and releases the reference.")
      .def("__enter__", [](PyReference& self) -> PyReference& { return self; },
           py::return_value_policy::reference)
      .def("__exit__", [](PyReference& self, py::args) { self.close(); })
      .def("__repr__", [](PyReference& self) {
        // closed() is checked before get(), so repr still works after close() or a with block.
        if (self.closed()) return std::string("<libfi.Reference (closed)>");
        return "<libfi.Reference " + self.get().path() + ">";
      });

  // A node hands out references wrapped for Python.
  py::class_<fi::Node> node = py::reinterpret_borrow<py::class_<fi::Node>>(module.attr("Node"));
  // The reference is wrapped as closable, so it can serve as a context manager. This needs Node to
  // be bound already.
  node.def("reference", [](const fi::Node& self) { return PyReference(self.reference()); },
           "A durable reference on the node (a context manager).");
}

}  // namespace libfi
