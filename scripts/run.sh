#!/usr/bin/env bash
# Installs what is missing, builds and starts the workstation on the embedded demo database.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BUILD_DIR=${XK_BUILD_DIR:-build}
exec "$BUILD_DIR/xkworkstation"
