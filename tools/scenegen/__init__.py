"""Generates the game's scenes and templates, and the tests' gameplay fixture.

From the repository root:
    python3 tools/scenegen              # writes every generated file into this repository
    python3 tools/scenegen --out DIR    # the same files under the repository folder DIR
    python3 tools/scenegen --check .    # 1 when a committed file differs

The generated files are committed; a ctest case runs --check so that they cannot drift from
these tables. Python 3 standard library only, and deterministic: no clock, no random module.

One module a scene (gameplay.py, gameplay_fixture.py), listed once in cli.MODULES; shared
builders in common.py, interface pieces in ui.py, templates in templates.py, the city in
city.py.
"""
