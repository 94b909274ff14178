#!/usr/bin/env bash
# Installs what is missing, builds, and starts Korvex: ./run.sh [FILE]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/scripts/setup.sh"
exec "$here/build/korvex" "$@"
