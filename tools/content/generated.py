"""The one way a content generator writes a file under content/.

A generated file says so in its first key, "generated", which names its generator: such a file
is only ever generated (edit the generator and run it again). A file without that key is edited
by hand, and a generator refuses to write over it. Run a generator with --check to compare what
it would write with the committed file instead of writing (tools/content/check.sh runs them all
that way; the test suite runs that)."""
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
MARKER = "generated"
_check = "--check" in sys.argv[1:]
_faults = []


def emit(relative, doc, generator):
    """Writes (or with --check compares) content file `relative` (a path under the repository)
    holding `doc`, a JSON object, marked as written by `generator` (the script's __file__)."""
    name = pathlib.Path(generator).resolve().relative_to(ROOT).as_posix()
    marked = {MARKER: f"by {name}; edit and run the generator, not this file"}
    marked.update(doc)
    text = json.dumps(marked, indent=1) + "\n"
    path = ROOT / relative
    owner = _owner(path)
    if path.exists() and owner != marked[MARKER]:
        _faults.append(f"{relative}: edited by hand (no \"{MARKER}\" key naming {name}); not written over")
    elif _check:
        if not path.exists() or path.read_text() != text:
            _faults.append(f"{relative}: differs from what {name} writes; run it (and move any hand edit into it)")
    else:
        path.write_text(text)
        print(path)


def finish():
    """Reports the faults; exits 1 when there were any."""
    for f in _faults:
        print(f, file=sys.stderr)
    sys.exit(1 if _faults else 0)


def _owner(path):
    try:
        doc = json.loads(path.read_text())
    except (OSError, ValueError):
        return None
    return doc.get(MARKER) if isinstance(doc, dict) else None
