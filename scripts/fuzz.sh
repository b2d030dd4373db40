#!/usr/bin/env bash
# Builds the fuzz targets of the file readers with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) into build-fuzz/ and runs each for a while (FUZZ_SECONDS, 60 by
# default). An input that makes a target fail is written to build-fuzz/; keep it under
# tests/fuzz/corpus/<kind>/ so that ctest runs it in every build.
set -euo pipefail
cd "$(dirname "$0")/.."
XK_WITH_FUZZ_TOOLS=1 bash scripts/install-deps.sh
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
if [ ! -f build-fuzz/CMakeCache.txt ]; then
    cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
        -DCMAKE_CXX_COMPILER=clang++ -DXK_FUZZ=ON -DXK_BUILD_BENCHMARKS=OFF
fi
cmake --build build-fuzz --parallel "${XK_BUILD_JOBS:-$(nproc)}" --target fuzz_ini fuzz_report fuzz_sheet
for kind in ini report sheet; do
    mkdir -p "build-fuzz/corpus-$kind"
    (cd build-fuzz && QT_QPA_PLATFORM=offscreen "./tests/fuzz_$kind" -max_total_time="${FUZZ_SECONDS:-60}" \
        -rss_limit_mb=4096 -timeout=20 "corpus-$kind" "../tests/fuzz/corpus/$kind")
done
