#!/usr/bin/env bash
# Sets up, builds the player and plays the demo walkthrough:  bash scripts/play.sh [tovasi play options]
# The build dir is $BUILD_DIR or "build" in the repository.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-build}"
[[ "$BUILD_DIR" = /* ]] || BUILD_DIR="$ROOT/$BUILD_DIR"

bash "$ROOT/scripts/setup.sh" --build-dir "$BUILD_DIR" --target tovasi
# The walkthrough starts a new game: it plays in a data folder of its own, emptied first, so no
# save of an earlier run (a restart dialog, a later chapter) stands in its way.
DATA_DIR="$BUILD_DIR/play-data"
rm -rf -- "$DATA_DIR"
mkdir -p -- "$DATA_DIR"
echo "play.sh: playing from a fresh data folder: $DATA_DIR"
# The walkthrough script needs about 265 game seconds; options given here come after and win.
exec "$BUILD_DIR/tovasi" play --content "$ROOT/content/demo" --data "$DATA_DIR" \
    --script "$ROOT/content/demo/Scripts/walkthrough.txt" --seconds 280 "$@"
