#!/usr/bin/env bash
# Checks that every tracked C++ file is laid out as .clang-format says. Lists the files that
# differ and fails when there is any; `--fix` rewrites them in place instead.
# Extra arguments restrict the check to those files (for instance the ones a commit touches).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
fix=0
if [ "${1:-}" = "--fix" ]; then
  fix=1
  shift
fi
command -v clang-format >/dev/null || {
  echo "clang-format is missing: apt-get install clang-format" >&2
  exit 2
}
if (($#)); then
  files=("$@")
else
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
fi
if ((fix)); then
  printf '%s\0' "${files[@]}" | xargs -0 -r -n 50 -P "$(nproc)" clang-format -i
  exit 0
fi
# --dry-run names a file once per differing spot; keep one line per file.
mapfile -t offenders < <(printf '%s\0' "${files[@]}" |
  xargs -0 -r -n 50 -P "$(nproc)" clang-format --dry-run 2>&1 |
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: \(warning\|error\): .*/\1/p' | sort -u)
if ((${#offenders[@]})); then
  printf '%s\n' "${offenders[@]}"
  echo "${#offenders[@]} of ${#files[@]} files differ from .clang-format (scripts/check-format.sh --fix rewrites them)" >&2
  exit 1
fi
echo "Format: all ${#files[@]} files follow .clang-format"
