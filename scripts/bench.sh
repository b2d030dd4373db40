#!/usr/bin/env bash
# Runs every benchmark of bench/ on both engines in one run, the embedded SQLite file and a
# throwaway PostgreSQL cluster, and prints the times side by side (milliseconds per iteration).
#   scripts/bench.sh [BENCH_NAME...]      e.g. scripts/bench.sh bench_stock bench_crossmatch
# bench_workstations runs 20 workstations as processes of their own on one database
# (XK_BENCH_WORKSTATIONS for another count); what a benchmark counts is printed under its row.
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
for b in "${benches[@]}"; do
    echo "running $b ..." >&2
    "$BUILD_DIR/bench/$b" --benchmark_format=json --benchmark_min_time=0.2 >"$out/$b.sqlite.json" 2>"$out/$b.sqlite.log" ||
        echo "$b on SQLite failed: $(tail -3 "$out/$b.sqlite.log")" >&2
    XK_BENCH_PG="$cluster:$port" "$BUILD_DIR/bench/$b" --benchmark_format=json --benchmark_min_time=0.2 \
        >"$out/$b.pg.json" 2>"$out/$b.pg.log" || echo "$b on PostgreSQL failed: $(tail -3 "$out/$b.pg.log")" >&2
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
standard = {"name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
            "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit",
            "aggregate_name", "aggregate_unit", "label", "error_occurred", "error_message"}
def counters(b):
    return [c for c, v in (b or {}).items() if c not in standard and isinstance(v, (int, float))]
def count(b, c):
    return "-" if not b or c not in b else "%g" % b[c]
print("%-58s %12s %12s" % ("benchmark (ms per iteration)", "SQLite", "PostgreSQL"))
for name in sys.argv[2:]:
    s = load(os.path.join(out, name + ".sqlite.json"))
    p = load(os.path.join(out, name + ".pg.json"))
    for k in list(dict.fromkeys(list(s) + list(p))):
        print("%-58s %12s %12s" % (name + "/" + k, ms(s.get(k)), ms(p.get(k))))
        for c in dict.fromkeys(counters(s.get(k)) + counters(p.get(k))):
            print("%-58s %12s %12s" % ("  " + c, count(s.get(k), c), count(p.get(k), c)))
PY
