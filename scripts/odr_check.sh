#!/usr/bin/env bash
# Builds the player alone, unoptimised and linked with link-time optimisation so that two
# different types of one name (a one-definition clash) stop the link, then plays the demo
# walkthrough with it: an unoptimised build is where such a clash shows as a crash.
#
#   bash scripts/odr_check.sh            (build folder: $ODR_BUILD_DIR or build-odr)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${ODR_BUILD_DIR:-build-odr}"
[[ "$BUILD_DIR" = /* ]] || BUILD_DIR="$ROOT/$BUILD_DIR"

bash "$ROOT/scripts/setup.sh" --build-dir "$BUILD_DIR" --no-bench --target tovasi \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON \
    "-DCMAKE_EXE_LINKER_FLAGS=-Werror=odr -Werror=lto-type-mismatch"

data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
"$BUILD_DIR/tovasi" play --data "$data" --script "$ROOT/content/demo/Scripts/walkthrough.txt" \
    --seconds 280 >"$data/report.txt"
grep -q "^save written" "$data/report.txt"
echo "odr_check: the unoptimised player links clean and plays the walkthrough to its end"
