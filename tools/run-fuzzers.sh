#!/bin/sh
# Runs the libFuzzer targets side by side, each for FUZZ_SECONDS seconds (default 90), starting
# from its committed corpus in tests/fuzz/corpus/<name>, with the dictionary of its format's tokens from
# tests/fuzz/dictionaries/<name>.dict. New inputs collect in build-asan/fuzz-corpus/<name>.
# With FUZZ_MERGE=1, the inputs that add coverage are then merged (-merge=1) into the committed
# corpus, whose named seeds stay, to be committed after a long run:
#   FUZZ_SECONDS=1800 FUZZ_MERGE=1 sh tools/run-fuzzers.sh
# Builds the AddressSanitizer preset (clang 14) first.
set -eu
cd "$(dirname "$0")/.."
. tools/build-jobs.sh
sh tools/setup.sh clang-14 libclang-rt-14-dev
cmake --preset asan >/dev/null
cmake --build build-asan --parallel "$TANDREL_JOBS" --target FuzzStateRestore FuzzNoticeFeed FuzzBannerPicture
SECONDS_EACH="${FUZZ_SECONDS:-90}"
# The build shares one ASan runtime between programs and plug-in modules; libFuzzer's own
# start-up code would otherwise load before it.
ASAN_RUNTIME=$(clang++-14 -print-file-name=libclang_rt.asan-x86_64.so)
fuzz() {
  LD_PRELOAD="$ASAN_RUNTIME" ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 "$@"
}
# The three run side by side, sharing the machine's cores: on two cores, 90 seconds each give
# every target as much processor time as 60 seconds alone, in half the time of one after another.
# Each takes inputs up to the largest the plug-in reads: a saved state's 64 KiB of text with its
# header, the feed's 1 MiB; pictures up to 1 MiB (their decoding bounds are met well below).
TARGETS="state:FuzzStateRestore:65545 feed:FuzzNoticeFeed:1048576 picture:FuzzBannerPicture:1048576"
runs=""
for entry in $TARGETS; do
  name="${entry%%:*}"; rest="${entry#*:}"; target="${rest%%:*}"; max_len="${rest#*:}"
  pair="$name:$target"
  mkdir -p "build-asan/fuzz-corpus/$name"
  fuzz "build-asan/tests/fuzz/$target" -max_total_time="$SECONDS_EACH" -print_final_stats=1 -timeout=10 -max_len="$max_len" \
       -dict="tests/fuzz/dictionaries/$name.dict" -artifact_prefix="build-asan/fuzz-$name-" \
       "build-asan/fuzz-corpus/$name" "tests/fuzz/corpus/$name" > "build-asan/fuzz-$name.log" 2>&1 &
  runs="$runs $pair:$!"
done
status=0
for run in $runs; do
  name="${run%%:*}"; rest="${run#*:}"; target="${rest%%:*}"; pid="${rest#*:}"
  log="build-asan/fuzz-$name.log"
  if wait "$pid"; then
    echo "$target: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') executions in ${SECONDS_EACH} s, no finding"
  else
    echo "$target: FAILED, see $log"; tail -n 30 "$log"; status=1
    continue
  fi
  if [ "${FUZZ_MERGE:-0}" = 1 ]; then
    # Only inputs that add coverage join; the named seeds stay as they are.
    before=$(ls "tests/fuzz/corpus/$name" | wc -l)
    fuzz "build-asan/tests/fuzz/$target" -merge=1 "tests/fuzz/corpus/$name" "build-asan/fuzz-corpus/$name" \
      > "build-asan/fuzz-$name-merge.log" 2>&1
    echo "$target: $(( $(ls "tests/fuzz/corpus/$name" | wc -l) - before )) inputs merged into tests/fuzz/corpus/$name"
  fi
done
exit $status
