"""Paths as the results files under bench/results/ write them: relative to the
repository, or as $TMPDIR and ~ placeholders for the machine's own folders, so
that no machine's paths are committed (.ci/checks/portable-results.sh)."""

import os
import tempfile

REPOSITORY = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def portable(text):
    text = text.replace(REPOSITORY + os.sep, "").replace(REPOSITORY, ".")
    text = text.replace(os.path.dirname(REPOSITORY) + os.sep, "../")
    for temporary in {os.path.realpath(tempfile.gettempdir()), tempfile.gettempdir(), "/tmp"}:
        text = text.replace(temporary + os.sep, "$TMPDIR/")
    home = os.path.expanduser("~")
    if home not in ("", "/"):
        text = text.replace(home + os.sep, "~/")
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
