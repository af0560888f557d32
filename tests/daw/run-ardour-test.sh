#!/usr/bin/env bash
# Tandrel in a real DAW: Ardour 7, headless (ardour7-lua, Dummy backend).
#
#   tests/daw/run-ardour-test.sh lv2|vst3 [export|capture]
#
# One run creates a session with Tandrel on a track and another track in its sidechain,
# writes the master bus to a file and saves the session; a second Ardour process loads the
# saved session and writes the master bus again. Both processes must exit 0 and both files
# must equal (main + sidechain) * gain.
#
# "export" (the default) uses Ardour's export. "capture" records the master bus on a track
# while the transport rolls in real time instead: slower, but clear of Ardour 7.3's export
# code, which corrupts its own heap in a share of headless runs, with or without a plug-in
# (tests/daw/README.md).
#
# Environment:
#   TANDREL_LV2_BUNDLE   the Tandrel.lv2 folder to test   (default: the one in build/)
#   TANDREL_VST3_BUNDLE  the Tandrel.vst3 folder to test  (default: the one in build/)
#   TANDREL_DAW_TIMEOUT  seconds allowed to each Ardour process (default 120)
#   TANDREL_DAW_KEEP=1   keep the work folder (session, exports, logs) and print where it is
#   TANDREL_DAW_LAUNCHER command put before Ardour's Lua interpreter, e.g.
#                        "gdb -batch -ex run -ex bt --args"; the interpreter is then called as
#                        /usr/lib/ardour7/luasession with the environment ardour7-lua would set
#
# Exit status: 0 pass, 1 fail, 77 skipped (Ardour or the bundle missing).

set -u -o pipefail

format=${1:-}
how=${2:-export}
case "$format/$how" in
    lv2/export | lv2/capture | vst3/export | vst3/capture) ;;
    *) echo "usage: $0 lv2|vst3 [export|capture]" >&2; exit 2 ;;
esac
test_name="ardour-sidechain $format $how"

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
limit=${TANDREL_DAW_TIMEOUT:-120}
lv2_uri="https://quillfen-audio.com/plugins/tandrel"   # cmake/Identity.cmake, TANDREL_LV2_URI

# The signal: 12 bounce blocks of 8192 samples at 48 kHz, two different noise sequences,
# and a gain of -6 dB (0.35 of the -20..+20 dB range).
length=98304
gain_value=0.35
main_seed=1 main_amplitude=0.5
side_seed=2 side_amplitude=0.25

if [[ $format == lv2 ]]; then
    bundle=${TANDREL_LV2_BUNDLE:-$here/../../build/Tandrel_artefacts/Release/LV2/Tandrel.lv2}
else
    bundle=${TANDREL_VST3_BUNDLE:-$here/../../build/Tandrel_artefacts/Release/VST3/Tandrel.vst3}
fi

for tool in ardour7-lua timeout python3; do
    if ! command -v "$tool" > /dev/null; then
        echo "SKIP $test_name: $tool not installed (Debian package ardour, coreutils, python3)"
        exit 77
    fi
done
if [[ ! -d $bundle ]]; then
    echo "SKIP $test_name: no bundle at $bundle"
    exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tandrel-ardour-$format-$how.XXXXXX")

# Ardour processes started here are found by the work folder in their command line: it is
# unique to this run, so nothing else matches.
leftovers() {
    pgrep -f -- "$work/" || true
}

cleanup() {
    local rc=$? pids
    pids=$(leftovers)
    if [[ -n $pids ]]; then
        echo "FAIL $test_name: processes left behind: $pids"
        # shellcheck disable=SC2086
        kill -KILL $pids 2> /dev/null || true
        rc=1
    fi
    if [[ ${TANDREL_DAW_KEEP:-0} == 1 ]]; then
        echo "work folder kept: $work"
    else
        rm -rf "$work"
    fi
    exit "$rc"
}
trap cleanup EXIT
# A runner that stops the test (ctest's timeout, Ctrl-C) stops the running step too, which
# timeout passes on to Ardour, and still gets the clean-up.
step_pid=""
stop() {
    if [[ -n $step_pid ]]; then
        kill -TERM "$step_pid" 2> /dev/null
        wait "$step_pid"
    fi
    exit "$1"
}
trap 'stop 143' TERM
trap 'stop 130' INT

