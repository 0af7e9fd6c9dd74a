#!/usr/bin/env bash
# Installs the packages, builds everything and runs every test.
#   scripts/test.sh [ctest arguments, e.g. -R platform_os]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
cd build
# One X server for the whole run: widget tests use offscreen, OpenGL tests use this display.
exec xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --output-on-failure --parallel "$(nproc)" --timeout 300 "$@"
