#!/usr/bin/env bash
# The real program's engine test, started again and again on each back-end: prints the "Main sprites"
# figure of every start and whether the start switched frameskip on, then a line
# "BENCH DRIVER.engine_test_sprites MEDIAN" (DRIVER: SDL's render driver of the engine).
# Each start runs in a fresh copy of the run folder with a Setup.ini that names only the back-end and a
# window of 800 x 600 (no earlier result, no frameskip), and is ended once loading is finished.
# Usage: engine_test_starts.sh RUN_DIR [STARTS] [OpenGL|DX9|DX7]...     Needs DISPLAY (an X display).
set -u
run_dir=$(cd "${1:?usage: engine_test_starts.sh RUN_DIR [STARTS] [ENGINE]...}" && pwd)
starts=${2:-10}
shift $(($# >= 2 ? 2 : 1))
engines=("$@")
[ ${#engines[@]} -gt 0 ] || engines=(OpenGL DX9 DX7)
[ -n "${DISPLAY:-}" ] || { echo "DISPLAY is not set: the engine test needs a window" >&2; exit 1; }
export SDL_AUDIODRIVER=dummy

work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT

logged() { tr -d '\r' 2>/dev/null < "$work/Files/Debug.txt" | grep -q "$1"; }

# One start; prints "SPRITES FRAMESKIP" (FRAMESKIP 1 when the start switched it on), or "- -".
one_start() {
    local engine=$1
    rm -rf "$work/Files" "$work/glimmet"
    cp -r "$run_dir/Files" "$run_dir/glimmet" "$work/"
    rm -f "$work"/Files/Debug.txt "$work"/Files/*.png "$work"/Files/291/nuscores.dat
    printf '[Graphics]\nFullscreen = False\nGFX Engine = %s\nWidth=800\nHeight=600\n' "$engine" \
        >"$work/Files/Setup.ini"
    (cd "$work" && exec ./glimmet >/dev/null 2>&1) &
    pid=$!
    for _ in $(seq 1 1200); do
        logged "Finished Loading" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=
    local sprites
    sprites=$(tr -d '\r' 2>/dev/null < "$work/Files/Debug.txt" | sed -n 's/^\tMain sprites : //p' | head -n 1)
    local skip=0
    logged "Settings Overwritten" && skip=1
    echo "${sprites:--} $skip"
}

for engine in "${engines[@]}"; do
    results=()
    skipped=0
    for i in $(seq 1 "$starts"); do
        read -r sprites skip < <(one_start "$engine")
        results+=("$sprites")
        skipped=$((skipped + skip))
    done
    echo "$engine: Main sprites of $starts starts: ${results[*]}; frameskip switched on in $skipped"
    median=$(printf '%s\n' "${results[@]}" | grep -E '^[0-9]+$' | sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }')
    case $engine in OpenGL) driver=opengl ;; DX9) driver=opengles2 ;; *) driver=software ;; esac
    [ -n "$median" ] && echo "BENCH $driver.engine_test_sprites $median"
done
