#!/usr/bin/env bash
# Sets up, builds the player and plays the demo content:  bash scripts/play.sh [tovasi play options]
# The build dir is $BUILD_DIR or "build" in the repository.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-build}"
[[ "$BUILD_DIR" = /* ]] || BUILD_DIR="$ROOT/$BUILD_DIR"

bash "$ROOT/scripts/setup.sh" --build-dir "$BUILD_DIR" --target tovasi
exec "$BUILD_DIR/tovasi" play --content "$ROOT/content/demo" "$@"
