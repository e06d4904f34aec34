"""References through model changes: listeners as callables, the node followed through a
rename, and found gone after a removal."""

import pytest

import libfi


def test_reference_follows_its_node_through_changes(model):
    told = []
    with model.root.find("Units.Reactor.Temperature").reference() as ref:
        for kind in ("deleted", "invalid", "changed"):
            ref.on(kind, told.append)
        model.set("Units.Reactor.Temperature", "value", 355)
        assert told == [libfi.Event.changed] and ref["value"] == "355"

        told.clear()
        model.rename("Units.Reactor", "R-1")
        assert told == [libfi.Event.invalid]
        assert ref.alive and ref.path == "Plant.Units.R-1.Temperature"
        assert repr(ref) == "<libfi.Reference Plant.Units.R-1.Temperature>"
        assert ref.node().path == ref.path

        model.remove("Units.R-1")
        assert not ref.alive
        assert libfi.Event.deleted in told
        assert ref.get("value") is None and ref.node() is None
        with pytest.raises(libfi.Error, match="Node deleted"):
            ref["value"] = 1
    assert ref.closed
    with pytest.raises(ValueError):
        ref.path


def test_withdrawn_listeners_and_closed_references(model):
    calls = []
    ref = model.root.find("Streams.S1.Flow").reference()
    listener = ref.on(libfi.Event.changed, calls.append)
    ref["value"] = 4
    assert ref.off(listener) and not ref.off(listener)
    ref["value"] = 5
    assert len(calls) == 1
    with pytest.raises(ValueError):
        ref.on("moved", calls.append)

    other = model.root.find("Streams.S2").reference()
    other.on("changed", calls.append)
    other.close()  # withdraws its listeners
    model.set("Streams.S2", "phase", "Liquid")
    assert len(calls) == 1

    def raising(kind):
        raise RuntimeError("a listener that fails")

    ref.on("changed", raising)  # reported as unraisable; the change still happens
    model.set("Streams.S1.Flow", "value", 6)
    assert model.root.find("Streams.S1.Flow")["value"] == "6"
    ref.close()
