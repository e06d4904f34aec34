"""Paths: matches and children as iterators, attributes by subscript, moves, variables and the
parser's errors."""

import pytest

import libfi


def paths(nodes):
    return [node.path for node in nodes]


@pytest.mark.parametrize("path, expected", [
    ("Units.*", ["Plant.Units.Reactor", "Plant.Units.Pump(P-101)", "Plant.Units.Pump(P-102)",
                 "Plant.Units.Mixer"]),
    ("Units.*[(type)=Pump]", ["Plant.Units.Pump(P-101)", "Plant.Units.Pump(P-102)"]),
    ("Streams.*[Flow(uom)=t/h]", ["Plant.Streams.S2"]),
    ("Units.Boiler", []),
])
def test_select_yields_every_match(model, path, expected):
    assert paths(model.root.select(path)) == expected


def test_nodes_attributes_and_moves(model):
    root = model.root
    pump = root.find("Units.Pump#1")
    assert (pump.name, pump.key, pump.depth) == ("Pump", "P-102", 2)
    assert repr(pump) == "<libfi.Node Plant.Units.Pump(P-102)>"
    assert pump["type"] == "Pump"
    assert "type" in pump and "driver" not in pump
    assert pump.get("driver") is None and pump.get("driver", "none") == "none"
    with pytest.raises(KeyError):
        pump["driver"]
    assert root.find("Units.Boiler") is None

    units = root.find("Units")
    assert [child.name for child in units] == ["Reactor", "Pump", "Pump", "Mixer"]
    walker = units.copy()
    assert walker.to_last_child() and walker.name == "Mixer"
    assert not walker.to_next() and not walker  # past the last child: on no node
    assert units.path == "Plant.Units"

    temperature = root.find("Units.Reactor.Temperature")
    temperature["value"] = 355
    temperature["note"] = "hot"
    assert temperature["value"] == "355"
    assert root.find("Units.Reactor.Temperature") == temperature
    assert '<Node value="355"' in root.find("Units.Reactor").dump()


def test_variables_and_parse_errors(model):
    root = model.root
    root.set_variable("unit", "Reactor")
    assert root.variable("unit") == "Reactor" and root.variable("other") is None
    assert root.find("Units.%unit.Temperature")["value"] == "350"

    for bad in ["Units[", "Units#", "Units(b"]:
        with pytest.raises(libfi.ParseError, match="^Parse error, .*" + bad.replace("[", r"\[")
                           .replace("(", r"\(")):
            root.select(bad)
        with pytest.raises(libfi.ParseError):
            root.move_to(bad)
    assert root.move_to("Units.Boiler") is False and root.path == "Plant"
