"""Fixtures of the libfi tests: a small plant model, and a check after every test that the
host objects it made are gone again (the module's leak check)."""

import gc
import os
import pathlib

import pytest

import libfi

SOURCE_DIR = pathlib.Path(os.environ.get("FI_SOURCE_DIR", pathlib.Path(__file__).parents[2]))

PLANT = """<Model name="Plant" type="Flowsheet">
  <Node name="Units">
    <Node name="Reactor" type="CSTR"><Node name="Temperature" value="350" uom="K"/></Node>
    <Node name="Pump" type="Pump"><Key value="P-101"/><Node name="Head" value="35"/></Node>
    <Node name="Pump" type="Pump"><Key value="P-102"/><Node name="Head" value="28"/></Node>
    <Node name="Mixer" type="Mixer"/>
  </Node>
  <Node name="Streams">
    <Node name="S1" phase="Liquid"><Node name="Flow" value="3.5" uom="kg/s"/></Node>
    <Node name="S2" phase="Vapour"><Node name="Flow" value="4.1" uom="t/h"/></Node>
  </Node>
  <Solver stepDelayMs="1">
    <Check><Message severity="information" number="1">ready</Message></Check>
    <Step name="a"><Message severity="trace" number="10">guess</Message></Step>
    <Step name="b"><Message severity="warning" number="20">close to the limit</Message></Step>
  </Solver>
</Model>"""


def slow_model(steps, delay_ms):
    """A model whose solver takes its time: many steps, each followed by a pause."""
    body = "".join(
        f'<Step name="s{i}"><Message severity="information" number="{i}">step</Message></Step>'
        for i in range(steps))
    return f'<Model name="M"><Solver stepDelayMs="{delay_ms}">{body}</Solver></Model>'


@pytest.fixture
def model():
    return libfi.Model.load(PLANT)


@pytest.fixture(autouse=True)
def no_leaks(request):
    gc.collect()
    before = libfi.live_objects()
    yield
    request.node.funcargs.clear()  # the test's fixture values (its model) go first
    gc.collect()
    assert libfi.live_objects() == before, "host objects outlive the test"
