// The Python module libfi: its exceptions, the model, and the other classes from the binding
// files.
#include <pybind11/stl.h>

#include "Bindings.h"
#include "FIHost.h"

namespace libfi {
namespace {

// The in-memory host's node at a host path ("Units.Pump#1"); KeyError when there is none.
FI::Entry* HostNode(const fi::Model& model, const std::string& path) {
  // A model that is not backed by the in-memory host raises TypeError here. A path that Find
  // cannot resolve raises KeyError carrying the path text, so set, rename, remove and insert fail
  // before the host is asked to change anything.
  FIHost::Model* host = model.host();
  if (host == nullptr) throw py::type_error("the model is not an in-memory host");
  FI::Entry* node = host->Find(path);
  if (node == nullptr) throw py::key_error(path);
  return node;
}

// Python bool is a subclass of int, so the bool test has to come first; otherwise True would be
// stored as the int 1 through the int branch rather than the bool branch. Any other object, None
// or a list for example, is stored as the text that str() gives for it.
FIAttribute ValueOf(const py::object& value) {
  if (py::isinstance<py::bool_>(value)) return FIAttribute(value.cast<bool>() ? 1 : 0);
  if (py::isinstance<py::int_>(value)) return FIAttribute(value.cast<int>());
  if (py::isinstance<py::float_>(value)) return FIAttribute(value.cast<double>());
  return FIAttribute(py::str(value).cast<std::string>());
}

}  // namespace
}  // namespace libfi

PYBIND11_MODULE(libfi, module) {
  namespace py = pybind11;
  using namespace libfi;
  module.doc() =
      "Walk a simulation model's tree with paths, hold references that follow their nodes, keep "
      "selections and drive the solver.";

  // These are static so that they outlive the module's init function; the capture-less translator
  // below refers to them. ParseError and LoadError are created with Error as their Python base,
  // which in turn derives from RuntimeError, so "except libfi.Error" also catches both of them.
  static py::exception<fi::Error> error(module, "Error", PyExc_RuntimeError);
  static py::exception<fi::ParseError> parseError(module, "ParseError", error.ptr());
  static py::exception<fi::LoadError> loadError(module, "LoadError", error.ptr());
  // The two narrower handlers are listed before fi::Error. An exception of any other type leaves
  // this lambda uncaught, and pybind11 then passes it on to its other translators.
  py::register_exception_translator([](std::exception_ptr thrown) {
    try {
      // A null exception_ptr means there is nothing to translate.
      if (thrown) std::rethrow_exception(thrown);
    } catch (const fi::ParseError& e) {
      parseError(e.what());
    } catch (const fi::LoadError& e) {
      loadError(e.what());
    } catch (const fi::Error& e) {
      error(e.what());
    }
  });

  // The count comes from FIHost::Model, so it covers every host object in the process, not only
  // the ones made through this module.
  module.def("live_objects", &FIHost::Model::LiveObjects,
             "The number of host objects alive in the process (for leak checks).");

  py::class_<fi::Model>(module, "Model",
                        "A model loaded into the in-memory host; every node, reference, selection "
                        "and solver made from it keeps it alive.")
      .def_static("load_file", &fi::Model::load_file, py::arg("path"),
                  "Loads a model document file; LoadError when it cannot.")
      .def_static("load", &fi::Model::load, py::arg("document"),
                  "Loads a model document from text; LoadError when it cannot.")
      .def_property_readonly("root", &fi::Model::root, "A position on the root node.")
      .def(
          "set",
          [](fi::Model& model, const std::string& path, const std::string& name,
             const py::object& value) {
            // HostNode throws KeyError for a missing path before SetAttribute runs. A false return
            // from the host becomes fi::Error, which the translator above turns into libfi.Error.
            if (!model.host()->SetAttribute(HostNode(model, path), name, ValueOf(value))) {
              throw fi::Error("the host refused to set " + name + " on " + path);
            }
          },
          py::arg("path"), py::arg("name"), py::arg("value"),
          "Sets an attribute as the host does (host path: names joined by '.', '#n' for the n-th "
          "same-named child).")
      .def(
          "rename",
          [](fi::Model& model, const std::string& path, const std::string& name) {
            // As with set, a missing path raises KeyError, and a refusal by the host raises
            // libfi.Error.
            if (!model.host()->Rename(HostNode(model, path), name)) {
              throw fi::Error("the host refused to rename " + path + " to " + name);
            }
          },
          py::arg("path"), py::arg("name"), "Renames the node at a host path.")
      .def(
          "remove",
          [](fi::Model& model, const std::string& path) {
            // Removing a node takes its whole subtree with it.
            if (!model.host()->Remove(HostNode(model, path))) {
              throw fi::Error("the host refused to remove " + path);
            }
          },
          py::arg("path"), "Removes the node at a host path with its subtree.")
      .def(
          "insert",
          [](fi::Model& model, const std::string& parent, const std::string& fragment, int index) {
            FIHost::Model* host = model.host();
            // Insert signals failure with null rather than false, and LastError supplies the
            // host's own message for it. With the default index of -1, the fragment is appended
            // after the existing children.
            if (host->Insert(HostNode(model, parent), fragment, index) == nullptr) {
              throw fi::Error(host->LastError());
            }
          },
          py::arg("parent"), py::arg("fragment"), py::arg("index") = -1,
          "Inserts a <Node> fragment under the node at a host path (-1 appends).")
      .def("save", [](fi::Model& model) { return model.host()->Save(); },
           "The model document of the current state.")
      .def("__repr__", [](const fi::Model& model) {
        // The repr shows the name of the root node.
        return "<libfi.Model " + model.root().name() + ">";
      });

  // register_exception_translator is process-wide, so fi errors thrown from the classes bound here
  // are translated in the same way.
  BindNodes(module);
  BindReferences(module);
  BindSelections(module);
  BindSolver(module);
}
