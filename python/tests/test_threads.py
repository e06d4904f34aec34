"""Threads: a wait releases the interpreter lock, so a Python thread can stop a run another is
waiting for, while callbacks from the solver's thread keep arriving."""

import os
import pathlib
import subprocess
import sys
import textwrap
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


def test_leaving_python_with_a_run_going_and_its_callbacks_attached():
    script = textwrap.dedent("""
        import libfi
        from conftest import slow_model
        model = libfi.Model.load(slow_model(500, 10))
        solver = model.root.solver()
        solver.on_message(lambda messages: None)
        run = solver.start_solve()
        reference = model.root.reference()
        reference.on("changed", lambda kind: None)
        print("leaving", run.done)
    """)
    environment = dict(os.environ)
    environment["PYTHONPATH"] = os.pathsep.join(
        [str(pathlib.Path(__file__).parent), environment.get("PYTHONPATH", "")])
    done = subprocess.run([sys.executable, "-c", script], env=environment, capture_output=True,
                          text=True, timeout=60)
    assert (done.returncode, done.stdout, done.stderr) == (0, "leaving False\n", "")
