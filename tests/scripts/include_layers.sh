#!/usr/bin/env bash
# The source folders include one another in one direction only: each folder includes only itself and
# the folders before it in this order. A folder that includes one after it would make a circle
# between the two (the display framework reaches the screens above it through display/hooks.h).
set -euo pipefail
src=$1/src
layers=(platform base input audio display scores online game app)

rank() {
  local i
  for i in "${!layers[@]}"; do [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }; done
  echo "unknown folder src/$1: add it to the layers of $0" >&2
  exit 1
}

status=0
for dir in "$src"/*/; do
  folder=$(basename "$dir")
  own=$(rank "$folder")
  while IFS= read -r line; do
    file=${line%%:*}
    target=$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<<"$line")
    if [ "$(rank "$target")" -gt "$own" ]; then
      echo "${file#$1/} includes $target/, which builds on $folder/"
      status=1
    fi
  done < <(grep -HE '^#include "[a-z_]+/' "$dir"*.h "$dir"*.cpp 2>/dev/null || true)
done
[ $status -eq 0 ] && echo "src/ includes run one way: ${layers[*]}"
exit $status
