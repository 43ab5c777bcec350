#!/usr/bin/env python3
"""Where a search's time goes, stage by stage, from a `perf record` of tessaline-search.

  perf record -e cpu-clock -F 200 -o run.data -- build/tessaline-search RUN.msalign DB.fasta ...
  bench/profile_stages.py run.data [more.data ...]

Each sampled function is put in the stage of the search it belongs to, by its name (the
first pattern of STAGES that it contains); the table gives each stage's share of the
samples. Build with -DCMAKE_BUILD_TYPE=RelWithDebInfo for names of inlined code's callers.
"""

import subprocess
import sys

# (stage, substrings of the function's name); the first that matches wins.
STAGES = [
    ("reading and indexing the database", ("sortEntries", "FragmentIndex::build", "FragmentIndex::FragmentIndex",
                                           "TagIndex::build", "readFasta", "FastaReader", "decoySequence",
                                           "mersenne_twister", "prefixMassesOf", "PreparedIndex")),
    ("filter: fragment ladders", ("FragmentIndex::", "topProteins", "FilterHit", "bestOfEachSide")),
    ("filter: sequence tags", ("TagIndex::", "clusterTagHits", "TagHit", "TagCluster", "spectrumTags")),
    ("filter: diagonal score", ("staircaseScore", "diagonal")),
    ("alignment", ("CombinationSweep", "AlignmentFill", "PredecessorIndex", "OffsetNode", "MonoAlignment",
                   "getPath", "bestStartOf", "PathExtraction", "describePath")),
    ("random-match model", ("RandomMatchModel", "logPoissonTail", "ladderExcess", "chanceLevelOf")),
    ("reading spectra and writing results", ("msalign", "Msalign", "writeTsv", "report", "Report")),
    ("kernel", ("[k]",)),
]


def samples(path):
    """(share in %, function) of every sampled function of one recording."""
    text = subprocess.run(["perf", "report", "-i", path, "--sort", "symbol", "--stdio", "-F",
                           "overhead,sym", "--percent-limit", "0"],
                          capture_output=True, text=True, check=True).stdout
    for line in text.splitlines():
        line = line.strip()
        if not line or line.startswith("#") or "%" not in line:
            continue
        share, _, name = line.partition("%")
        try:
            yield float(share), name.strip()
        except ValueError:
            continue


def stage_of(name):
    for stage, patterns in STAGES:
        if any(p in name for p in patterns):
            return stage
    return "other"


def main(paths):
    columns = []
    for path in paths:
        shares = {}
        for share, name in samples(path):
            stage = stage_of(name)
            shares[stage] = shares.get(stage, 0.0) + share
        columns.append(shares)
    stages = [s for s, _ in STAGES] + ["other"]
    print("| stage | " + " | ".join(paths) + " |")
    print("|---|" + "--:|" * len(paths))
    for stage in stages:
        print("| %s | %s |" % (stage, " | ".join("%.1f %%" % c.get(stage, 0.0) for c in columns)))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    main(sys.argv[1:])
