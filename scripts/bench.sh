#!/usr/bin/env bash
# Runs every benchmark of bench/ on both engines in one run, the embedded SQLite file and a
# throwaway PostgreSQL cluster, and prints the times side by side (milliseconds per iteration).
#   scripts/bench.sh [BENCH_NAME...]      e.g. scripts/bench.sh bench_stock bench_crossmatch
# XK_BENCH_FILTER (a regular expression of benchmark names) runs only those of each program.
# bench_workstations runs 20 workstations as processes of their own on one database
# (XK_BENCH_WORKSTATIONS for another count); what a benchmark counts is printed under its row.
# A benchmark that also times its first use in a fresh process (the blood queries) prints that
# figure beside its warm one.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${XK_BUILD_DIR:-build}
benches=("$@")
if [ ${#benches[@]} = 0 ]; then
    for b in "$BUILD_DIR"/bench/bench_*; do
        [ -f "$b" ] && [ -x "$b" ] && benches+=("$(basename "$b")")
    done
fi
out=$(mktemp -d)
# the cluster runs as the postgres user when started as root: it must reach its folder
chmod 755 "$out"
cluster=$out/pg
port=$(bash scripts/pg-cluster.sh start "$cluster")
trap 'bash scripts/pg-cluster.sh stop "$cluster"; rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=offscreen
filter=()
[ -n "${XK_BENCH_FILTER:-}" ] && filter=(--benchmark_filter="$XK_BENCH_FILTER")
for b in "${benches[@]}"; do
    echo "running $b ..." >&2
    "$BUILD_DIR/bench/$b" --benchmark_format=json --benchmark_min_time=0.2 "${filter[@]}" >"$out/$b.sqlite.json" 2>"$out/$b.sqlite.log" ||
        echo "$b on SQLite failed: $(tail -3 "$out/$b.sqlite.log")" >&2
    XK_BENCH_PG="$cluster:$port" "$BUILD_DIR/bench/$b" --benchmark_format=json --benchmark_min_time=0.2 \
        "${filter[@]}" >"$out/$b.pg.json" 2>"$out/$b.pg.log" || echo "$b on PostgreSQL failed: $(tail -3 "$out/$b.pg.log")" >&2
done
python3 - "$out" "${benches[@]}" <<'PY'
import json, sys, os
out = sys.argv[1]
def load(path):
    try:
        with open(path) as f:
            return {b["name"]: b for b in json.load(f).get("benchmarks", [])}
    except Exception:
        return {}
def ms(b):
    if not b:
        return "-"
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
    return "%.3f" % (b["real_time"] * scale)
# What a benchmark counts beside its time (its user counters), printed under its row.
standard = {"first_use_ms", "name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
            "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit",
            "aggregate_name", "aggregate_unit", "label", "error_occurred", "error_message"}
def counters(b):
    return [c for c, v in (b or {}).items() if c not in standard and isinstance(v, (int, float))]
def count(b, c):
    return "-" if not b or c not in b else "%g" % b[c]
def first_use(b):
    return "-" if not b or "first_use_ms" not in b else "%.3f" % b["first_use_ms"]
print("%-58s %12s %12s   %s" % ("benchmark (ms per iteration)", "SQLite", "PostgreSQL", "first use: SQLite, PostgreSQL"))
for name in sys.argv[2:]:
    s = load(os.path.join(out, name + ".sqlite.json"))
    p = load(os.path.join(out, name + ".pg.json"))
    for k in list(dict.fromkeys(list(s) + list(p))):
        line = "%-58s %12s %12s" % (name + "/" + k, ms(s.get(k)), ms(p.get(k)))
        if "first_use_ms" in (s.get(k) or {}) or "first_use_ms" in (p.get(k) or {}):
            line += "   %10s %10s" % (first_use(s.get(k)), first_use(p.get(k)))
        print(line)
        for c in dict.fromkeys(counters(s.get(k)) + counters(p.get(k))):
            print("%-58s %12s %12s" % ("  " + c, count(s.get(k), c), count(p.get(k), c)))
PY
