"""Loading models, and the exceptions for documents and paths that cannot be read."""

import pytest

import libfi
from conftest import SOURCE_DIR


def test_load_file_text_and_errors(tmp_path):
    model = libfi.Model.load_file(str(SOURCE_DIR / "examples" / "plant.xml"))
    assert model.root.name == "Plant"
    assert model.root["type"] == "Flowsheet"

    with pytest.raises(libfi.LoadError, match="missing.xml"):
        libfi.Model.load_file(str(tmp_path / "missing.xml"))
    with pytest.raises(libfi.LoadError, match="model document"):
        libfi.Model.load('<Model name="M"><Node></Model>')
    assert issubclass(libfi.LoadError, libfi.Error)
    assert issubclass(libfi.ParseError, libfi.Error)
    assert issubclass(libfi.Error, RuntimeError)

    root = libfi.Model.load('<Model name="M"/>').root  # the node keeps its model alive
    assert repr(root) == "<libfi.Node M>"
    assert list(root) == []


def test_host_edits_report_refusals(model):
    with pytest.raises(KeyError):
        model.rename("Units.Boiler", "B")
    with pytest.raises(libfi.Error):
        model.set("Units.Mixer", "not a name", 1)
    with pytest.raises(libfi.Error, match="fragment|Node|element"):
        model.insert("Units", "<Nope/>")
    model.insert("Units", '<Node name="Boiler" type="Boiler"/>')
    assert model.root.find("Units.Boiler")["type"] == "Boiler"
    assert 'name="Boiler"' in model.save()
