#!/usr/bin/env python3
"""Reads qmllint's JSON reports and fails on any warning the known list does not explain.

Usage: qmllint_judge.py ROOT KNOWN_LIST REPORT...

The known list holds kinds of warning in paragraphs: comment lines (the reason) followed by
one or more regular expressions matched against "<file relative to ROOT>: <message>". A warning matching
no entry is printed with its place and makes the check fail; an entry that matches nothing
any more is named so that it can be dropped.
"""
import json
import os
import re
import sys


def read_known(path):
    entries = []
    reason = []
    with open(path, encoding="utf-8") as lines:
        for number, line in enumerate(lines, 1):
            line = line.rstrip("\n")
            if not line.strip():
                reason = []
            elif line.startswith("#"):
                reason.append(line.lstrip("# "))
            else:
                if not reason:
                    sys.exit(f"{path}:{number}: an entry without a reason above it")
                entries.append({"pattern": re.compile(line), "text": line, "reason": " ".join(reason), "hits": 0})
    return entries


def main():
    root, known_path, reports = sys.argv[1], sys.argv[2], sys.argv[3:]
    known = read_known(known_path)
    unexplained = []
    total = 0
    for report in reports:
        with open(report, encoding="utf-8") as f:
            data = json.load(f)
        for entry in data.get("files", []):
            name = os.path.relpath(entry.get("filename", "?"), root)
            if not entry.get("success", True) and not entry.get("warnings"):
                unexplained.append(f"{name}: qmllint could not check this file")
            for warning in entry.get("warnings", []):
                if warning.get("type") == "info":
                    continue
                total += 1
                message = warning.get("message", "").strip()
                subject = f"{name}: {message}"
                match = next((k for k in known if k["pattern"].search(subject)), None)
                if match:
                    match["hits"] += 1
                else:
                    place = f"{name}:{warning.get('line', 0)}:{warning.get('column', 0)}"
                    unexplained.append(f"{place}: {message}")
    for entry in known:
        if entry["hits"] == 0:
            print(f"qmllint: no warning of this known kind any more, drop it: {entry['text']}")
    if unexplained:
        print("\n".join(sorted(set(unexplained))))
        print(f"qmllint: {len(set(unexplained))} warnings not explained by {known_path}", file=sys.stderr)
        return 1
    print(f"qmllint: {len(reports)} modules, {total} warnings, all of known kinds")
    return 0


if __name__ == "__main__":
    sys.exit(main())
