#!/usr/bin/env python3
"""How tessaline-search scales with the database: one run of simulated spectra searched
against databases of growing size, side by side with TopPIC on the first spectra.

  scale_bench.py [--sizes 4401,20000,100000] [--spectra 1000] [--seed 401]
                 [--activations ETD,HCD] [--profile default] [--one-thread-spectra 200]
                 [--tessaline build/tessaline-search] [--work bench/work/scale]
                 [--results bench/results/scale.md] [--plots bench/results] [--reuse]
                 [--toppic-spectra 100] [--toppic-sizes 4401,100000]
                 [--toppic-timeout 7200] [--toppic-memory-gb 20]

Databases: the E. coli K-12 proteome (4,401 proteins) as it is, and larger ones made of it
plus synthetic relatives of its proteins (null_sources.relatives: a copy of a random
protein with 15-50 % of its residues substituted, a third of them also truncated or
extended at one end), standing in for paralogs, isoforms and related species. Every
database holds the whole proteome, so the same run is searched against each.
Runs: simulate_run.py on the proteome, a quarter of the spectra from human proteins (none
in any database), one run per activation, seed --seed.

Per activation and database size: wall, CPU and peak memory of the whole run (2 threads,
/usr/bin/time), the serial part (reading and indexing: total_seconds - search_seconds of
settings.txt), spectra per second of the search with 2 threads (whole run) and 1 thread
(the first --one-thread-spectra spectra), and accuracy: the correct protein as the top
hit among in-database spectra, identifications at q <= 0.01 and their true FDP (a hit on
a relative at least 80 % identical to the true protein over the span is a homolog, left
out of both), and the E-value calibration of the human spectra (fraction whose best
target E-value is <= 0.01, 0.05, 0.1).
TopPIC 1.5.3 (-s 1 -l, 2 threads, the same activation) runs on the first
--toppic-spectra spectra against --toppic-sizes, under a virtual-memory limit and a
timeout; "did not fit" and "did not finish" are results.
"""

import argparse
import math
import os
import subprocess
import sys
import time

BENCH = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, BENCH)
import null_sources as ns  # noqa: E402
import portable_paths  # noqa: E402
import search_compare as sc  # noqa: E402
import simulate_run as sim  # noqa: E402

ROOT = os.path.dirname(BENCH)
PROTEOMES = os.path.join(os.path.dirname(ROOT), "shared", "data", "proteomes")
ECOLI = os.path.join(PROTEOMES, "ecoli_k12_UP000000625_83333_reviewed.fasta")
HUMAN = os.path.join(PROTEOMES, "human_sp_top1k.fasta")
FDR = 0.01
CALIBRATION_POINTS = (0.01, 0.05, 0.1)
N_TERM_FORMS = "NONE,NME,NME_ACETYLATION,M_ACETYLATION"
RELATIVES_SEED = 24


def say(text):
    print("scale_bench: " + text, file=sys.stderr, flush=True)


def database(work, size):
    """The FASTA of `size` proteins: the proteome, plus relatives past its size."""
    if size <= 4401:
        return ECOLI
    path = os.path.join(work, "db%d.fasta" % size)
    if not os.path.exists(path):
        kept = sim.read_fasta(ECOLI)
        ns.write_fasta(path, kept + ns.relatives(kept, size - len(kept), RELATIVES_SEED))
    return path


def run_of(work, activation, profile, spectra, seed):
    stem = os.path.join(work, "run-%s-%s-s%d" % (activation.lower(), profile, seed))
    if not os.path.exists(stem + ".msalign"):
        args = ["--fasta", ECOLI, "--absent-fasta", HUMAN, "--absent-fraction", "0.25",
                "--spectra", str(spectra), "--seed", str(seed), "--out-msalign", stem + ".msalign",
                "--out-truth", stem + ".truth.tsv", "--activation", activation, "--profile", profile]
        subprocess.run([sys.executable, os.path.join(BENCH, "simulate_run.py")] + args, check=True,
                       stderr=subprocess.DEVNULL)
    return stem


