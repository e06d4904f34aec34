// What the binding files of the libfi module share: their entry points and the holder that lets
// C++ keep a Python callable and call it from any thread.
#pragma once

#include <pybind11/pybind11.h>

#include <memory>
#include <type_traits>
#include <utility>

#include "fi.hpp"

namespace libfi {

namespace py = pybind11;

void BindNodes(py::module_& module);
void BindReferences(py::module_& module);
void BindSelections(py::module_& module);
void BindSolver(py::module_& module);

/// The solver controls Python holds: at exit, before the interpreter goes, their runs are stopped,
/// so that no solver thread calls into an interpreter that is finalizing. Kept under the
/// interpreter lock.
void RememberSolver(fi::Solver* solver);
void ForgetSolver(fi::Solver* solver);
void StopLiveSolvers();

/// A Python callable held by C++. Copies share it, so C++ may copy it without the interpreter
/// lock; the last copy drops it under the lock.
class Callable {
 public:
  explicit Callable(py::object function)
      : function_(new py::object(std::move(function)), [](py::object* held) {
          py::gil_scoped_acquire gil;
          delete held;
        }) {}

  /// Calls it under the interpreter lock, from whichever thread. An exception it raises cannot
  /// travel through the library: it is reported as unraisable (printed) instead.
  template <class... Args>
  void operator()(Args&&... args) const {
    if (_Py_IsFinalizing()) return;  // a thread that takes the lock now would be ended in it
    py::gil_scoped_acquire gil;
    try {
      (*function_)(std::forward<Args>(args)...);
    } catch (py::error_already_set& error) {
      error.discard_as_unraisable(*function_);
    }
  }

 private:
  std::shared_ptr<py::object> function_;
};

/// An object that a context manager or close() releases: used after that, it raises ValueError.
template <class T>
class Closable {
 public:
  explicit Closable(T value) : value_(std::make_unique<T>(std::move(value))) {
    if constexpr (std::is_same_v<T, fi::Solver>) RememberSolver(value_.get());
  }
  Closable(Closable&&) noexcept = default;
  Closable& operator=(Closable&&) noexcept = default;
  /// Python drops the object with the lock held: released as close() does.
  ~Closable() {
    if (value_) close();
  }
  T& get() {
    if (!value_) throw py::value_error("used after close()");
    return *value_;
  }
  bool closed() const { return !value_; }
  /// Releases the object without the interpreter lock: releasing may wait for the solver's
  /// thread, which may be waiting for the lock to call back into Python.
  void close() {
    std::unique_ptr<T> value = std::move(value_);
    if constexpr (std::is_same_v<T, fi::Solver>) ForgetSolver(value.get());
    py::gil_scoped_release nogil;
    value.reset();
  }

 private:
  std::unique_ptr<T> value_;
};

}  // namespace libfi
