#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice:
# an AddressSanitizer + UndefinedBehaviorSanitizer build (build-asan/) in which
# any sanitizer report fails the run, and a normal build (build/); then the
# threaded tests once more under ThreadSanitizer (build-tsan/). The last lines
# say how many tests passed in each build.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
jobs="$(nproc)"
results=()

# Runs ctest on a build folder (further arguments go to ctest) and keeps its
# pass/fail line for the summary.
run_suite() {
    local name=$1 dir=$2 log
    shift 2
    log=$(mktemp)
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@" 2>&1 | tee "$log"
    local status=${PIPESTATUS[0]}
    results+=("$name: $(grep -E 'tests passed' "$log" | tail -n 1)")
    rm -f "$log"
    return "$status"
}

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVELTRANE_SANITIZE=ON -DVELTRANE_BENCHMARKS=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1" \
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
    run_suite "sanitizer build" build-asan

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
run_suite "normal build" build

# A ThreadSanitizer build of the tests that run the plug-in on several threads
# (build-tsan/), built for those targets only. Tests that replace operator new stay
# out: the sanitizer brings its own allocator.
tsan_tests=(e2e_stress plugin_state_handoff plugin_processor_rates engine_instance_rates_test
            vst2_wrapper vst2_veltrane)
tsan_flags=-fsanitize=thread
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRANE_BENCHMARKS=OFF \
    -DCMAKE_C_FLAGS="$tsan_flags" -DCMAKE_CXX_FLAGS="$tsan_flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$tsan_flags" -DCMAKE_SHARED_LINKER_FLAGS="$tsan_flags" \
    -DCMAKE_MODULE_LINKER_FLAGS="$tsan_flags"
cmake --build build-tsan -j "$jobs" --target "${tsan_tests[@]}"
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
    run_suite "thread sanitizer build" build-tsan -L "^($(IFS='|'; echo "${tsan_tests[*]}"))\$"

printf '%s\n' "${results[@]}"
