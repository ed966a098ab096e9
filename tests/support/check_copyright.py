#!/usr/bin/env python3
"""Checks a machine-readable debian/copyright against a list of files.

Usage: check_copyright.py COPYRIGHT ROOT < file-list

Every file must fall under a Files paragraph (the last one that matches wins,
as the format says), every licence named must have its text, and every
"Copyright (c) YEAR [by] HOLDER" notice found inside a file must name a holder
that its paragraph lists. Prints one line per fault; exits 1 if there is any.
"""
import re
import sys


def paragraphs(text):
    out, cur, key = [], {}, None
    for line in text.split("\n"):
        if not line.strip():
            if cur:
                out.append(cur)
            cur, key = {}, None
        elif line[0] in " \t":
            if key is None:
                raise ValueError("continuation line outside a field: " + line)
            cur[key] += "\n" + line[1:]
        else:
            key, _, value = line.partition(":")
            if not _:
                raise ValueError("not a field: " + line)
            key = key.strip().lower()
            cur[key] = value.strip()
    if cur:
        out.append(cur)
    return out


def pattern_regex(pattern):
    # '*' matches any run of characters, '/' included; '?' any one; '\\' escapes.
    rx, i = "", 0
    while i < len(pattern):
        c = pattern[i]
        if c == "\\" and i + 1 < len(pattern):
            rx += re.escape(pattern[i + 1])
            i += 2
            continue
        rx += ".*" if c == "*" else "." if c == "?" else re.escape(c)
        i += 1
    return re.compile(rx + r"\Z", re.S)


NOTICE = re.compile(rb"Copyright \(c\) [0-9][0-9, -]* (?:by )?([A-Z][A-Za-z ,]*?)[.\n]")


def notices(data):
    found = set()
    for blob in (data, data.decode("utf-16-be", "ignore").encode("utf-8", "ignore")):
        for m in NOTICE.finditer(blob):
            found.add(m.group(1).decode("utf-8", "ignore").strip().rstrip(","))
    return found


def check(copyright_path, root, files):
    faults = []
    paras = paragraphs(open(copyright_path, encoding="utf-8").read())
    if not paras or "format" not in paras[0]:
        return ["no header paragraph with a Format field"]
    stanzas, texts = [], set()
    for p in paras[1:]:
        if "files" in p:
            for field in ("copyright", "license"):
                if field not in p:
                    faults.append("Files: %s has no %s field" % (p["files"].split()[0], field.title()))
            lic = p.get("license", "")
            name, _, body = lic.partition("\n")
            if body.strip():
                texts.add(name.strip())
            pats = [pattern_regex(x) for x in p["files"].split()]
            stanzas.append((p["files"].split(), pats, p.get("copyright", ""), name.strip()))
        elif "license" in p:
            name, _, body = p["license"].partition("\n")
            if not body.strip():
                faults.append("License: %s has no text" % name.strip())
            texts.add(name.strip())
    for _, _, _, expr in stanzas:
        for name in re.split(r"\s+(?:and|or)\s+|,\s*", expr):
            name = name.strip().strip("()")
            if name and name not in texts:
                faults.append("licence %s has no text" % name)
    used = set()
    for f in files:
        hit = None
        for i, (names, pats, _, _) in enumerate(stanzas):
            for name, p in zip(names, pats):
                if p.match(f):
                    hit = i
                    used.add(name)
        if hit is None:
            faults.append("%s: no Files paragraph covers it" % f)
            continue
        holders = stanzas[hit][2]
        try:
            data = open("%s/%s" % (root, f), "rb").read()
        except OSError:
            continue
        for who in sorted(notices(data)):
            if who not in holders:
                faults.append("%s: holds a notice by %s, which its paragraph (Files: %s) does not name"
                              % (f, who, stanzas[hit][0][0]))
    for names, _, _, _ in stanzas:
        for name in names:
            if name not in used:
                faults.append("Files: %s covers no file" % name)
    return faults


def main():
    files = [line.strip() for line in sys.stdin if line.strip()]
    try:
        faults = check(sys.argv[1], sys.argv[2], files)
    except ValueError as e:
        faults = ["not a machine-readable copyright file: %s" % e]
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
