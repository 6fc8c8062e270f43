#!/usr/bin/env python3
"""Fails on a C++ string literal with a Cyrillic letter that is not a text to translate.

A literal counts as translated when the innermost call around it is tr, translate,
QT_TR_NOOP or QT_TRANSLATE_NOOP (and their _N_ and _UTF8 forms). The allow-list holds
the few literals that must stay as they are, each with its reason.

usage: cyrillic_literals.py <allow-list> <source root> <folder>...
"""
import os
import re
import sys

TRANSLATING_CALLS = {
    "tr", "trUtf8", "translate",
    "QT_TR_NOOP", "QT_TR_NOOP_UTF8", "QT_TR_N_NOOP",
    "QT_TRANSLATE_NOOP", "QT_TRANSLATE_NOOP_UTF8", "QT_TRANSLATE_NOOP3", "QT_TRANSLATE_N_NOOP",
}
CYRILLIC = re.compile("[\u0400-\u04ff]")
SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".cc")

TOKEN = re.compile(r'''
    (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<raw>(?:u8|u|U|L)?R"(?P<delim>[^()\\\s]{0,16})\((?P<rawbody>.*?)\)(?P=delim)")
  | (?P<string>(?:u8|u|U|L)?"(?:\\.|[^"\\\n])*")
  | (?P<char>(?:u8|u|U|L)?'(?:\\.|[^'\\\n])*')
  | (?P<ident>[A-Za-z_][A-Za-z0-9_]*)
  | (?P<open>[(\[{])
  | (?P<close>[)\]}])
  | (?P<other>\S)
''', re.S | re.X)


def literals_outside_translation(text):
    """Yields (line, literal) for each Cyrillic literal whose innermost call does not translate."""
    # The identifier before each open bracket that is still open.
    stack = []
    previous_ident = None
    for match in TOKEN.finditer(text):
        kind = match.lastgroup
        if kind in ("comment", "delim", "rawbody"):
            continue
        if kind == "open":
            stack.append(previous_ident if match.group() == "(" else None)
            previous_ident = None
            continue
        if kind == "close":
            if stack:
                stack.pop()
            previous_ident = None
            continue
        if kind == "ident":
            previous_ident = match.group()
            continue
        previous_ident = None
        if kind in ("string", "raw") and CYRILLIC.search(match.group()):
            if not stack or stack[-1] not in TRANSLATING_CALLS:
                yield text.count("\n", 0, match.start()) + 1, match.group()


def read_allow_list(path):
    """Entries "<file>: <literal>  # <reason>"; a reason is required."""
    allowed = set()
    with open(path, encoding="utf-8") as stream:
        for number, line in enumerate(stream, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            entry, _, reason = line.partition("  # ")
            file_name, _, literal = entry.partition(": ")
            if not reason.strip() or not literal:
                sys.exit(f"{path}:{number}: an entry is '<file>: <literal>  # <reason>'")
            allowed.add((file_name, literal))
    return allowed


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    allowed = read_allow_list(sys.argv[1])
    root = sys.argv[2]
    used = set()
    found = []
    for folder in sys.argv[3:]:
        for directory, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(directory, name)
                relative = os.path.relpath(path, root)
                with open(path, encoding="utf-8") as stream:
                    text = stream.read()
                for line, literal in literals_outside_translation(text):
                    if (relative, literal) in allowed:
                        used.add((relative, literal))
                    else:
                        found.append(f"{relative}:{line}: {literal}")
    for entry in sorted(allowed - used):
        found.append(f"allow-list entry matches nothing: {entry[0]}: {entry[1]}")
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} Cyrillic literal(s) outside tr(), translate(), QT_TR_NOOP() "
              "and QT_TRANSLATE_NOOP()")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
