#!/usr/bin/env bash
# Builds the libFuzzer harnesses (clang, AddressSanitizer, UndefinedBehaviorSanitizer) and
# runs each target once over its seed files and every past crash input: a quick,
# deterministic regression run that fails on the first crash, leak or undefined behaviour.
# Warnings stop the build, as in the other builds of scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/fuzz_common.sh
fuzz_build "${1:-$(nproc)}" -DZELK_WERROR=ON

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
replayed=0
# A harness reads nothing from standard input: the target table is read from it here.
while read -r id harness option seeds; do
  mapfile -t files < <(fuzz_files $seeds "tests/fuzz/crashes/$id")
  [ "$option" = "-" ] && option=""
  if [ ${#files[@]} -eq 0 ]; then
    echo "fuzz replay: $id has no inputs" >&2
    failed+=("$id")
    continue
  fi
  if "$fuzz_build_dir/$harness" $option -timeout=60 "${files[@]}" </dev/null >"$fuzz_build_dir/replay-$id.log" 2>&1; then
    echo "fuzz replay: $id: ${#files[@]} inputs passed"
    replayed=$((replayed + 1))
  else
    echo "fuzz replay: $id FAILED (log: $fuzz_build_dir/replay-$id.log)" >&2
    tail -40 "$fuzz_build_dir/replay-$id.log" >&2
    failed+=("$id")
  fi
done < <(fuzz_target_lines)
targets=$(fuzz_target_lines | wc -l)
if [ $((replayed + ${#failed[@]})) -ne "$targets" ]; then
  echo "fuzz replay: only $((replayed + ${#failed[@]})) of $targets targets were run" >&2
  exit 1
fi
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz replay failed: ${failed[*]}" >&2
  exit 1
fi
