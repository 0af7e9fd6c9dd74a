#!/usr/bin/env bash
# Configures and builds into a build folder (default: build). Extra arguments go to CMake.
#   scripts/build.sh [build-dir] [-DOPTION=VALUE ...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
if [ $# -gt 0 ] && [[ "$1" != -* ]]; then dir=$1; shift; fi
cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"
