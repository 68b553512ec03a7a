#!/usr/bin/env bash
# Sets up, builds and runs every test:  bash scripts/test.sh [setup.sh options]
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-build}"
ARGS=("$@")
for ((i = 0; i < ${#ARGS[@]}; i++)); do
    case "${ARGS[$i]}" in
        --build-dir) BUILD_DIR="${ARGS[$((i + 1))]}" ;;
        --build-dir=*) BUILD_DIR="${ARGS[$i]#*=}" ;;
    esac
done
[[ "$BUILD_DIR" = /* ]] || BUILD_DIR="$ROOT/$BUILD_DIR"

bash "$ROOT/scripts/setup.sh" "$@"
cd "$BUILD_DIR"
ctest --output-on-failure -j"${TOVASI_JOBS:-$(nproc 2>/dev/null || echo 4)}"
