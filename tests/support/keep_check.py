#!/usr/bin/env python3
"""Checks a kelvorin-sim data folder against the scores the simulators said
they recorded ({"score_recorded":...} lines): the file parses as TOML on its
own, no file was set aside as bad, and every recorded score is in it unless
ten better ones hold its difficulty.

usage: keep_check.py DATA_DIR RECORDED_LINES [MOST_UNKNOWN]
       keep_check.py --serve DATA_DIR RECORDED_LINES
       keep_check.py --serve-folders
MOST_UNKNOWN: entries the file may hold that no line names (a run killed
after its write but before it said so); default 0. With --serve it checks
once per MOST_UNKNOWN line read from stdin and answers "ok: ..." or
"FAIL: ..." on one line, so a long test starts Python once; with
--serve-folders each line names "DATA_DIR RECORDED_LINES" (MOST_UNKNOWN 0)."""
import json
import os
import sys
import tomllib

KEYS = {"Easy": "easy", "Medium": "medium", "quab mode": "quab_mode", "Hard": "hard",
        "Expert": "expert"}


class Failed(Exception):
    pass


def check(folder, lines, most_unknown):
    # A run killed before its first save leaves no folder.
    bad = [n for n in os.listdir(folder) if ".bad-" in n] if os.path.isdir(folder) else []
    if bad:
        raise Failed(f"set aside as bad: {bad}")
    path = os.path.join(folder, "scores.toml")
    table = {}
    if os.path.exists(path):
        with open(path, "rb") as f:
            try:
                table = tomllib.load(f)
            except tomllib.TOMLDecodeError as e:
                raise Failed(f"scores.toml does not parse: {e}")
    recorded = []
    with open(lines) as f:
        for line in f:
            if '"score_recorded"' in line:
                recorded.append(json.loads(line)["score_recorded"])
    ids = set()
    for r in recorded:
        row = table.get(KEYS[r["difficulty"]], [])
        ids.add(r["id"])
        if any(e.get("id") == r["id"] for e in row):
            if not any(e["id"] == r["id"] and e["score"] == r["score"] and e["level"] == r["level"]
                       for e in row):
                raise Failed(f"recorded score {r} changed in the file")
            continue
        if len(row) == 10 and min(e["score"] for e in row) >= r["score"]:
            continue  # ten better ones
        raise Failed(f"recorded score {r} is missing from the file")
    unknown = [e for row in table.values() if isinstance(row, list) for e in row
               if e.get("id") not in ids]
    if len(unknown) > most_unknown:
        raise Failed(f"{len(unknown)} entries no run recorded (at most {most_unknown}): {unknown}")
    for key, row in table.items():
        if key == "version":
            continue
        if len(row) > 10:
            raise Failed(f"{key} holds {len(row)} entries")
    return (f"ok: {len(recorded)} recorded, "
            f"{sum(len(r) for k, r in table.items() if k != 'version')} in the file")


def main():
    if sys.argv[1] == "--serve":
        for line in sys.stdin:
            try:
                print(check(sys.argv[2], sys.argv[3], int(line)), flush=True)
            except Failed as e:
                print(f"FAIL: {e}", flush=True)
        return
    if sys.argv[1] == "--serve-folders":
        for line in sys.stdin:
            folder, lines = line.split()
            try:
                print(check(folder, lines, 0), flush=True)
            except Failed as e:
                print(f"FAIL: {e}", flush=True)
        return
    try:
        print(check(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 0))
    except Failed as e:
        sys.exit(str(e))


main()
