#!/usr/bin/env python3
"""clang-tidy over the C++ lines changed since the house style was settled.

Only what changed since BASE is checked (the lines a diff adds or changes, in .cpp files and in the
headers they include), with the checks of .clang-tidy; a finding fails the run. Move BASE forward
(--base, or the default below) once the whole tree is clean of a check.
"""
import argparse
import json
import os
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

# The commit after which every changed line is tidy-clean.
DEFAULT_BASE = "0a43d46"
# Files the native compilation database does not hold (the browser build's own sources).
SKIP = re.compile(r"^(third_party/|platform/backends/web/|tests/browser/|src/app/WebMain\.cpp$)")


def git(*args):
    return subprocess.run(["git", *args], check=True, capture_output=True, text=True).stdout


def changed_lines(base):
    diff = git("diff", "-U0", "--no-color", base, "--", "*.cpp", "*.h")
    lines, name = {}, None
    for row in diff.splitlines():
        m = re.match(r"^\+\+\+ b/(.*)$", row)
        if m:
            name = None if SKIP.match(m.group(1)) else m.group(1)
            continue
        m = re.match(r"^@@ .*\+(\d+)(?:,(\d+))? @@", row)
        if m and name:
            start, count = int(m.group(1)), int(m.group(2) or "1")
            if count:
                lines.setdefault(name, []).append([start, start + count - 1])
    return lines


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True, help="build folder with compile_commands.json")
    ap.add_argument("--base", default=DEFAULT_BASE)
    ap.add_argument("-j", type=int, default=os.cpu_count() or 4)
    args = ap.parse_args()
    os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

    try:
        git("rev-parse", "--verify", args.base + "^{commit}")
    except subprocess.CalledProcessError:
        print(f"tidy: base {args.base} is not in this clone; checking the last commit only")
        args.base = "HEAD~1"
    lines = changed_lines(args.base)
    with open(os.path.join(args.build, "compile_commands.json")) as f:
        units = {os.path.relpath(e["file"]) for e in json.load(f)}
    sources = {f for f in lines if f.endswith(".cpp") and f in units}
    # A changed header is checked through one translation unit that includes it.
    for header in (f for f in lines if f.endswith(".h")):
        if any(header in open(s, errors="replace").read() for s in sources):
            continue
        includer = next((u for u in sorted(units) if os.path.exists(u) and
                         ('"' + header + '"') in open(u, errors="replace").read()), None)
        if includer:
            sources.add(includer)
    if not sources:
        print("tidy: no changed C++ lines to check")
        return 0

    line_filter = json.dumps([{"name": os.path.abspath(f), "lines": r} for f, r in lines.items()])

    def run(source):
        cmd = ["clang-tidy", "-quiet", "-p", args.build, "--line-filter=" + line_filter, source]
        out = subprocess.run(cmd, capture_output=True, text=True)
        findings = [l for l in out.stdout.splitlines() if re.search(r": (warning|error): ", l)]
        return source, findings, out.stdout

    failed = 0
    with ThreadPoolExecutor(max_workers=args.j) as pool:
        for source, findings, text in pool.map(run, sorted(sources)):
            if findings:
                failed += 1
                sys.stdout.write(text)
    print(f"tidy: {len(sources)} translation units checked, {failed} with findings")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
