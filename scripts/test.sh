#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a normal build (the display
# tests under Xvfb) and once under AddressSanitizer and UndefinedBehaviorSanitizer. Every build
# treats compiler warnings as errors, so that none come back.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELK_WERROR=ON
cmake --build build -j "$jobs"
(cd build && xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
   ctest --output-on-failure -j "$jobs" --timeout 900)

# The sanitizer run covers the headless suite (model and formats); the toolkit's own
# allocations would drown LeakSanitizer's report for the display tests.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELK_SANITIZE=ON -DZELK_GUI=OFF \
      -DZELK_BENCH=OFF -DZELK_WERROR=ON
cmake --build build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
   UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
   ctest --output-on-failure -j "$jobs" --timeout 1800)

# The per-document dialogs under AddressSanitizer, in the program's own windows: no dialog may
# reach a document that was closed under it; with them the Ctrl+Q and the focus losses their
# windows take. Only these tests run here, without leak checks (the toolkit keeps allocations
# until exit).
cmake -S . -B build-asan-gui -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELK_SANITIZE=ON -DZELK_BENCH=OFF \
      -DZELK_WERROR=ON
cmake --build build-asan-gui -j "$jobs" --target gui_tests
(cd build-asan-gui && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
   UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ZELK_TEST_ALONE_ON_DISPLAY=1 \
   xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ./gui_tests --gtest_filter='SceneDialogs*:Properties*:Vectors*:Preferences*:OrffeBrowser*:Editor*:General1*:QuitKeys*:FocusKept*')

# The libFuzzer harnesses: built with clang under the same sanitizers, each run once over
# its seed inputs and past crash inputs.
bash scripts/fuzz_replay.sh "$jobs"