def settings_seconds(out):
    values = {}
    with open(os.path.join(out, "settings.txt")) as f:
        for line in f:
            key, _, value = line.rstrip("\n").partition("\t")
            values[key] = value
    return float(values["total_seconds"]), float(values["search_seconds"])


def tessaline(binary, stem, fasta, label, threads, reuse, blocks=None):
    """(wall, peak kB, CPU s, total s, search s, rows) of one search, run in stem's folder."""
    d = os.path.dirname(stem)
    out = os.path.join(d, label + ".out")
    if not (reuse and os.path.exists(os.path.join(out, "prsms.tsv"))
            and os.path.exists(os.path.join(d, label + ".time"))):
        command = [binary, stem + ".msalign", fasta, "-o", out, "--force", "--threads", str(threads),
                   "-q", "--max-general", "1", "--n-term", N_TERM_FORMS, "--fdr", str(FDR)]
        if blocks:
            command += ["--blocks", "1-%d" % blocks]
        status, _, _, _ = sc.run_measured(d, label, command, None)
        if status != 0:
            raise SystemExit("scale_bench: tessaline-search failed on " + label)
    wall, rss, cpu = sc.parse_time_v(os.path.join(d, label + ".time"))
    total, searched = settings_seconds(out)
    return wall, rss, cpu, total, searched, ns.read_tsv(os.path.join(out, "prsms.tsv"))


def accuracy(rows, truths, sequences):
    in_db = sum(1 for t in truths.values() if t["in_database"] == "1")
    top = correct = false = 0
    at = {x: 0 for x in CALIBRATION_POINTS}
    for row in rows:
        truth = truths[row["spectrum_id"]]
        kind = ns.kind_of(row, truth, sequences)
        if truth["in_database"] == "1" and kind == "correct":
            top += 1
        if truth["in_database"] != "1":
            e, _ = ns.best_target_e(row)
            for x in CALIBRATION_POINTS:
                if e is not None and e <= x and kind != "homolog":
                    at[x] += 1
        q = ns.num(row.get("q_value"))
        if q is None or q > FDR or row.get("decoy", "0") == "1" or kind == "homolog":
            continue
        if kind == "correct":
            correct += 1
        else:
            false += 1
    absent = sum(1 for t in truths.values() if t["in_database"] != "1")
    return {"in_db": in_db, "top": top, "correct": correct, "false": false,
            "calibration": {x: at[x] / absent if absent else None for x in CALIBRATION_POINTS}}


def first_spectra(stem, count):
    """stem.first<count>.msalign: the first `count` blocks of the run."""
    path = "%s.first%d.msalign" % (stem, count)
    if not os.path.exists(path):
        with open(stem + ".msalign") as f, open(path, "w") as out:
            blocks = 0
            for line in f:
                out.write(line)
                if line.startswith("END IONS"):
                    blocks += 1
                    if blocks == count:
                        break
    return path


def toppic(stem, fasta, activation, count, size, args):
    """(status text, wall, peak kB) of TopPIC -s 1 -l on the first `count` spectra."""
    label = "toppic-%s-db%d-first%d" % (os.path.basename(stem), size, count)
    d = os.path.join(os.path.dirname(stem), label)
    if args.reuse and os.path.exists(os.path.join(d, "toppic.time")):
        status = int(open(os.path.join(d, "toppic.status")).read())
    else:
        d = sc.scratch(os.path.dirname(stem), label, fasta, first_spectra(stem, count))
        command = sc.toppic_command("s1l", 2, 10, FDR, activation=activation)
        limit = int(args.toppic_memory_gb * 1024 * 1024)
        shell = ["bash", "-c", "ulimit -v %d && exec \"$@\"" % limit, "toppic"] + command
        status, _, _, _ = sc.run_measured(d, "toppic", shell, args.toppic_timeout)
        with open(os.path.join(d, "toppic.status"), "w") as f:
            f.write("%d\n" % status)
    wall, rss, _ = sc.parse_time_v(os.path.join(d, "toppic.time"))
    log = ""
    for name in ("toppic.stdout", "toppic.stderr"):
        try:
            with open(os.path.join(d, name), errors="replace") as f:
                log += f.read()[-20000:]
        except OSError:
            pass
    if status == 124:
        text = "did not finish in %d s" % args.toppic_timeout
    elif status != 0 and ("bad_alloc" in log or "memory" in log.lower()):
        text = "did not fit in %g GB (status %d)" % (args.toppic_memory_gb, status)
    elif status != 0:
        text = "failed (status %d)" % status
    else:
        text = "ok"
    return text, wall, rss


