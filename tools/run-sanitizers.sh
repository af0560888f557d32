#!/bin/sh
# The whole test suite under AddressSanitizer with UBSan (clang 14), then the concurrency
# tests under ThreadSanitizer. Leak reports are off: the GUI toolkits keep their caches to
# the end of the process.
set -eu
cd "$(dirname "$0")/.."
. tools/stage.sh
sh tools/setup.sh clang-14 libclang-rt-14-dev

asan_build() {
  cmake --preset asan >/dev/null
  cmake --build build-asan --parallel "${TANDREL_JOBS:-2}"
}
stage "ASan build" asan_build
# The tests that open the notice page are left to the normal build. On Linux the framework
# shows the page in a fork of the test process, without exec: a fork of an instrumented
# process can inherit the sanitizer's allocator lock held by another thread and wait on it for
# ever (seen: the page process stuck in the allocator, the test in WebBrowserComponent's
# init). And when the slower instrumented page process dies part-way through a message, the
# framework's browser thread waits for the rest of it for ever.
# Ardour loads the plug-in into its own, uninstrumented process: that test is the normal
# build's too.
WEB_PAGE_TESTS='^ArdourSidechain\.|^WebDialog\.|^LastInstance\.LeavesNoThreadWindowOrChildProcessOnceDeletedWithItsNoticeDialogOpen$|NoticeFeedJobs\.AClickedBannerReportsEventElevenAndNoLaterEditorAsksAgain|EditorBehaviour\.BannerStripGoesFromAbsentToArrivedToShownAndBack'

asan_tests() {
  (cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
     xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure --timeout 900 --parallel "${TANDREL_TEST_JOBS:-2}" \
     -E "$WEB_PAGE_TESTS")
}
stage "ASan tests" asan_tests

tsan_build_and_run() {
  cmake --preset tsan >/dev/null
  cmake --build build-tsan --parallel "${TANDREL_JOBS:-2}" --target tandrel_tests
  (cd build-tsan && \
   TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/../tests/sanitizers/tsan-suppressions.txt" \
   xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure --timeout 900 --parallel "${TANDREL_TEST_JOBS:-2}" \
     -R '^(ConcurrencyStress|BackgroundTasks|WebTransfer|NoticeFeedJobs|VendorFaultTable/NoticeFeedFaults|EditorBehaviour)' -E "$WEB_PAGE_TESTS")
}
stage "TSan build and tests" tsan_build_and_run
