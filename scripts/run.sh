#!/usr/bin/env bash
# Installs the packages, builds, and starts Kalmora.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
export KALMORA_HOME="${KALMORA_HOME:-$(mktemp -d /tmp/kalmora-demo-XXXXXX)}"
echo "data root: $KALMORA_HOME"
if [ -z "${DISPLAY:-}" ]; then
  echo "No display: running under xvfb-run (use a desktop session to see the window)."
  exec xvfb-run -a build/bin/kalmora "$@"
fi
exec build/bin/kalmora "$@"
