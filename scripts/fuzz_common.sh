# Shared by fuzz_replay.sh and fuzz.sh (sourced from the repository root): builds the
# libFuzzer harnesses and reads the target table.
fuzz_build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
fuzz_targets=tests/fuzz/targets.txt

# fuzz_build [JOBS [CMAKE_OPTION...]]
fuzz_build() {
  local jobs=${1:-$(nproc)}
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S tests/fuzz -B "$fuzz_build_dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
        "${launcher[@]}" "${@:2}" >/dev/null
  cmake --build "$fuzz_build_dir" -j "$jobs"
}

# Target lines without comments: "id harness option seeds...".
fuzz_target_lines() {
  grep -v '^[[:space:]]*\(#\|$\)' "$fuzz_targets"
}

# The files of the seed paths given (directories list their files; globs expand).
fuzz_files() {
  local p f
  for p in "$@"; do
    for f in $p; do
      if [ -d "$f" ]; then
        find "$f" -maxdepth 1 -type f ! -name '*.md' | sort
      elif [ -f "$f" ]; then
        echo "$f"
      fi
    done
  done
}
