"""The solver: synchronous runs with messages and a verdict, the filter as a value, and
asynchronous runs whose callbacks arrive on the solver's thread."""

import threading

import libfi
from conftest import PLANT


def numbers(messages):
    return [message.number for message in messages]


def test_synchronous_runs_and_filter(model):
    with model.root.solver() as solver:
        assert numbers(solver.check()) == [1]
        outcome = solver.solve()
        assert outcome and numbers(outcome.messages) == [10, 20]
        assert outcome.messages[1].severity == libfi.Severity.warning
        assert outcome.messages[1].text == "close to the limit"

        solver.filter = libfi.Filter().severity(libfi.Severity.warning)
        assert numbers(solver.integrate(2).messages) == [20, 20]
        assert solver.filter == libfi.Filter().severity(libfi.Severity.warning, libfi.Match.above)
        assert model.root["time"] == "2"

    failing = libfi.Model.load('<Model name="M"><Solver><Step name="x"><Message severity="error" '
                               'number="7">bad</Message></Step></Solver></Model>')
    with failing.root.solver() as solver:
        outcome = solver.solve()
        assert not outcome and numbers(outcome.messages) == [7]


def test_asynchronous_run_calls_back_on_the_solvers_thread(model):
    seen, ends, threads = [], [], set()
    with model.root.solver() as solver:
        solver.on_message(lambda messages: (seen.extend(numbers(messages)),
                                            threads.add(threading.get_ident())))
        solver.on_end(ends.append)
        run = solver.start_solve()
        assert run.wait(10)
        assert run.done and run.outcome.succeeded
    assert seen == [10, 20]
    assert [outcome.succeeded for outcome in ends] == [True]
    assert threading.get_ident() not in threads
