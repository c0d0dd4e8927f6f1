#!/usr/bin/env python3
"""The layer check: the library as it is passes; a tree with one include that
goes up a layer, and one that goes sideways, fails naming both."""
import pathlib
import shutil
import subprocess
import sys
import tempfile

checker = pathlib.Path(sys.argv[1])
top = checker.resolve().parents[2]


def run(src):
    return subprocess.run([sys.executable, str(checker), "--src", str(src)],
                          capture_output=True, text=True)


result = run(top / "graphics" / "src")
if result.returncode != 0:
    sys.exit("the library's own includes fail the check:\n" + result.stdout)

with tempfile.TemporaryDirectory() as tmp:
    src = pathlib.Path(tmp) / "src"
    shutil.copytree(top / "graphics" / "src", src)
    planted = {
        src / "surface" / "planted_up.h": '#include "api/state.h"\n',
        src / "desktop" / "planted_sideways.h": '#include "browser/page.h"\n',
    }
    for path, text in planted.items():
        path.write_text(text)
    result = run(src)
    if result.returncode != 1:
        sys.exit("planted includes passed the check:\n" + result.stdout)
    for path in planted:
        if path.name not in result.stdout:
            sys.exit("the check did not name %s:\n%s" % (path.name, result.stdout))
print("ok")
