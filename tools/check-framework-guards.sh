#!/bin/sh
# After an upgrade of the framework: builds without each framework guard in turn
# (cmake/FrameworkGuardSwitches.cmake lists them) and runs the tests that show the fault it
# answers. "fails without it": the fault is still in the framework, and the guard stays.
# "passes without it": the fault may be gone; look again (Source/FrameworkGuards/README.md).
#
#   sh tools/check-framework-guards.sh [guard...]   (every guard when none is named)
#
# Builds in build-guards/ (or $TANDREL_BUILD_DIR) with $TANDREL_JOBS jobs (tools/build-jobs.sh);
# each test program runs for as long as its guard allows (10 minutes unless it says otherwise).
# The build folder is left configured with every guard in. Each guard's build and test output:
# <build folder>/guard-logs/<guard>.log.
set -eu
cd "$(dirname "$0")/.."
. tools/build-jobs.sh
BUILD_DIR="${TANDREL_BUILD_DIR:-build-guards}"
list="$BUILD_DIR/framework-guards.txt"
table="$BUILD_DIR/framework-guards-table.txt"
tab=$(printf '\t')

configure() {
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release "-DTANDREL_WITHOUT_GUARD=$1" >/dev/null
}

configure ""
trap 'configure ""' EXIT

known=$(cut -f1 "$list" | awk '!seen[$0]++')
guards="${*:-$known}"
for guard in $guards; do
  if ! printf '%s\n' "$known" | grep -qx "$guard"; then
    printf "%s\n" "No framework guard is named $guard; the guards are:" "$known" >&2
    exit 2
  fi
done

mkdir -p "$BUILD_DIR/guard-logs"
row() { printf '%-20s | %-70s | %s\n' "$1" "$2" "$3" | tee -a "$table"; }
: > "$table"
row "guard" "tests" "without the guard"

for guard in $guards; do
  log="$BUILD_DIR/guard-logs/$guard.log"
  lines=$(grep "^$guard$tab" "$list")
  programs=$(printf '%s\n' "$lines" | cut -f2 | sort -u)
  tests=$(printf '%s\n' "$lines" | awk -F"$tab" '{ printf "%s%s %s", (NR > 1 ? "; " : ""), $2, $3 }')

  configure "$guard" > "$log" 2>&1
  targets=""
  for program in $programs; do targets="$targets --target $program"; done
  # shellcheck disable=SC2086 # one word per target
  if ! cmake --build "$BUILD_DIR" --parallel "$TANDREL_JOBS" $targets >> "$log" 2>&1; then
    row "$guard" "$tests" "does not build without it (see $log)"
    continue
  fi

  failed=0
  timedOut=""
  while IFS="$tab" read -r _ program filter seconds environment; do
    echo "== $environment $program --gtest_filter=$filter" >> "$log"
    status=0
    # shellcheck disable=SC2086 # one word per variable
    timeout -k 10 "$seconds" xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
      env $environment "$BUILD_DIR/tests/$program" "--gtest_filter=$filter" >> "$log" 2>&1 || status=$?
    echo "== exit status $status" >> "$log"
    [ "$status" -eq 0 ] || failed=1
    [ "$status" -ne 124 ] || timedOut=" (its tests outlived their time)"
  done <<EOF
$lines
EOF
  # A filter that matches nothing, or tests that all skip, show nothing either way.
  ran=$(grep -c '^\[ RUN      \]' "$log" || true)
  passed=$(grep -c '^\[       OK \]' "$log" || true)
  if [ "$ran" -eq 0 ]; then
    row "$guard" "$tests" "no test ran: the filter matches nothing"
  elif [ "$failed" -eq 1 ]; then
    row "$guard" "$tests" "fails without it$timedOut"
  elif [ "$passed" -eq 0 ]; then
    row "$guard" "$tests" "skipped (see $log)"
  else
    row "$guard" "$tests" "passes without it"
  fi
done
