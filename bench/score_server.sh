#!/usr/bin/env bash
# The score server under load on loopback, on SQLite and on a PostgreSQL cluster this script starts in a
# temporary folder, each figure beside nginx serving a static file of the same size in the same run;
# then ONE table. Requests a second (rps) and the 99th percentile in ms (p99), from a client of our own
# that makes each request as the game does (a new connection, HTTP/1.0), one thread per connection.
#
#   bench/score_server.sh [BUILD_DIR]      (BUILD_DIR: build/ by default, benchmarks built)
#
# About 2 minutes on a 2-core machine. The programs' own lines go to BUILD_DIR/bench-server-output.txt.
# Rows:
#   table read, upload   at 1, 16 and 64 connections; ratio = ours / nginx (rps)
#   players stored       table reads at 16 connections with 10^3 and 10^6 rows in the table (every
#                        player's best kept once, so this is the most a million uploads can store),
#                        without the table cache: every read goes to the database
#   under attack         one normal client's table reads while 8 connections guess passwords and 200
#                        slow connections from 200 addresses trickle a byte every 3 seconds
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$here/build}")
bench=$build/bench/score_server_bench
server=$build/tools/score_server/score_server
nginx=$(command -v nginx || echo /usr/sbin/nginx)
[ -x "$bench" ] && [ -x "$server" ] || { echo "build score_server and score_server_bench in $build first" >&2; exit 1; }

work=$(mktemp -d)
chmod 755 "$work"
pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
as_owner() { if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
cleanup() {
  [ -f "$work/pg/data/postmaster.pid" ] && as_owner "$pg_bin/pg_ctl" -D "$work/pg/data" -m immediate -w stop >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
out=$build/bench-server-output.txt
: >"$out"
load_before=$(cut -d' ' -f1-3 /proc/loadavg) # the machine may be shared: its load is part of the figures

echo "score_server on SQLite" >&2
"$bench" "$server" "$nginx" sqlite >>"$out" 2>&1

# A cluster that has run for a while writes its log into old segment files it renamed for reuse; a new
# one must first fill each 16 MiB segment with zeros and sync it, and every commit waits meanwhile
# (tens of milliseconds). Six segments made and recycled before the run stand for that: durability
# settings stay PostgreSQL's defaults (fsync, synchronous_commit and full_page_writes on).
warm_wal() {
  local args=(-X -q "$1" -c "CREATE TABLE warm (n integer)") i
  for i in 1 2 3 4 5 6; do args+=(-c "INSERT INTO warm VALUES ($i)" -c "SELECT pg_switch_wal()"); done
  psql "${args[@]}" -c "DROP TABLE warm" -c "CHECKPOINT" >/dev/null 2>>"$out"
}

echo "score_server on PostgreSQL" >&2
mkdir -p "$work/pg"
[ "$(id -u)" = 0 ] && chown postgres "$work/pg"
port=$((20000 + RANDOM % 20000))
if as_owner "$pg_bin/initdb" -D "$work/pg/data" -A trust -U postgres -N >>"$out" 2>&1 &&
   as_owner "$pg_bin/pg_ctl" -D "$work/pg/data" -l "$work/pg/server.log" -w \
     -o "-p $port -k $work/pg -c listen_addresses=127.0.0.1 -c max_connections=200" start >>"$out" 2>&1 &&
   as_owner "$pg_bin/createdb" -h "$work/pg" -p "$port" -U postgres scores >>"$out" 2>&1 &&
   warm_wal "postgresql://postgres@127.0.0.1:$port/postgres"; then
  "$bench" "$server" "$nginx" postgresql "postgresql://postgres@127.0.0.1:$port/scores" >>"$out" 2>&1
else
  echo "   PostgreSQL did not start: see $out" >&2
fi

fig() { awk -v k="$1" '$1 == "BENCH" && $2 == k { print $3 }' "$out"; }
cell() { if [ -n "$1" ]; then printf "$2" "$1"; else printf -- "-"; fi; }
ratio() { if [ -n "$1" ] && [ -n "$2" ]; then awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; else printf -- "-"; fi; }
# row LABEL KEY NGINXKEY: ours rps and p99, nginx rps and p99, ratio, for each store.
row() {
  local line s
  line=$(printf '%-34s' "$1")
  for s in sqlite postgresql; do
    line+=$(printf ' | %6s %7s | %6s %6s | %5s' "$(cell "$(fig "$s.$2_rps")" %.0f)" "$(cell "$(fig "$s.$2_p99_ms")" %.1f)" \
      "$(cell "$(fig "$s.$3_rps")" %.0f)" "$(cell "$(fig "$s.$3_p99_ms")" %.1f)" "$(ratio "$(fig "$s.$2_rps")" "$(fig "$s.$3_rps")")")
  done
  echo "$line"
}
# alone LABEL KEY BASEKEY: ours rps and p99, and ratio to BASEKEY's rps when given.
alone() {
  local line s base
  line=$(printf '%-34s' "$1")
  for s in sqlite postgresql; do
    base=-
    [ -n "${3:-}" ] && base=$(ratio "$(fig "$s.$2_rps")" "$(fig "$s.$3_rps")")
    line+=$(printf ' | %6s %7s | %13s | %5s' "$(cell "$(fig "$s.$2_rps")" %.0f)" "$(cell "$(fig "$s.$2_p99_ms")" %.1f)" "" "$base")
  done
  echo "$line"
}

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
echo
echo "score_server benchmarks, $(date '+%Y-%m-%d %H:%M'), commit $(git -C "$here" rev-parse --short HEAD 2>/dev/null || echo unknown)"
echo "Machine: ${cpu:-unknown CPU}, $(nproc) cores; load before the run $load_before, after it $(cut -d' ' -f1-3 /proc/loadavg); table body $(fig sqlite.table_bytes) bytes"
echo "rps = requests a second, p99 in ms; nginx serves a static file of the same size; ratio = ours / nginx"
echo
printf '%-34s | %-38s | %-38s\n' "" "SQLite" "PostgreSQL"
printf '%-34s | %6s %7s | %6s %6s | %5s | %6s %7s | %6s %6s | %5s\n' "" rps p99 nginx p99 ratio rps p99 nginx p99 ratio
printf '%s\n' "-----------------------------------|----------------------------------------|---------------------------------------"
for c in 1 16 64; do row "Table read, $c connection(s)" "read_c$c" "nginx_read_c$c"; done
for c in 1 16 64; do row "Upload, $c connection(s)" "upload_c$c" "nginx_upload_c$c"; done
alone "Read, 10^3 players, no cache (16)" read_1e3
alone "Read, 10^6 players, no cache (16)" read_1e6 read_1e3
alone "Read under attack (1 conn.)" attack_read
echo "(10^6 row: ratio = rps with 10^6 / rps with 10^3; filling 10^6 rows took $(fig sqlite.fill_1e6_s) s on SQLite, $(fig postgresql.fill_1e6_s) s on PostgreSQL)"
