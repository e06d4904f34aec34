"""The README's Python quick start, run as written from the project folder; it must print what
the README shows after it."""

import contextlib
import io
import os
import re

from conftest import SOURCE_DIR


def test_readme_quick_start_prints_what_the_readme_shows():
    readme = (SOURCE_DIR / "README.md").read_text()
    found = re.search(r"<!-- readme-python:.*?-->\n```python\n(.*?)```\n\n```text\n(.*?)```",
                      readme, re.S)
    assert found, "the README has no Python quick start followed by its output"
    code, expected = found.groups()
    output = io.StringIO()
    here = os.getcwd()
    os.chdir(SOURCE_DIR)
    try:
        with contextlib.redirect_stdout(output):
            exec(compile(code, "README.md", "exec"), {})
    finally:
        os.chdir(here)
    assert output.getvalue() == expected
