#!/usr/bin/env bash
# Start-up benchmark under Wine: wall time from starting the process to its first
# visible window, QorviSolvane.exe against bench/minimal_dialog.exe (a bare Win32
# dialog program built with the same toolchain and link options), reported as the
# ratio of the medians; plus the sizes of QorviSolvane.exe and of the setup program.
#
#   bench/run.sh <build-dir> [runs]        runs per program, default 7 (or RUNS=N)
#
# Uses the build's Wine bench (tools/wine-bench.sh); starts it if it is not up and then
# stops it again at the end. Report only: the exit status says whether the measurement
# worked, not whether the targets were met.
set -uo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: bench/run.sh <build-dir> [runs]" >&2; exit 2; }
build=$(cd "$1" && pwd) || exit 2
runs=${2:-${RUNS:-7}}
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "runs must be a positive number: $runs" >&2; exit 2; }

launcher=$build/QorviSolvane.exe
baseline=$build/bench/minimal_dialog.exe
for f in "$launcher" "$baseline"; do
    [ -f "$f" ] || {
        echo "missing $f; build it with: cmake --build $1 --target QorviSolvane bench_minimal_dialog" >&2
        exit 2
    }
done

# Targets.
max_ratio=1.3
max_size=2000000       # bytes (2 MB)
max_setup_size=1500000 # bytes (1.5 MB): the setup program, launcher and uninstaller inside
deadline_s=30           # a start that shows nothing by then counts as a failed measurement

bench_started=0
if ! { [ -s "$build/xvfb.pid" ] && kill -0 "$(cat "$build/xvfb.pid")" 2>/dev/null; }; then
    bash "$repo/tools/wine-bench.sh" up "$build" || { echo "could not start the Wine bench" >&2; exit 1; }
    bench_started=1
fi
eval "$(bash "$repo/tools/wine-bench.sh" env "$build")"

current_pid=
cleanup() {
    if [ -n "$current_pid" ] && kill -0 "$current_pid" 2>/dev/null; then
        kill "$current_pid" 2>/dev/null
        wait "$current_pid" 2>/dev/null
    fi
    [ $bench_started = 1 ] && bash "$repo/tools/wine-bench.sh" down "$build"
    return 0
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# start_to_window <exe>: sets elapsed_ms to the milliseconds (one decimal) from starting the process
# to the first visible X window of that process, then closes the window (WM_DELETE_WINDOW,
# which Wine turns into WM_CLOSE) and waits for the process to end.
start_to_window() {
    local exe=$1 t0 t1 id deadline
    t0=$(date +%s%N)
    wine "$exe" >/dev/null 2>&1 &
    current_pid=$!
    deadline=$((t0 + deadline_s * 1000000000))
    # Each probe costs a few milliseconds; that is the resolution of the measurement.
    until id=$(xdotool search --onlyvisible --pid "$current_pid" 2>/dev/null); do
        if [ "$(date +%s%N)" -gt "$deadline" ] || ! kill -0 "$current_pid" 2>/dev/null; then
            echo "no visible window of $(basename "$exe") within ${deadline_s} s" >&2
            return 1
        fi
        sleep 0.002
    done
    t1=$(date +%s%N)
    # The launcher's first mapped window may be its page window; closing the titled
    # (main) window ends either program.
    local main=
    for _ in $(seq 100); do
        main=$(xdotool search --onlyvisible --pid "$current_pid" --name '^(QorviSolvane|MinimalDialog)$' 2>/dev/null | head -1)
        [ -n "$main" ] && break
        sleep 0.02
    done
    python3 "$repo/tests/e2e/xclose.py" "${main:-$(head -1 <<<"$id")}"
    for _ in $(seq 100); do kill -0 "$current_pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$current_pid" 2>/dev/null; then
        echo "$(basename "$exe") did not end after the close request; killed" >&2
        kill "$current_pid"
    fi
    wait "$current_pid" 2>/dev/null
    current_pid=
    elapsed_ms=$(awk -v ns=$((t1 - t0)) 'BEGIN { printf "%.1f", ns / 1e6 }')
}

median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "Start-up benchmark, $runs runs per program (after one unmeasured warm-up run each)"
echo "  machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg); $(wine --version 2>/dev/null)"

start_to_window "$baseline" || exit 1
start_to_window "$launcher" || exit 1

base_times=() launcher_times=()
for i in $(seq "$runs"); do
    # Interleaved, so that a change in the machine's load touches both alike.
    start_to_window "$baseline" || exit 1
    base_times+=("$elapsed_ms")
    start_to_window "$launcher" || exit 1
    launcher_times+=("$elapsed_ms")
    printf '  run %d: minimal_dialog %s ms, QorviSolvane %s ms\n' "$i" "${base_times[-1]}" "${launcher_times[-1]}"
done

base_median=$(echo "${base_times[*]}" | median)
launcher_median=$(echo "${launcher_times[*]}" | median)
ratio=$(awk -v a="$launcher_median" -v b="$base_median" 'BEGIN { printf "%.2f", a / b }')
ratio_ok=$(awk -v r="$ratio" -v m="$max_ratio" 'BEGIN { print (r <= m) ? "met" : "NOT met" }')
size=$(stat -c %s "$launcher")
base_size=$(stat -c %s "$baseline")
size_ok=$([ "$size" -lt "$max_size" ] && echo met || echo "NOT met")

echo
echo "Process start to first visible window (median of $runs):"
printf '  minimal_dialog.exe  %8s ms\n' "$base_median"
printf '  QorviSolvane.exe    %8s ms\n' "$launcher_median"
printf '  ratio               %8s    (target <= %s: %s)\n' "$ratio" "$max_ratio" "$ratio_ok"
echo "Executable size:"
printf '  QorviSolvane.exe    %8d bytes (%s MiB; target < 2 MB: %s)\n' "$size" \
    "$(awk -v s="$size" 'BEGIN { printf "%.2f", s / 1048576 }')" "$size_ok"
printf '  minimal_dialog.exe  %8d bytes\n' "$base_size"
setup=$(ls -t "$build"/QorviSolvane-*-setup.exe 2>/dev/null | head -1)
if [ -n "$setup" ]; then
    setup_size=$(stat -c %s "$setup")
    printf '  %s %8d bytes (%s MiB; target < 1.5 MB: %s)\n' "$(basename "$setup")" "$setup_size" \
        "$(awk -v s="$setup_size" 'BEGIN { printf "%.2f", s / 1048576 }')" \
        "$([ "$setup_size" -lt "$max_setup_size" ] && echo met || echo "NOT met")"
else
    echo "  setup program: not built (cmake --build $1 --target setup)"
fi