def fmt(value, pattern="%.1f"):
    return "-" if value is None else pattern % value


def report(args, rows, toppic_rows, machine, version):
    lines = ["", "## Scale: %s, tessaline-search %s" % (time.strftime("%Y-%m-%d %H:%M"), version), "",
             "Machine: %s." % machine,
             "Run: %d spectra per activation (profile %s, seed %d; a quarter from human proteins, "
             "none in any database); databases: the E. coli proteome plus synthetic relatives "
             "(seed %d). tessaline-search with 2 threads: `--max-general 1 --n-term %s --fdr %g`."
             % (args.spectra, args.profile, args.seed, RELATIVES_SEED, N_TERM_FORMS, FDR), "",
             "| activation | proteins | wall s | CPU s | peak MiB | serial s | spectra/s (2 threads) "
             "| spectra/s (1 thread) | s per spectrum (2 threads) | correct top hit | ids at 1 % FDR "
             "| true FDP | null E <= 0.01 / 0.05 / 0.1 |",
             "|---|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|--:|"]
    for r in rows:
        a = r["accuracy"]
        cal = " / ".join(fmt(100 * a["calibration"][x], "%.1f %%") for x in CALIBRATION_POINTS)
        ids = a["correct"] + a["false"]
        lines.append("| %s | %d | %s | %s | %s | %s | %s | %s | %s | %d / %d (%.1f %%) | %d | %s | %s |" % (
            r["activation"], r["size"], fmt(r["wall"]), fmt(r["cpu"]), fmt(r["rss"] / 1024.0, "%.0f"),
            fmt(r["serial"]), fmt(r["rate2"], "%.2f"), fmt(r["rate1"], "%.2f"),
            fmt(r["wall"] / args.spectra if r["wall"] else None, "%.3f"),
            a["top"], a["in_db"], 100.0 * a["top"] / max(1, a["in_db"]), ids,
            fmt(100.0 * a["false"] / ids if ids else None, "%.1f %%"), cal))
    if toppic_rows:
        lines += ["", "TopPIC 1.5.3 (`-s 1 -l`, 2 threads) on the first %d spectra, virtual memory "
                  "limited to %g GB, timeout %d s; tessaline-search on the same spectra (2 threads, "
                  "`--blocks`):" % (args.toppic_spectra, args.toppic_memory_gb, args.toppic_timeout), "",
                  "| activation | proteins | TopPIC | TopPIC wall s | TopPIC peak MiB | tessaline wall s "
                  "| tessaline peak MiB | ratio |", "|---|--:|---|--:|--:|--:|--:|--:|"]
        for t in toppic_rows:
            ratio = t["toppic_wall"] / t["wall"] if t["toppic_wall"] and t["wall"] else None
            lines.append("| %s | %d | %s | %s | %s | %s | %s | %s |" % (
                t["activation"], t["size"], t["status"], fmt(t["toppic_wall"]),
                fmt(t["toppic_rss"] / 1024.0 if t["toppic_rss"] else None, "%.0f"), fmt(t["wall"]),
                fmt(t["rss"] / 1024.0, "%.0f"), fmt(ratio, "%.1fx")))
    lines.append("")
    return "\n".join(lines)


