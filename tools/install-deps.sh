#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo render need.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    juce-modules-source-data     # the VST 3 SDK subset we compile from
    libsndfile1-dev              # WAV files for the offline renderer
    libcairo2-dev libx11-dev     # the editor's drawing and window
    libxtst-dev                  # the real pointer pressed and moved in the window tests
    libfreetype-dev libfontconfig-dev  # the resource generator's glyph rendering
    fonts-dejavu-core            # a font for the view layer's vector texts
    xvfb xauth zenity            # headless X server for the window tests, the save dialog
    lsp-plugins-vst dpf-plugins-vst  # third-party VST 2.4 plug-ins that prove our VST 2 host
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
