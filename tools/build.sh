#!/usr/bin/env bash
# Installs what is missing, builds everything into build/, then renders a short
# demo through the built bundle into build/demo.wav.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
tools/render/demo.sh build
