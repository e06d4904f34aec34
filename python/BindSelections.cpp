// libfi.Selection: a selection as a sized, iterable container and context manager, with backups
// and restore reports.
#include <pybind11/stl.h>

#include <string>

#include "Bindings.h"

namespace libfi {
namespace {

using PySelection = Closable<fi::Selection>;

}  // namespace

void BindSelections(py::module_& module) {
  // RestoreReport is read-only in Python. Its __bool__ follows ok, so "if report:" tests whether
  // the restore succeeded.
  py::class_<fi::RestoreReport>(module, "RestoreReport", "What restoring a selection found.")
      .def_readonly("status", &fi::RestoreReport::status, "0, or the reader's failure status")
      .def_readonly("message", &fi::RestoreReport::message, "the reader's message on failure")
      .def_readonly("found", &fi::RestoreReport::found, "the nodes found again, in order")
      .def_readonly("missing", &fi::RestoreReport::missing,
                    "the recorded paths of the nodes not found")
      .def_property_readonly("ok", &fi::RestoreReport::ok)
      .def("__bool__", &fi::RestoreReport::ok)
      .def("__repr__", [](const fi::RestoreReport& report) {
        // The repr shows counts rather than the lists, for example "<libfi.RestoreReport status=0
        // found=3 missing=1>".
        return "<libfi.RestoreReport status=" + std::to_string(report.status) + " found=" +
               std::to_string(report.found.size()) + " missing=" +
               std::to_string(report.missing.size()) + ">";
      });

  // Each method reaches the selection through get() on the closable wrapper, and close() or
  // leaving a with block ends its use.
  py::class_<PySelection>(module, "Selection",
                          "An ordered selection of nodes that survives model changes and is saved "
                          "as text. Use it in a with block, or close() it.")
      .def(py::init([] { return PySelection(fi::Selection()); }))
      .def_static(
          "of_children", [](const fi::Node& node) { return PySelection(fi::Selection::of_children(node)); },
          py::arg("node"), "Every child of node (the last child first).")
      .def_static(
          "from_document",
          [](const fi::Node& base, const std::string& document) {
            // The text is read relative to base. A document that is not well-formed raises
            // LoadError rather than giving an empty selection.
            return PySelection(fi::Selection::from_document(base, document));
          },
          py::arg("base"), py::arg("document"),
          "The nodes a selection document names from base; LoadError when it is not well-formed.")
      .def("__len__", [](PySelection& self) { return self.get().size(); })
      .def("__iter__",
           [](PySelection& self) { return py::iter(py::cast(self.get().nodes())); })
      .def("__contains__",
           [](PySelection& self, const fi::Node& node) { return self.get().contains(node); })
      .def("nodes", [](PySelection& self) { return self.get().nodes(); })
      .def("add", [](PySelection& self, const fi::Node& node) { return self.get().add(node); },
           py::arg("node"), "Appends node; False when it is already selected.")
      .def("remove", [](PySelection& self, const fi::Node& node) { return self.get().remove(node); },
           py::arg("node"))
      .def("index", [](PySelection& self, const fi::Node& node) { return self.get().index_of(node); },
           py::arg("node"), "The list position of node, or -1.")
      .def("clear", [](PySelection& self) { self.get().clear(); })
      .def("refresh", [](PySelection& self) { self.get().refresh(); })
      .def(
          "backup",
          [](PySelection& self, std::optional<std::string> file) -> std::optional<std::string> {
            // With no file name, the backup text is returned. With a name, the text is written to
            // that file and None is returned, which is why the result is optional.
            if (!file) return self.get().backup();
            self.get().backup_to(*file);
            return std::nullopt;
          },
          py::arg("file") = py::none(),
          "The backup text, or, given a file name, writes it there.")
      .def(
          "restore",
          [](PySelection& self, const fi::Node& anchor, const std::string& text) {
            // The result is a RestoreReport, so a caller can check ok or list the missing paths.
            return self.get().restore(anchor, text);
          },
          py::arg("anchor"), py::arg("text"), "Replaces the content with a backup text.")
      .def(
          "restore_file",
          [](PySelection& self, const fi::Node& anchor, const std::string& file) {
            // This works like restore but reads the backup from a file.
            return self.get().restore_from(anchor, file);
          },
          py::arg("anchor"), py::arg("file"), "The same from a file; LoadError when unreadable.")
      .def_property_readonly("closed", &PySelection::closed)
      .def("close", &PySelection::close)
      .def("__enter__", [](PySelection& self) -> PySelection& { return self; },
           py::return_value_policy::reference)
      .def("__exit__", [](PySelection& self, py::args) { self.close(); })
      .def("__repr__", [](PySelection& self) {
        // closed() is checked first, so a closed selection is never touched through get().
        if (self.closed()) return std::string("<libfi.Selection (closed)>");
        // The repr gives only the count of selected nodes, such as "<libfi.Selection of 4>".
        return "<libfi.Selection of " + std::to_string(self.get().size()) + ">";
      });
}

}  // namespace libfi
