#!/usr/bin/env bash
# Installs the Debian packages Korvex needs (only the missing ones), then
# configures and builds in build/. Sourced by run.sh and test.sh.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
    build-essential cmake ccache pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libqt6svg6-dev
    qt6-webengine-dev qt6-translations-l10n
    libpcre2-dev libcrypto++-dev libbotan-2-dev libaspell-dev libicu-dev libaspell15 aspell aspell-en aspell-ru
    libgl-dev libxkbcommon-dev libbenchmark-dev
    fonts-dejavu-core xvfb xauth imagemagick uchardet
    shared-mime-info desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# QtWebEngine refuses to start as root unless its sandbox is off.
if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:-} --no-sandbox"
fi

export CCACHE_BASEDIR="$here"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# Debug info would put the checkout's folder into every cache key; without it a
# fresh clone elsewhere (CI) reuses what any other checkout compiled.
export CCACHE_NOHASHDIR=true
jobs="$(nproc)"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" -j "$jobs"
