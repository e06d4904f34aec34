// libfi.Solver and libfi.Run: runs that release the interpreter lock while they wait, and
// callbacks from the solver's thread that take it.
#include <pybind11/stl.h>

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Bindings.h"

namespace libfi {
namespace {

using PySolver = Closable<fi::Solver>;
using Release = py::call_guard<py::gil_scoped_release>;

// These are the names shown in Message.__repr__. "?" covers a value outside the five enumerators.
const char* SeverityName(fi::Severity severity) {
  switch (severity) {
    case fi::Severity::fatal: return "fatal";
    case fi::Severity::error: return "error";
    case fi::Severity::warning: return "warning";
    case fi::Severity::information: return "information";
    case fi::Severity::trace: return "trace";
  }
  return "?";
}

// The function-local static set is built on first use. It holds raw pointers and owns nothing. A
// solver that was remembered must be forgotten before it is destroyed, because StopLiveSolvers
// calls stop() on every pointer still in the set. The set keeps one entry per solver, so a single
// ForgetSolver removes it even if it was remembered twice.
std::set<fi::Solver*>& LiveSolvers() {
  static std::set<fi::Solver*> live;
  return live;
}

}  // namespace

void RememberSolver(fi::Solver* solver) { LiveSolvers().insert(solver); }

void ForgetSolver(fi::Solver* solver) { LiveSolvers().erase(solver); }

void StopLiveSolvers() {
  // The loop walks a snapshot, so a stop() that changes the set cannot invalidate it.
  std::vector<fi::Solver*> live(LiveSolvers().begin(), LiveSolvers().end());
  py::gil_scoped_release nogil;  // a run's callbacks may wait for the lock
  for (fi::Solver* solver : live) solver->stop();
}

void BindSolver(py::module_& module) {
  // The enums are registered before the classes whose fields and defaults use them.
  py::enum_<fi::Severity>(module, "Severity", "Lower is more serious.")
      .value("fatal", fi::Severity::fatal)
      .value("error", fi::Severity::error)
      .value("warning", fi::Severity::warning)
      .value("information", fi::Severity::information)
      .value("trace", fi::Severity::trace);
  py::enum_<fi::Channel>(module, "Channel", "Where a filter rule applies.")
      .value("notices", fi::Channel::notices)
      .value("results", fi::Channel::results)
      .value("both", fi::Channel::both);
  py::enum_<fi::Match>(module, "Match", "How a filter rule compares.")
      .value("above", fi::Match::above)
      .value("equal", fi::Match::equal)
      .value("not_equal", fi::Match::not_equal);

  py::class_<fi::Message>(module, "Message", "A solver message.")
      .def_readonly("severity", &fi::Message::severity)
      .def_readonly("system", &fi::Message::system)
      .def_readonly("number", &fi::Message::number)
      .def_readonly("text", &fi::Message::text)
      .def("__repr__", [](const fi::Message& m) {
        // For example, an error of system 3 and number 17 shows as "<libfi.Message error [3/17]
        // ...>".
        return std::string("<libfi.Message ") + SeverityName(m.severity) + " [" +
               std::to_string(m.system) + "/" + std::to_string(m.number) + "] " + m.text + ">";
      });

  // Its __bool__ follows succeeded, so "if outcome:" tests whether the run succeeded.
  py::class_<fi::Outcome>(module, "Outcome", "How a run ended, with its messages.")
      .def_readonly("succeeded", &fi::Outcome::succeeded)
      .def_readonly("messages", &fi::Outcome::messages)
      .def("__bool__", [](const fi::Outcome& o) { return o.succeeded; })
      .def("__repr__", [](const fi::Outcome& o) {
        return std::string("<libfi.Outcome ") + (o.succeeded ? "succeeded" : "failed") + ", " +
               std::to_string(o.messages.size()) + " messages>";
      });

  // reference_internal hands back the same filter and keeps it alive, so rules can be chained, as
  // in Filter().severity(Severity.warning).system(3, Match.equal).
  py::class_<fi::Filter>(module, "Filter",
                         "The solver's message filter as a value; each method adds a rule and "
                         "returns the filter.")
      .def(py::init<>())
      .def("suppress_all", &fi::Filter::suppress_all, py::arg("channel") = fi::Channel::both,
           py::return_value_policy::reference_internal)
      .def("severity", &fi::Filter::severity, py::arg("severity"),
           py::arg("match") = fi::Match::above, py::arg("channel") = fi::Channel::both,
           py::return_value_policy::reference_internal)
      .def("system", &fi::Filter::system, py::arg("system"), py::arg("match"),
           py::arg("channel") = fi::Channel::both, py::return_value_policy::reference_internal)
      .def("number", &fi::Filter::number, py::arg("number"), py::arg("match"),
           py::arg("channel") = fi::Channel::both, py::return_value_policy::reference_internal)
      .def("__len__", [](const fi::Filter& f) { return f.rules().size(); })
      .def("__eq__", [](const fi::Filter& a, const fi::Filter& b) { return a == b; },
           py::is_operator());

  py::class_<fi::Run>(module, "Run",
                      "An asynchronous run. Its methods may be called from any thread; waits "
                      "release the interpreter lock.")
      .def(
          "wait",
          [](const fi::Run& run, std::optional<double> timeout) {
            // The lock is released for the whole wait, so callbacks on the solver's thread can
            // take it while this thread blocks.
            py::gil_scoped_release nogil;
            if (!timeout) {
              run.wait();
              return true;
            }
            // Seconds become whole milliseconds by truncation, so 0.0015 waits 1 ms and 0.0004
            // waits 0 ms.
            return run.wait(std::chrono::milliseconds(static_cast<long long>(*timeout * 1000)));
          },
          py::arg("timeout") = py::none(),
          "Waits until the run has ended (at most timeout seconds); True when it has.")
      .def_property_readonly("done", &fi::Run::done)
      .def_property_readonly("outcome", &fi::Run::outcome, "How it ended; None while it goes on.")
      .def("pause", &fi::Run::pause, Release())
      .def("resume", &fi::Run::resume, Release())
      .def("stop", &fi::Run::stop, Release());

  // Every run method first reaches the solver through get() while the lock is held. Only then does
  // it release the lock around the call, which may block or wait on the solver's thread.
  py::class_<PySolver>(module, "Solver",
                       "A control of a node's solver. Use it in a with block, or close() it: "
                       "that stops a run in progress and withdraws the callbacks.")
      .def("initialize", [](PySolver& self) { self.get().initialize(); })
      .def("check", [](PySolver& self) { return self.get().check(); })
      .def("solve",
           [](PySolver& self) {
             // self is touched only while the lock is held. Only the reference to the solver is
             // used after the lock is released.
             fi::Solver& solver = self.get();
             py::gil_scoped_release nogil;
             return solver.solve();
           })
      .def(
          "integrate",
          [](PySolver& self, double span) {
            fi::Solver& solver = self.get();
            py::gil_scoped_release nogil;
            return solver.integrate(span);
          },
          py::arg("span"))
      .def("start_solve",
           [](PySolver& self) {
             fi::Solver& solver = self.get();
             // Starting a run is done without the lock too, because the run's callbacks may
             // already need it.
             py::gil_scoped_release nogil;
             return solver.start_solve();
           })
      .def(
          "start_integrate",
          [](PySolver& self, double span) {
            fi::Solver& solver = self.get();
            py::gil_scoped_release nogil;
            return solver.start_integrate(span);
          },
          py::arg("span"))
      .def("restart",
           [](PySolver& self) {
             fi::Solver& solver = self.get();
             py::gil_scoped_release nogil;
             return solver.restart();
           })
      .def("pause",
           [](PySolver& self) {
             fi::Solver& solver = self.get();
             py::gil_scoped_release nogil;
             solver.pause();
           })
      .def("resume",
           [](PySolver& self) {
             fi::Solver& solver = self.get();
             py::gil_scoped_release nogil;
             solver.resume();
           })
      .def("stop",
           [](PySolver& self) {
             fi::Solver& solver = self.get();
             py::gil_scoped_release nogil;
             // Stopping waits on the solver's thread, whose callbacks may be waiting for the lock.
             solver.stop();
           })
      .def(
          "on_message",
          [](PySolver& self, py::object callback) {
            // The callback is captured by value in the lambda, so it lives as long as the
            // registration. It is called with each batch of messages.
            Callable call(std::move(callback));
            return self.get().on_message(
                [call](const std::vector<fi::Message>& messages) { call(messages); });
          },
          py::arg("callback"),
          "Calls callback(messages) on the solver's thread while an asynchronous run works; "
          "returns an id for off().")
      .def(
          "on_end",
          [](PySolver& self, py::object callback) {
            Callable call(std::move(callback));
            // Each run's Outcome reaches the callback on the solver's thread. The id returned is
            // what off() takes.
            return self.get().on_end([call](const fi::Outcome& outcome) { call(outcome); });
          },
          py::arg("callback"), "Calls callback(outcome) on the solver's thread when a run ends.")
      .def("off", [](PySolver& self, int id) { return self.get().off(id); }, py::arg("id"))
      .def_property(
          "filter", [](PySolver& self) { return self.get().filter(); },
          [](PySolver& self, const fi::Filter& filter) { self.get().set_filter(filter); })
      .def_property_readonly("closed", &PySolver::closed)
      .def("close", &PySolver::close)
      .def("__enter__", [](PySolver& self) -> PySolver& { return self; },
           py::return_value_policy::reference)
      .def("__exit__", [](PySolver& self, py::args) { self.close(); })
      .def("__repr__", [](PySolver& self) {
        // Only the closed state is shown, because the solver has no path or name here.
        return std::string(self.closed() ? "<libfi.Solver (closed)>" : "<libfi.Solver>");
      });

  // Runs still in progress are stopped when the interpreter exits, so their callbacks do not run
  // during shutdown.
  module.def("_stop_live_solvers", &StopLiveSolvers);
  py::module_::import("atexit").attr("register")(module.attr("_stop_live_solvers"));

  py::class_<fi::Node> node = py::reinterpret_borrow<py::class_<fi::Node>>(module.attr("Node"));
  // Node.solver is added here, which needs Node to be bound already. The solver is wrapped as
  // closable, so it can serve as a context manager.
  node.def("solver", [](const fi::Node& self) { return PySolver(self.solver()); },
           "A control of the node's solver (a context manager); Error when there is none.");
}

}  // namespace libfi
