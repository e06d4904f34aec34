"""Selections: a container of nodes, backed up to text or a file and restored with a report of
what was found again."""

import pytest

import libfi


def paths(nodes):
    return [node.path for node in nodes]


def test_selection_backup_and_restore_through_changes(model, tmp_path):
    root = model.root
    with libfi.Selection() as selection:
        for path in ("Units.Mixer", "Streams.S1.Flow", "Units.Reactor.Temperature"):
            assert selection.add(root.find(path))
        assert not selection.add(root.find("Units.Mixer"))
        assert len(selection) == 3 and root.find("Units.Mixer") in selection
        assert selection.index(root.find("Streams.S1.Flow")) == 1
        text = selection.backup()
        selection.backup(str(tmp_path / "backup.xml"))
    assert selection.closed

    with libfi.Selection() as same:
        report = same.restore(root, text)
        assert report.ok and report.missing == []
        assert paths(report.found) == ["Plant.Units.Mixer", "Plant.Streams.S1.Flow",
                                       "Plant.Units.Reactor.Temperature"]

    model.remove("Units.Reactor")
    model.rename("Units.Mixer", "M-1")
    with libfi.Selection() as changed:
        report = changed.restore_file(root, str(tmp_path / "backup.xml"))
        assert report and paths(report.found) == ["Plant.Streams.S1.Flow"]
        assert report.missing == ["Plant.Units.Mixer", "Plant.Units.Reactor.Temperature"]
        assert paths(changed) == ["Plant.Streams.S1.Flow"]

        report = changed.restore(root, '<CollectionBackup><Pathnode id="Plant">')
        assert not report and report.status != 0 and report.message
        assert len(changed) == 3  # a text that is not a backup changes nothing
        with pytest.raises(libfi.LoadError):
            changed.restore_file(root, str(tmp_path / "missing.xml"))


def test_selection_loaders(model):
    root = model.root
    with libfi.Selection.of_children(root.find("Streams")) as streams:
        assert paths(streams) == ["Plant.Streams.S2", "Plant.Streams.S1"]
        assert streams.remove(root.find("Streams.S2")) and len(streams) == 1
    document = ("<Selection><Items><Item><Path>Units.Mixer</Path></Item>"
                "<Item><Path>Streams.S2</Path></Item></Items></Selection>")
    with libfi.Selection.from_document(root, document) as listed:
        assert paths(listed) == ["Plant.Units.Mixer", "Plant.Streams.S2"]
    with pytest.raises(libfi.LoadError):
        libfi.Selection.from_document(root, "<Selection>")
