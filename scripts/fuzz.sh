#!/usr/bin/env bash
# Explores with the libFuzzer harnesses: scripts/fuzz.sh SECONDS [TARGET...]
# runs each target of tests/fuzz/targets.txt (all when none are named) for SECONDS,
# starting from its seeds and past crash inputs. The growing corpus is kept in
# build-fuzz/corpus/<target>; inputs that crash, time out or exhaust memory land in
# build-fuzz/artifacts/<target>/ (copy each into tests/fuzz/crashes/<target>/ once fixed).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: $0 SECONDS [TARGET...]" >&2
  exit 2
fi
seconds=$1
shift
source scripts/fuzz_common.sh
fuzz_build

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
# A harness reads nothing from standard input: the target table is read from it here.
while read -r id harness option seeds; do
  if [ $# -gt 0 ] && [[ " $* " != *" $id "* ]]; then continue; fi
  corpus="$fuzz_build_dir/corpus/$id"
  artifacts="$fuzz_build_dir/artifacts/$id"
  mkdir -p "$corpus" "$artifacts"
  while read -r f; do cp -n "$f" "$corpus/" 2>/dev/null || true; done \
    < <(fuzz_files $seeds "tests/fuzz/crashes/$id")
  [ "$option" = "-" ] && option=""
  echo "fuzzing $id for ${seconds}s"
  "$fuzz_build_dir/$harness" $option -max_total_time="$seconds" -timeout=20 \
      -rss_limit_mb=4096 -max_len=65536 -print_final_stats=1 \
      -artifact_prefix="$artifacts/" "$corpus" </dev/null || status=1
done < <(fuzz_target_lines)
exit $status
