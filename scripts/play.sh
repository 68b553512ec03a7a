#!/usr/bin/env bash
# Sets up, builds the player and plays the demo walkthrough:  bash scripts/play.sh [tovasi play options]
# The build dir is $BUILD_DIR or "build" in the repository.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-build}"
[[ "$BUILD_DIR" = /* ]] || BUILD_DIR="$ROOT/$BUILD_DIR"

bash "$ROOT/scripts/setup.sh" --build-dir "$BUILD_DIR" --target tovasi
# The walkthrough script needs about 265 game seconds; options given here come after and win.
exec "$BUILD_DIR/tovasi" play --content "$ROOT/content/demo" --script "$ROOT/content/demo/Scripts/walkthrough.txt" \
    --seconds 280 "$@"
