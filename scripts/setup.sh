#!/usr/bin/env bash
# Installs the Debian packages the build needs (when missing), then configures and builds.
#
#   bash scripts/setup.sh [--build-dir DIR] [--sanitize | --no-sanitize] [--no-bench]
#                         [--target NAME] [-DCMAKE_OPTION=VALUE ...]
#
# The build dir defaults to $BUILD_DIR or "build" in the repository; a relative dir is taken
# from the repository root. Builds with Ninja, Release with debug info, through ccache;
# TOVASI_JOBS sets the number of parallel jobs (default: every core).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-build}"
SANITIZE="${TOVASI_SANITIZE:-OFF}"
BENCH=ON
TARGETS=()
CMAKE_ARGS=()

usage() { sed -n '2,9p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; }

while [[ $# -gt 0 ]]; do
    case "$1" in
        --build-dir) BUILD_DIR="$2"; shift 2 ;;
        --build-dir=*) BUILD_DIR="${1#*=}"; shift ;;
        --sanitize) SANITIZE=ON; shift ;;
        --no-sanitize) SANITIZE=OFF; shift ;;
        --no-bench) BENCH=OFF; shift ;;
        --target) TARGETS+=(--target "$2"); shift 2 ;;
        -D*) CMAKE_ARGS+=("$1"); shift ;;
        -h|--help) usage; exit 0 ;;
        *) echo "setup.sh: unknown option '$1'" >&2; usage >&2; exit 2 ;;
    esac
done
[[ "$BUILD_DIR" = /* ]] || BUILD_DIR="$ROOT/$BUILD_DIR"

# Each entry is one need; "a|b" means either package will do (the first is installed).
NEEDS=(
    "build-essential|g++"
    cmake
    ninja-build
    pkg-config
    zlib1g-dev
    libpng-dev
    "libjpeg62-turbo-dev|libjpeg-turbo8-dev|libjpeg-dev"
    nlohmann-json3-dev
    libcurl4-openssl-dev
    libfreetype-dev
    libfontconfig-dev
    fonts-dejavu-core
    fonts-wqy-microhei
    libgtest-dev
    libgmock-dev
    libbenchmark-dev
    clang
    ccache
)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

MISSING=()
for need in "${NEEDS[@]}"; do
    IFS='|' read -r -a choices <<<"$need"
    ok=0
    for p in "${choices[@]}"; do
        if installed "$p"; then ok=1; break; fi
    done
    [[ $ok -eq 1 ]] || MISSING+=("$need")
done

if [[ ${#MISSING[@]} -gt 0 ]]; then
    if ! command -v apt-get >/dev/null 2>&1; then
        echo "setup.sh: these packages are missing and apt-get is not available: ${MISSING[*]}" >&2
        exit 1
    fi
    if [[ $(id -u) -ne 0 ]]; then
        echo "setup.sh: the build needs these Debian packages, which are not installed:" >&2
        for m in "${MISSING[@]}"; do echo "    ${m%%|*}" >&2; done
        echo "Install them as root, for example:" >&2
        echo "    sudo apt-get update && sudo apt-get install -y$(printf ' %s' "${MISSING[@]%%|*}")" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    echo "setup.sh: installing: ${MISSING[*]}"
    apt-get update
    PKGS=()
    for need in "${MISSING[@]}"; do
        IFS='|' read -r -a choices <<<"$need"
        pick="${choices[0]}"
        for p in "${choices[@]}"; do
            if apt-cache show "$p" >/dev/null 2>&1; then pick="$p"; break; fi
        done
        PKGS+=("$pick")
    done
    apt-get install -y --no-install-recommends "${PKGS[@]}" </dev/null
fi

JOBS="${TOVASI_JOBS:-$(nproc 2>/dev/null || echo 4)}"
LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
    # Paths relative to the repository, so clones and worktrees share cached objects.
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$ROOT")}" CCACHE_NOHASHDIR=1
    LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVASI_SANITIZE="$SANITIZE" \
    "${LAUNCHER[@]}" \
    -DTOVASI_BENCH="$BENCH" \
    ${CMAKE_ARGS[@]+"${CMAKE_ARGS[@]}"}
cmake --build "$BUILD_DIR" -j"$JOBS" ${TARGETS[@]+"${TARGETS[@]}"}
