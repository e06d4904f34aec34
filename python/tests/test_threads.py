"""Threads: a wait releases the interpreter lock, so a Python thread can stop a run another is
waiting for, while callbacks from the solver's thread keep arriving."""

import threading
import time

import libfi
from conftest import slow_model


def test_a_thread_stops_a_run_that_another_waits_for():
    model = libfi.Model.load(slow_model(500, 10))
    with model.root.solver() as solver:
        steps = []
        solver.on_message(lambda messages: steps.append(len(messages)))
        run = solver.start_solve()

        def stop_soon():
            while len(steps) < 3:  # runs only while the waiting thread lets go of the lock
                time.sleep(0.005)
            run.stop()

        stopper = threading.Thread(target=stop_soon)
        stopper.start()
        assert run.wait(30)
        stopper.join()
        assert not run.outcome.succeeded
        assert 3 <= len(steps) < 500


def test_pause_resume_and_closing_a_running_solver():
    model = libfi.Model.load(slow_model(500, 10))
    solver = model.root.solver()
    solver.on_message(lambda messages: None)
    run = solver.start_solve()
    run.pause()
    assert not run.wait(0.1) and run.outcome is None
    run.resume()
    solver.close()  # stops the run, even while its callbacks wait for the lock
    assert run.wait(5) and not run.outcome.succeeded
    run.stop()  # a run outliving its control does nothing
