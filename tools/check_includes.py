#!/usr/bin/env python3
"""Fails when a source file includes one of the tree's headers and uses none
of the names that header declares.

The names of a header are what universal-ctags finds in it (functions,
types, members, enumerators, variables, macros, namespaces). A file uses a
name when the name appears in its code outside comments and string
literals. A .cpp's own header counts as used. The check errs on the side of
passing: a file that uses any name of the header keeps it.
"""
import pathlib
import re
import shutil
import subprocess
import sys

FOLDERS = ["console", "model", "scoring", "export", "radio", "net", "ui", "core", "app", "tests",
           "bench", "tools"]
KINDS = "+pxA-h"  # prototypes, extern variables and namespace aliases too; no include lines

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.M)
WORD = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
# Comments, then string and character literals (raw strings first).
CODE_NOISE = re.compile(
    r'//[^\n]*|/\*.*?\*/|R"([^(]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def sources(root):
    for folder in FOLDERS:
        base = root / folder
        if base.is_dir():
            yield from sorted(p for p in base.rglob("*") if p.suffix in (".cpp", ".h"))


def declared_names(root, headers):
    """Header path (relative to root) -> the names ctags finds in it."""
    names = {h: set() for h in headers}
    if not headers:
        return names
    if shutil.which("ctags") is None:
        sys.exit("check_includes: needs universal-ctags (tools/install-deps.sh installs it)")
    out = subprocess.run(
        ["ctags", "-x", "--language-force=C++", f"--kinds-C++={KINDS}", "--extras=-F",
         "--_xformat=%N\t%F", *headers],
        cwd=root, check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        name, _, path = line.partition("\t")
        name = name.split("::")[-1]
        if path in names and WORD.fullmatch(name):
            names[path].add(name)
    return names


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    root = root.resolve()
    files = list(sources(root))
    includes = {}
    for f in files:
        text = f.read_text(encoding="utf-8", errors="replace")
        includes[f] = [(m.group(1), text.count("\n", 0, m.start()) + 1, m.group(0).strip())
                       for m in INCLUDE.finditer(text)]
    headers = sorted({inc for incs in includes.values() for inc, _, _ in incs
                      if (root / inc).is_file()})
    names = declared_names(root, headers)

    bad = 0
    for f, incs in includes.items():
        rel = f.relative_to(root).as_posix()
        code = CODE_NOISE.sub(" ", f.read_text(encoding="utf-8", errors="replace"))
        code = INCLUDE.sub(" ", code)
        used = set(WORD.findall(code))
        for inc, line, text in incs:
            if inc not in names or not names[inc]:
                continue  # not one of the tree's headers, or one that declares nothing
            if f.suffix == ".cpp" and pathlib.PurePath(inc).stem == f.stem and line == incs[0][1]:
                continue  # the file's own header
            if names[inc].isdisjoint(used):
                print(f"{rel}:{line}: {text}: none of its names is used", file=sys.stderr)
                bad = 1
    if not bad:
        print(f"includes: every included header of the tree is used ({len(files)} files)")
    return bad


if __name__ == "__main__":
    sys.exit(main())
