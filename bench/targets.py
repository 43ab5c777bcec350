#!/usr/bin/env python3
"""Checks a ladder table (rows as bench/run writes them) against the speed and
memory targets and prints one markdown row per case:

  - job a (the TopPIC job): TopPIC wall time / tessaline wall time, at least 10;
  - job b (full job, K = 1): baseline / tessaline, at least 3;
  - job c (full job, K = 5): baseline / tessaline, at least 5;
  - job c / job b of tessaline: at most 3;
  - peak RSS of each job at most 10 bytes per table-D slot + 64 MiB (stretch 8).

Usage: bench/targets.py FILE [--run N]   (N: which "## Run" block, default the last)
"""
import re
import sys


def read_rows(path, run):
    blocks = re.split(r'^## Run of ', open(path).read(), flags=re.M)
    body = blocks[run] if run is not None else blocks[-1]
    rows = {}
    for line in body.splitlines():
        cells = [c.strip() for c in line.strip().strip('|').split('|')]
        if len(cells) < 21 or not re.match(r'^[abc]$', cells[1]):
            continue
        rows[(cells[0], cells[1])] = cells
    return body.splitlines()[0] if body else '', rows


def number(text):
    try:
        return float(text)
    except ValueError:
        return None


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    run = None
    if '--run' in sys.argv:
        run = int(sys.argv[sys.argv.index('--run') + 1])
    title, rows = read_rows(sys.argv[1], run)
    cases = []
    for case, _ in rows:
        if case not in cases:
            cases.append(case)
    print(f'Targets for the run of {title.strip()}')
    print()
    print('| case | TopPIC / ours, a (>= 10) | baseline / ours, b (>= 3) | baseline / ours, c (>= 5) '
          '| ours c / b (<= 3) | RSS a, b, c MiB | limit a, b, c MiB (10 B/slot + 64) | B/slot c (stretch 8) |')
    print('|---|--:|--:|--:|--:|--:|--:|--:|')
    missed = {'a': 0, 'b': 0, 'c': 0, 'k': 0, 'rss': 0}
    for case in cases:
        a, b, c = rows.get((case, 'a')), rows.get((case, 'b')), rows.get((case, 'c'))

        def ratio(num, den, key, ok):
            if num is None or den is None or den == 0:
                return '-'
            value = num / den
            if not ok(value):
                missed[key] += 1
                return f'**{value:.1f}**'
            return f'{value:.1f}'

        top = ratio(number(a[17]) if a else None, number(a[8]) if a else None, 'a', lambda v: v >= 10)
        rb = ratio(number(b[12]) if b else None, number(b[8]) if b else None, 'b', lambda v: v >= 3)
        rc = ratio(number(c[12]) if c else None, number(c[8]) if c else None, 'c', lambda v: v >= 5)
        kk = ratio(number(c[8]) if c else None, number(b[8]) if b else None, 'k', lambda v: v <= 3)
        rss, limits = [], []
        for row in (a, b, c):
            if not row:
                rss.append('-')
                limits.append('-')
                continue
            slots = number(row[7])
            used = number(row[9])
            limit = slots * 10 / 1048576 + 64
            limits.append(f'{limit:.0f}')
            if used is not None and used > limit:
                missed['rss'] += 1
                rss.append(f'**{used:.0f}**')
            else:
                rss.append(f'{used:.0f}' if used is not None else '-')
        stretch = row_bytes = '-'
        if c and number(c[10]) is not None:
            row_bytes = number(c[10])
            stretch = f'{row_bytes:.1f}'
        print(f'| {case} | {top} | {rb} | {rc} | {kk} | {", ".join(rss)} | {", ".join(limits)} | {stretch} |')
    print()
    print('Missed (bold above): ' + ', '.join(f'{k}: {v}' for k, v in missed.items()))
    return 0


if __name__ == '__main__':
    sys.exit(main())
