"""Paths as the results files under bench/results/ write them: relative to the
repository, or as placeholders for the machine's own folders ($TMPDIR, ~, and
$BENCH_WORK for bench/work/, the runs and searches kept on the machine that made
them), so that no machine's paths are committed (.ci/checks/portable-results.sh)."""

import os
import re
import tempfile

REPOSITORY = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def _whole(path, replacement, text):
    """text with `path` replaced where it begins a path (not inside a longer one, as the
    parent folder /work/ would be in bench/work/...)."""
    return re.sub(r"(?<![\w./~$-])" + re.escape(path), lambda _: replacement, text)


def portable(text):
    text = _whole(os.path.join(REPOSITORY, "bench", "work") + os.sep, "$BENCH_WORK/", text)
    text = _whole(REPOSITORY + os.sep, "", text)
    text = _whole(REPOSITORY, ".", text)
    text = _whole("bench/work/", "$BENCH_WORK/", text)
    text = _whole(os.path.dirname(REPOSITORY) + os.sep, "../", text)
    for temporary in {os.path.realpath(tempfile.gettempdir()), tempfile.gettempdir(), "/tmp"}:
        text = _whole(temporary + os.sep, "$TMPDIR/", text)
    home = os.path.expanduser("~")
    if home not in ("", "/"):
        text = _whole(home + os.sep, "~/", text)
    return text


class _PortableFile:
    def __init__(self, handle):
        self._handle = handle

    def write(self, text):
        return self._handle.write(portable(text))

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self._handle.close()
        return False


def open_results(path):
    """The results file at path, opened to append; everything written passes
    through portable()."""
    return _PortableFile(open(path, "a"))


if __name__ == "__main__":
    # A filter for the shell scripts: standard input to standard output.
    import sys

    sys.stdout.write(portable(sys.stdin.read()))
