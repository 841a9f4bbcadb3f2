#!/usr/bin/env bash
# Fails when a library of src/ reaches up against the layer order written in
# docs/architecture.md: a link to a library of its own layer or of a higher one, or an
# #include of a header that such a library owns (a static library can include a header it does
# not link and still build, because the executable links everything). Also fails on a library
# the order does not place.
#
#   scripts/check-layers.sh [<build-dir>/link-graph.txt] [<architecture.md>]
#
# link-graph.txt is written by every CMake configure (cmake/ParlioLinkGraph.cmake); CTest runs
# this as layer_check.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
graph=${1:-$root/build/link-graph.txt}
doc=${2:-$root/docs/architecture.md}
exec python3 - "$graph" "$doc" "$root" <<'PY'
import os, re, sys

graph_path, doc_path, root = sys.argv[1:4]

# The order: the lines of the fenced block after "<!-- layer order -->", lowest layer first,
# several targets on one line when they sit side by side.
doc = open(doc_path, encoding="utf-8").read()
block = re.search(r"<!-- layer order -->\s*```[^\n]*\n(.*?)```", doc, re.S)
if not block:
    sys.exit(f"check-layers: no layer order block in {doc_path}")
level = {}
for rank, line in enumerate(l for l in block.group(1).splitlines() if l.strip()):
    for name in line.split():
        level[name] = rank

# Qt makes helper targets beside each QML module; they belong to the module's layer.
def owner(target):
    return re.sub(r"(plugin_init|plugin|_resources_\d+|_tooling|_qmlcache)$", "", target)

targets, links, sources = set(), [], {}
for line in open(graph_path, encoding="utf-8"):
    kind, _, rest = line.rstrip("\n").partition(" ")
    target, _, value = rest.partition(" ")
    if kind == "target":
        targets.add(owner(target))
    elif kind == "link":
        # The item as written, generator expressions included: every name of ours in it counts.
        for linked in re.findall(r"\bparlio[\w-]*", value):
            links.append((owner(target), owner(linked), value))
    elif kind == "source":
        path = value if os.path.isabs(value) else os.path.join(root, value)
        sources[os.path.normpath(path)] = owner(target)

faults = []
for target in sorted(targets - level.keys()):
    faults.append(f"{target} is in no layer of the order in {doc_path}")

def upward(user, used):
    return user != used and user in level and used in level and level[used] >= level[user]

for user, used, item in sorted(set(links)):
    if used in targets and upward(user, used):
        faults.append(f"upward link: {user} -> {used}")

src = os.path.join(root, "src")
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
for path, user in sorted(sources.items()):
    if not path.endswith((".h", ".cpp")):
        continue
    text = open(path, encoding="utf-8", errors="replace").read()
    for name in include.findall(text):
        for base in (os.path.dirname(path), src):
            header = os.path.normpath(os.path.join(base, name))
            if header in sources:
                used = sources[header]
                if upward(user, used):
                    rel = os.path.relpath(path, root)
                    faults.append(f"upward include: {rel} ({user}) includes {name} ({used})")
                break

# One stream, so that the summary always comes after the faults it counts.
for fault in faults:
    print(fault)
if faults:
    print(f"check-layers: {len(faults)} fault(s) against the layer order", flush=True)
    sys.exit(1)
print(f"check-layers: {len(targets)} targets, {len(set(links))} links, {len(sources)} files follow the layer order")
PY
