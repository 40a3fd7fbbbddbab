#!/usr/bin/env bash
# Installs what is missing, builds everything into build/, then renders a short
# demo through the built bundle into build/demo.wav.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"

# Two seconds of a 110 Hz saw, made by the renderer itself (nothing to download),
# through filter 1 as a 4-pole low-pass whose cutoff the LFO sweeps in eighth
# notes at 120 beats per minute.
build/veltrane-render --plugin build/Veltrane.vst3 --generate saw:110:2s --tempo 120 \
    --set "Type 1=4 pole LP" --set "Frequency 1=0.35" --set "Resonance 1=0.5" \
    --set "LFO Amount 1=1" --set "LFO Sync=1" --set "LFO Rate=0.3" \
    --set "Type 2=-bypassed-" --output build/demo.wav
echo "Rendered build/demo.wav through build/Veltrane.vst3"
