#!/usr/bin/env bash
# Fails when a source file includes a header from a layer above its own.
# Layers, lowest first; folders in one layer may include each other. Tests, benches, fuzzers and
# tools sit above everything and are not checked.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT" || exit 1

LAYERS=(
    "platform"
    "framework"
    "storydata"
    "services"
    "scenes puzzles ui recognition online"
    "story"
    "app"
)

declare -A LEVEL
for index in "${!LAYERS[@]}"; do
    for folder in ${LAYERS[$index]}; do LEVEL[$folder]=$index; done
done

faults=0
for folder in "${!LEVEL[@]}"; do
    [[ -d $folder ]] || continue
    own=${LEVEL[$folder]}
    while IFS=: read -r file line text; do
        target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]+"([^/"]+)\/.*/\1/' <<<"$text")
        level=${LEVEL[$target]:-}
        if [[ -n $level && $level -gt $own ]]; then
            echo "$file:$line: includes a header of $target/, a layer above $folder/"
            faults=$((faults + 1))
        fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^/"]+/' --include='*.h' --include='*.cpp' "$folder")
done

if ((faults > 0)); then
    echo "$faults include(s) point up a layer"
    exit 1
fi
echo "includes point down"
