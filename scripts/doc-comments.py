#!/usr/bin/env python3
"""Public declarations in headers are documented with `///`, never `//`.

A block of `//` lines right above a declaration that is public (at namespace scope, or in the
public or protected part of a class, struct or enum) is the declaration's documentation: it is
written with `///`. A `//` comment after a public member on the same line becomes `///<`.
Comments inside function bodies, private members, file headers, section dividers and tool
markers (clang-format, NOLINT) stay as they are.

    scripts/doc-comments.py --check [files...]   lists what deviates, exit 1 when anything does
    scripts/doc-comments.py --fix [files...]     rewrites in place

Without files: every tracked header of the project's own code.
"""

import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
FOLDERS = ("platform/", "src/", "tools/", "tests/support/", "bench/")
KEEP = re.compile(r"^\s*//\s*(clang-format|NOLINT|--|==|namespace\b|end of|\})")
TYPE_SCOPE = re.compile(r"\b(class|struct|union|enum)\b")


def tracked_headers():
    out = subprocess.run(["git", "ls-files", "*.h"], cwd=ROOT, capture_output=True, text=True, check=True)
    return [ROOT / p for p in out.stdout.split() if p.startswith(FOLDERS)]


def code_of(line):
    """The line without string/char literals and comments (block comments are rare in headers and
    are treated as code-free lines when a line starts inside one)."""
    out, i, n = [], 0, len(line)
    while i < n:
        c = line[i]
        if line.startswith("//", i):
            break
        if c in "\"'":
            # Raw strings: R"x( ... )x" on one line.
            if c == '"' and i > 0 and line[i - 1] == "R":
                end = line.find(')"', i)
                i = n if end < 0 else end + 2
                continue
            q, i = c, i + 1
            while i < n and line[i] != q:
                i += 2 if line[i] == "\\" else 1
            i += 1
            continue
        out.append(c)
        i += 1
    return "".join(out)


class Scope:
    def __init__(self, kind, public):
        self.kind = kind  # "namespace", "type", "other"
        self.public = public


def analyse(lines):
    """For each line: whether a declaration starting on it is public API (all enclosing scopes are
    namespaces or types, and the innermost type's access is public or protected)."""
    stack = []
    pending = ""  # code since the last ; { } (to classify the next brace)
    public_at = []
    in_block_comment = False
    for raw in lines:
        line = raw
        if in_block_comment:
            end = line.find("*/")
            if end < 0:
                public_at.append(False)
                continue
            line = line[end + 2 :]
            in_block_comment = False
        ok = all(s.kind in ("namespace", "type") for s in stack) and all(s.public for s in stack if s.kind == "type")
        code = code_of(line)
        start = code.find("/*")
        if start >= 0 and code.find("*/", start) < 0:
            in_block_comment = True
            code = code[:start]
        stripped = code.strip()
        if stripped.startswith("#"):
            public_at.append(False)
            continue
        # An access label changes the innermost type's access from the next line on.
        label = re.match(r"^(public|private|protected)\s*:(?!:)", stripped)
        public_at.append(ok and not label)
        if label and stack and stack[-1].kind == "type":
            stack[-1].public = label.group(1) != "private"
        for ch in code:
            if ch == "{":
                head = pending
                if re.search(r"\bnamespace\b", head) or re.search(r'extern\s+"C"', head):
                    stack.append(Scope("namespace", True))
                elif TYPE_SCOPE.search(head) and "(" not in head.split(TYPE_SCOPE.search(head).group(0), 1)[1] and "=" not in head:
                    kind = TYPE_SCOPE.search(head).group(1)
                    stack.append(Scope("type", kind != "class"))
                else:
                    stack.append(Scope("other", False))
                pending = ""
            elif ch == "}":
                if stack:
                    stack.pop()
                pending = ""
            elif ch == ";":
                pending = ""
            else:
                pending += ch
        if stripped and not code.rstrip().endswith((";", "{", "}")):
            pending += " "
    return public_at


def is_declaration(code):
    s = code.strip()
    if not s or s.startswith(("}", "#", "//", "return", "if ", "if(", "for ", "while ", "case ", "default:", "else")):
        return False
    if re.match(r"^(public|private|protected)\s*:", s):
        return False
    return True


def convert(path, fix):
    text = path.read_text()
    lines = text.split("\n")
    public_at = analyse(lines)
    changed = []
    i = 0
    n = len(lines)
    out = list(lines)
    while i < n:
        m = re.match(r"^(\s*)//(?!/)(.*)$", lines[i])
        if not m:
            # A trailing comment on a public declaration line.
            line = lines[i]
            code = code_of(line)
            if public_at[i] and is_declaration(code) and len(code) < len(line):
                rest = line[len(code) :]
                t = re.match(r"^(\s*)//(?![/!])(\s?)(.*)$", rest)
                if t and not KEEP.match("//" + t.group(3)) and code.strip().endswith((";", ",", "{")):
                    out[i] = code + t.group(1) + "///<" + (" " if t.group(3) else "") + t.group(3)
                    changed.append(i + 1)
            i += 1
            continue
        # A block of whole-line // comments, with the same indentation.
        indent = m.group(1)
        j = i
        while j < n and re.match(r"^" + re.escape(indent) + r"//(?!/)", lines[j]):
            j += 1
        block = range(i, j)
        nxt = lines[j] if j < n else ""
        if (
            j < n
            and public_at[j]
            and is_declaration(code_of(nxt))
            and len(indent) == len(nxt) - len(nxt.lstrip())
            and not any(KEEP.match(lines[k]) for k in block)
        ):
            for k in block:
                out[k] = lines[k].replace("//", "///", 1)
                changed.append(k + 1)
        i = j
    if changed and fix:
        path.write_text("\n".join(out))
    return changed


def main(argv):
    if not argv or argv[0] not in ("--check", "--fix"):
        print(__doc__, file=sys.stderr)
        return 2
    fix = argv[0] == "--fix"
    files = [Path(a).resolve() for a in argv[1:]] or tracked_headers()
    bad = 0
    for f in files:
        lines = convert(f, fix)
        if lines:
            bad += 1
            if not fix:
                print(f"{f.relative_to(ROOT)}: lines {', '.join(map(str, lines[:8]))}{' ...' if len(lines) > 8 else ''}")
    if bad and not fix:
        print(f"{bad} headers document public declarations with // (run `make format`)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
