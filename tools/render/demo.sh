#!/usr/bin/env bash
# Renders the README's demo through the built bundle: two seconds of a 110 Hz saw,
# made by the renderer itself (nothing to download), through filter 1 as a 4-pole
# low-pass whose cutoff the LFO sweeps in eighth notes at 120 beats per minute.
# Usage: tools/render/demo.sh BUILD_DIR [OUTPUT.wav]   (default BUILD_DIR/demo.wav)
set -euo pipefail
build="${1:?usage: demo.sh BUILD_DIR [OUTPUT.wav]}"
output="${2:-$build/demo.wav}"
"$build/veltrane-render" --plugin "$build/Veltrane.vst3" --generate saw:110:2s --tempo 120 \
    --set "Type 1=4 pole LP" --set "Frequency 1=0.35" --set "Resonance 1=0.5" \
    --set "LFO Amount 1=1" --set "LFO Sync=1" --set "LFO Rate=0.3" \
    --set "Type 2=-bypassed-" --output "$output"
echo "Rendered $output through $build/Veltrane.vst3"
