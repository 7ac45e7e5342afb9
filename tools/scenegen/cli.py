"""Writing the generated files, or checking committed ones against them."""

import argparse
import filecmp
import json
import os
import sys
import tempfile

from . import (enemies, frontend, furniture, gameplay, gameplay_fixture, level_selection,
               main_menu, mode_selection, options, spiders, splash, templates,
               vehicle_selection, vehicles)

# Every module that writes files, once each: files() gives {path under the repository:
# JSON data}, and problems(), where there is one, the table errors that stop the writing.
MODULES = [templates, vehicles, enemies, spiders, furniture, gameplay, gameplay_fixture,
           frontend, options, splash, main_menu, vehicle_selection, mode_selection,
           level_selection]

REPOSITORY = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def dump(value, indent=0):
    """JSON with short lists and small objects on one line, so that diffs stay readable."""
    flat_text = json.dumps(value, ensure_ascii=False)
    if len(flat_text) + indent <= 96 or not isinstance(value, (dict, list)) or not value:
        return flat_text
    pad = " " * (indent + 2)
    if isinstance(value, list):
        inner = [pad + dump(v, indent + 2) for v in value]
        return "[\n" + ",\n".join(inner) + "\n" + " " * indent + "]"
    inner = [pad + json.dumps(k) + ": " + dump(v, indent + 2) for k, v in value.items()]
    return "{\n" + ",\n".join(inner) + "\n" + " " * indent + "}"


def outputs():
    problems = []
    for module in MODULES:
        problems += getattr(module, "problems", list)()
    if problems:
        raise SystemExit("scenegen: " + "; ".join(problems))
    texts = {}
    for module in MODULES:
        for path, data in module.files().items():
            if path in texts:
                raise SystemExit(f"scenegen: {path} is written by two modules")
            texts[path] = dump(data) + "\n"
    return texts


def write(root):
    texts = outputs()
    for path, text in texts.items():
        full = os.path.join(root, *path.split("/"))
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    return sorted(texts)


def main(argv=None):
    parser = argparse.ArgumentParser(
        prog="scenegen", description="Writes the generated scenes, templates and test fixtures.")
    parser.add_argument("--out", default=REPOSITORY,
                        help="repository folder to write into (default: this repository)")
    parser.add_argument("--check", metavar="DIR",
                        help="generate into a temporary folder and compare with the "
                             "repository folder DIR; 1 when a file there differs")
    args = parser.parse_args(argv)
    if not args.check:
        for path in write(args.out):
            print(os.path.join(args.out, path))
        return 0
    stale = []
    with tempfile.TemporaryDirectory() as tmp:
        for p in write(tmp):
            committed = os.path.join(args.check, *p.split("/"))
            if not os.path.exists(committed):
                stale.append(f"{committed} is missing")
            elif not filecmp.cmp(os.path.join(tmp, *p.split("/")), committed, shallow=False):
                stale.append(f"{committed} differs from what tools/scenegen generates")
    for line in stale:
        print(line + "; run `python3 tools/scenegen` and commit the result", file=sys.stderr)
    return 1 if stale else 0