# Nothing of the user's Ardour or plug-in settings is read or written: Ardour keeps its
# configuration, plug-in cache and Lua history under these.
export HOME="$work/home"
export XDG_CONFIG_HOME="$work/config"
export XDG_CACHE_HOME="$work/cache"
export XDG_DATA_HOME="$work/data"
# Each Tandrel instance calls its vendor's server: a closed port here, so nothing leaves
# the machine and no answer can change the run.
export TANDREL_VENDOR_URL=${TANDREL_VENDOR_URL:-http://127.0.0.1:1}
mkdir -p "$HOME" "$XDG_CONFIG_HOME/ardour7/scripts" "$XDG_CONFIG_HOME/ardour7/export" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" \
         "$work/lv2" "$work/vst3" "$work/exports" "$work/logs"
cp "$here/tandrel-test-signal.lua" "$XDG_CONFIG_HOME/ardour7/scripts/"
cp "$here/export/tandrel-test-float.preset" "$XDG_CONFIG_HOME/ardour7/export/"

# A copy of the bundle, so that a rebuild during the run changes nothing, and search paths
# that hold only this copy.
if [[ $format == lv2 ]]; then
    cp -a "$bundle" "$work/lv2/Tandrel.lv2"
else
    cp -a "$bundle" "$work/vst3/Tandrel.vst3"
fi
export LV2_PATH="$work/lv2"
export VST3_PATH="$work/vst3"

# What ardour7-lua sets before it starts the interpreter; needed when a launcher runs the
# interpreter directly.
export LD_LIBRARY_PATH=/usr/lib/ardour7${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
export ARDOUR_DATA_PATH=/usr/share/ardour7
export ARDOUR_CONFIG_PATH=/etc/ardour7
export ARDOUR_DLL_PATH=/usr/lib/ardour7
export VAMP_PATH=/usr/lib/ardour7/vamp

status=0
fail() {
    echo "FAIL $test_name: $*"
    status=1
}

# Runs one bounded step; its output goes to logs/NAME.out and logs/NAME.err. Prints the
# exit status and time, and names a signal if the process died of one.
run_step() {
    local step=$1
    shift
    local started ended rc seconds outcome pids
    started=$(date +%s.%N)
    # In the background, so that a signal to this script is handled while the step runs.
    timeout -k 10 "$limit" "$@" > "$work/logs/$step.out" 2> "$work/logs/$step.err" < /dev/null &
    step_pid=$!
    wait "$step_pid"
    rc=$?
    step_pid=""
    ended=$(date +%s.%N)
    seconds=$(python3 -c "print(f'{$ended - $started:.1f}')")
    outcome="exit $rc"
    if ((rc == 124)); then
        outcome="timed out after ${limit}s"
    elif ((rc > 128 && rc < 160)); then
        outcome="killed by signal $((rc - 128)) ($(kill -l $((rc - 128)) 2> /dev/null || echo '?'))"
    fi
    echo "step $step: $outcome, ${seconds}s"
    if ((rc != 0)); then
        fail "$step: $outcome"
        echo "---- $step stdout (last 40 lines)"
        tail -n 40 "$work/logs/$step.out"
        echo "---- $step stderr (last 80 lines)"
        tail -n 80 "$work/logs/$step.err"
        echo "----"
    fi
    pids=$(leftovers)
    if [[ -n $pids ]]; then
        fail "$step left processes behind: $pids"
        # shellcheck disable=SC2086
        kill -KILL $pids 2> /dev/null || true
    fi
    return "$rc"
}

if [[ $format == vst3 ]]; then
    # Ardour only reads VST3 plug-ins from its scan cache when it starts headless; its own
    # scanner writes that cache.
    run_step vst3-scan /usr/lib/ardour7/ardour-vst3-scanner -f "$work/vst3/Tandrel.vst3" || true
fi

if [[ -n ${TANDREL_DAW_LAUNCHER:-} ]]; then
    # shellcheck disable=SC2206
    lua_command=($TANDREL_DAW_LAUNCHER /usr/lib/ardour7/luasession)
else
    lua_command=(ardour7-lua)
fi

session="$work/session"
common=("$session" tandrel-test "$format" "$how" "$work/exports")

if ((status == 0)); then
    run_step create "${lua_command[@]}" "$here/ardour-sidechain.lua" create "${common[@]}" "$format-created" \
        "$length" "$gain_value" "$lv2_uri" "$main_seed" "$main_amplitude" "$side_seed" "$side_amplitude"
fi
if ((status == 0)); then
    run_step reload "${lua_command[@]}" "$here/ardour-sidechain.lua" reload "${common[@]}" "$format-reloaded" \
        "$length" "$gain_value" "$lv2_uri"
fi

# The files to check: the exports, or each take's two mono files joined by "+".
outputs=()
compare_options=()
for run in created reloaded; do
    if [[ $how == export && -f $work/exports/$format-$run.wav ]]; then
        outputs+=("$work/exports/$format-$run.wav")
    elif [[ $how == capture && -f $work/exports/$format-$run.sources ]]; then
        outputs+=("$(paste -sd+ "$work/exports/$format-$run.sources")")
    elif [[ $status == 0 ]]; then
        fail "no output from the $run session"
    fi
done
if [[ $how == capture ]]; then
    # A take starts when the recording does; Ardour's alignment of it is reported, not judged.
    compare_options+=(--allow-offset)
fi

for step in create reload; do
    if [[ -f $work/logs/$step.out ]]; then
        grep -h "^ardour-sidechain:" "$work/logs/$step.out" | sed "s/^ardour-sidechain:/  $step:/"
    fi
done

# Whatever was written is checked, also after a failed step, so that a crash is told apart
# from wrong audio.
if ((${#outputs[@]} > 0)); then
    python3 "$here/compare_exports.py" --length "$length" --gain-value "$gain_value" \
        --main-seed "$main_seed" --main-amplitude "$main_amplitude" \
        --side-seed "$side_seed" --side-amplitude "$side_amplitude" \
        "${compare_options[@]}" --session "$session" "${outputs[@]}" \
        || fail "the output does not match (main + sidechain) * gain"
fi

if ((status == 0)); then
    echo "PASS $test_name"
fi
exit "$status"
