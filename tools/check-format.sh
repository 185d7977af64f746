#!/usr/bin/env bash
# Checks that our C and C++ sources are formatted as the committed .clang-format says.
#   tools/check-format.sh            list the files that differ; exit 1 when there are any
#   tools/check-format.sh --report   the same list, but exit 0 (CI before formatting is enforced)
#   tools/check-format.sh --fix      format those files in place
set -euo pipefail
cd "$(dirname "$0")/.."
mode=check
case "${1:-}" in
  "") ;;
  --report) mode=report ;;
  --fix) mode=fix ;;
  *) echo "usage: tools/check-format.sh [--report|--fix]" >&2; exit 2 ;;
esac
command -v clang-format >/dev/null || { echo "check-format: clang-format is not installed (tools/bootstrap.sh)" >&2; exit 2; }
[ -f .clang-format ] || { echo "check-format: no .clang-format at the top of the tree" >&2; exit 2; }

dirs=(app bench engine game kits tests tools)
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- "${dirs[@]/%//*.cpp}" "${dirs[@]/%//*.h}" "${dirs[@]/%//*.c}")
else
  mapfile -t files < <(find "${dirs[@]}" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) 2>/dev/null | sort)
fi

if [ "$mode" = fix ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 clang-format -i --style=file
  exit 0
fi

differ=()
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  if ! clang-format --style=file --dry-run --Werror "$f" >/dev/null 2>&1; then differ+=("$f"); fi
done
if [ ${#differ[@]} -eq 0 ]; then
  echo "check-format: ${#files[@]} files formatted as .clang-format says"
  exit 0
fi
printf 'check-format: not formatted: %s\n' "${differ[@]}"
echo "check-format: ${#differ[@]} of ${#files[@]} files differ (tools/check-format.sh --fix formats them)"
[ "$mode" = report ] && exit 0
exit 1
