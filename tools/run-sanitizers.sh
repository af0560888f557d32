#!/bin/sh
# The whole test suite under AddressSanitizer with UBSan (clang 14), then the concurrency
# tests under ThreadSanitizer. Leak reports are off: the GUI toolkits keep their caches to
# the end of the process.
set -eu
cd "$(dirname "$0")/.."
. tools/stage.sh
. tools/build-jobs.sh
sh tools/setup.sh clang-14 libclang-rt-14-dev

asan_build() {
  cmake --preset asan >/dev/null
  cmake --build build-asan --parallel "$TANDREL_JOBS"
}
stage "ASan build" asan_build
# Ardour, jalv, ffmpeg, lv2file, ecasound and Qtractor's scanner load the plug-in into their
# own, uninstrumented processes: those tests are the normal build's (and so is the LV2
# scanner's, beside them).
NOT_INSTRUMENTED='^ArdourSidechain\.|^DesktopScaleHosts\.Jalv|^Lv2/HostPrograms\.|^Lv2HostProgram\.|^QtractorScanner\.'

asan_tests() {
  (cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
     xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure --timeout 900 --parallel "${TANDREL_TEST_JOBS:-2}" \
     -E "$NOT_INSTRUMENTED")
}
stage "ASan tests" asan_tests

tsan_build_and_run() {
  cmake --preset tsan >/dev/null
  cmake --build build-tsan --parallel "$TANDREL_JOBS" --target tandrel_tests
  (cd build-tsan && \
   TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/../tests/sanitizers/tsan-suppressions.txt" \
   xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure --timeout 900 --parallel "${TANDREL_TEST_JOBS:-2}" \
     -R '^(ConcurrencyStress|InstanceBackgroundTasks|NameLookups|WebTransfer|NoticeFeedJobs|VendorFaultTable/NoticeFeedFaults|EditorBehaviour)' -E "$NOT_INSTRUMENTED")
}
stage "TSan build and tests" tsan_build_and_run
