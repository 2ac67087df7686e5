#!/usr/bin/env bash
# Fuzzes one target from its seed corpus: fuzz_one.sh BINARY CORPUS SCRATCH ARTIFACT_PREFIX [OPTION...]
# New inputs go to SCRATCH (emptied first), so the seed corpus is only read; a crashing, leaking or
# hanging input is written as ARTIFACT_PREFIX followed by its kind and hash. The options go to libFuzzer.
# The targets work in a scratch folder of their own, so every path is made absolute first.
set -euo pipefail
binary=$(realpath "$1") corpus=$(realpath "$2") scratch=$(realpath -m "$3") prefix=$(realpath -m "$4")
[[ $4 == */ ]] && prefix+=/
shift 4
rm -rf "$scratch"
mkdir -p "$scratch" "$(dirname "$prefix")"
exec "$binary" -timeout=30 -artifact_prefix="$prefix" "$@" "$scratch" "$corpus"