def plot(path, rows):
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        say("matplotlib missing: no plot")
        return
    fig, ax = plt.subplots(figsize=(6, 4))
    for i, activation in enumerate(sorted({r["activation"] for r in rows})):
        own = sorted((r for r in rows if r["activation"] == activation), key=lambda r: r["size"])
        ax.plot([r["size"] for r in own], [1000.0 * r["search"] / r["spectra"] for r in own], "o-",
                color="C%d" % i, label=activation + ", search")
        ax.plot([r["size"] for r in own], [1000.0 * r["wall"] / r["spectra"] for r in own], "s--",
                color="C%d" % i, alpha=0.6, label=activation + ", whole run (reading and indexing too)")
    ax.set_xscale("log")
    ax.set_xlabel("proteins in the database (and as many decoys)")
    ax.set_ylabel("ms per spectrum (2 threads)")
    ax.set_ylim(bottom=0)
    ax.grid(True, alpha=0.3)
    ax.legend()
    fig.tight_layout()
    fig.savefig(path, dpi=120)
    say("plot " + portable_paths.portable(path))


def parse_args(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0],
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--sizes", default="4401,20000,100000")
    p.add_argument("--spectra", type=int, default=1000)
    p.add_argument("--seed", type=int, default=401)
    p.add_argument("--activations", default="ETD,HCD")
    p.add_argument("--profile", default="default", choices=sorted(sim.PROFILES))
    p.add_argument("--one-thread-spectra", type=int, default=200)
    p.add_argument("--tessaline", default=os.path.join(ROOT, "build", "tessaline-search"))
    p.add_argument("--work", default=os.path.join(BENCH, "work", "scale"))
    p.add_argument("--results", default=os.path.join(BENCH, "results", "scale.md"))
    p.add_argument("--plots", default=None, help="folder for scale-time.png")
    p.add_argument("--reuse", action="store_true", help="keep earlier searches of the same labels")
    p.add_argument("--toppic-spectra", type=int, default=0, help="0: no TopPIC")
    p.add_argument("--toppic-sizes", default="4401,100000")
    p.add_argument("--toppic-timeout", type=int, default=7200)
    p.add_argument("--toppic-memory-gb", type=float, default=20.0)
    return p.parse_args(argv)


def main(argv):
    args = parse_args(argv)
    os.makedirs(args.work, exist_ok=True)
    sc.ensure_time()
    machine = sc.machine_info()
    version = sc.git_version()
    binary = os.path.abspath(args.tessaline)
    sizes = [int(s) for s in args.sizes.split(",")]
    rows, toppic_rows = [], []
    for activation in args.activations.split(","):
        stem = run_of(args.work, activation, args.profile, args.spectra, args.seed)
        truths = ns.read_truth(stem)
        for size in sizes:
            fasta = database(args.work, size)
            sequences = {ns.accession(a): s for a, s in sim.read_fasta(fasta)}
            label = "%s.db%d" % (os.path.basename(stem), size)
            say("%s: %d proteins" % (activation, size))
            wall, rss, cpu, total, searched, prsms = tessaline(binary, stem, fasta, label, 2, args.reuse)
            rate1 = None
            if args.one_thread_spectra:
                one = tessaline(binary, stem, fasta, label + ".t1", 1, args.reuse, args.one_thread_spectra)
                rate1 = args.one_thread_spectra / one[4]
            rows.append({"activation": activation, "size": size, "wall": wall, "rss": rss, "cpu": cpu,
                         "serial": total - searched, "search": searched, "spectra": len(truths),
                         "rate2": len(truths) / searched, "rate1": rate1,
                         "accuracy": accuracy(prsms, truths, sequences)})
            if args.toppic_spectra and str(size) in args.toppic_sizes.split(","):
                status, t_wall, t_rss = toppic(stem, fasta, activation, args.toppic_spectra, size, args)
                first = tessaline(binary, stem, fasta, label + ".first%d" % args.toppic_spectra, 2,
                                  args.reuse, args.toppic_spectra)
                toppic_rows.append({"activation": activation, "size": size, "status": status,
                                    "toppic_wall": t_wall, "toppic_rss": t_rss, "wall": first[0],
                                    "rss": first[1]})
    text = report(args, rows, toppic_rows, machine, version)
    print(text)
    if args.results:
        with portable_paths.open_results(args.results) as f:
            f.write(text)
        say("appended to " + portable_paths.portable(args.results))
    if args.plots:
        plot(os.path.join(args.plots, "scale-time.png"), rows)


if __name__ == "__main__":
    main(sys.argv[1:])
