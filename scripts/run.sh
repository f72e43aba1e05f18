#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts the program on a shipped structure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELK_TESTS=OFF -DZELK_BENCH=OFF
cmake --build build-release -j "$(nproc)"
if [ ! -x build-release/zelk ]; then
  echo "The program is not built yet (only the libraries)."
  exit 0
fi
exec build-release/zelk "${@:-data/examples/forsterite.zlk}"
