#!/usr/bin/env bash
# Start-up benchmark under Wine: wall time from starting the process to its titled window
# on the screen (for the launcher the login face, what the player sees), QorviSolvane.exe
# against bench/minimal_dialog.exe (a bare Win32 dialog program built with the same
# toolchain and link options) and against bench/floor_face.exe (the floor: a bare program
# that shows the same face as a per-pixel-alpha window from premultiplied pixels it
# carries), reported as the ratios of the medians; also the time to the first mapped window
# of each, and the sizes of QorviSolvane.exe and of the setup program.
#
#   bench/run.sh <build-dir> [runs]        runs per program, default 7 (or RUNS=N)
#   PROFILE=1 bench/run.sh <build-dir> [runs]
#                                          and the launcher's start-up steps (median ms since
#                                          its process was created, QORVI_STEP_PROFILE)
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
floor=$build/bench/floor_face.exe
for f in "$launcher" "$baseline" "$floor"; do
    [ -f "$f" ] || {
        echo "missing $f; build it with: cmake --build $1 --target QorviSolvane bench_minimal_dialog bench_floor_face" >&2
        exit 2
    }
done

# Targets.
max_ratio=1.3          # the face against the bare dialog
max_floor_ratio=1.10   # the face against the floor
max_size=1500000       # bytes (1.5 MB)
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
    rm -rf "$profile_dir"
    return 0
}
trap cleanup EXIT
trap 'exit 130' INT TERM

titles='^(QorviSolvane|MinimalDialog|FloorFace)$'
profile=${PROFILE:-0}
profile_dir=$(mktemp -d)
# start_to_window <exe>: sets first_ms and elapsed_ms to the milliseconds (one decimal) from
# starting the process to its first visible X window and to its visible titled window, then
# closes the window (WM_DELETE_WINDOW, which Wine turns into WM_CLOSE) and waits for the
# process to end.
start_to_window() {
    local exe=$1 t0 t1= tf= id deadline
    local profile_file=$profile_dir/$(basename "$exe").$RANDOM.txt
    local output=$profile_dir/wine-output.txt # kept for the message of a failed start
    t0=$(date +%s%N)
    if [ "$profile" = 1 ]; then
        QORVI_STEP_PROFILE="Z:${profile_file//\//\\}" wine "$exe" >"$output" 2>&1 &
    else
        wine "$exe" >"$output" 2>&1 &
    fi
    current_pid=$!
    deadline=$((t0 + deadline_s * 1000000000))
    # Each probe (one xdotool run) costs a few milliseconds; that is the resolution of the
    # measurement. First any visible window of the process, then its titled window.
    while :; do
        if [ -z "$tf" ]; then
            xdotool search --onlyvisible --pid "$current_pid" >/dev/null 2>&1 && tf=$(date +%s%N)
        fi
        if [ -n "$tf" ] && xdotool search --onlyvisible --pid "$current_pid" \
            --name "$titles" >/dev/null 2>&1; then
            t1=$(date +%s%N)
            break
        fi
        if [ "$(date +%s%N)" -gt "$deadline" ] || ! kill -0 "$current_pid" 2>/dev/null; then
            local how="still running"
            if ! kill -0 "$current_pid" 2>/dev/null; then
                wait "$current_pid" 2>/dev/null
                how="ended with exit code $?"
            fi
            echo "no visible titled window of $(basename "$exe") within ${deadline_s} s ($how); its output:" >&2
            tail -n 20 "$output" >&2
            return 1
        fi
        sleep 0.002
    done
    id=$(xdotool search --onlyvisible --pid "$current_pid" --name "$titles" 2>/dev/null | head -1)
    python3 "$repo/tests/e2e/xclose.py" "$id"
    for _ in $(seq 100); do kill -0 "$current_pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$current_pid" 2>/dev/null; then
        echo "$(basename "$exe") did not end after the close request; killed" >&2
        kill "$current_pid"
    fi
    wait "$current_pid" 2>/dev/null
    current_pid=
    elapsed_ms=$(awk -v ns=$((t1 - t0)) 'BEGIN { printf "%.1f", ns / 1e6 }')
    first_ms=$(awk -v ns=$((tf - t0)) 'BEGIN { printf "%.1f", ns / 1e6 }')
}

median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "Start-up benchmark, $runs runs per program (after one unmeasured warm-up run each)"
echo "  machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg); $(wine --version 2>/dev/null)"
echo "  uptime at the start: $(uptime)"

start_to_window "$baseline" || exit 1
start_to_window "$floor" || exit 1
start_to_window "$launcher" || exit 1
rm -f "$profile_dir"/*

base_times=() launcher_times=() base_first=() launcher_first=() floor_times=()
for i in $(seq "$runs"); do
    # Interleaved, so that a change in the machine's load touches all three alike.
    start_to_window "$baseline" || exit 1
    base_times+=("$elapsed_ms") base_first+=("$first_ms")
    start_to_window "$floor" || exit 1
    floor_times+=("$elapsed_ms")
    start_to_window "$launcher" || exit 1
    launcher_times+=("$elapsed_ms") launcher_first+=("$first_ms")
    printf '  run %d: minimal_dialog %s ms, floor_face %s ms, QorviSolvane %s ms (first mapped window %s ms)\n' \
        "$i" "${base_times[-1]}" "${floor_times[-1]}" "${launcher_times[-1]}" "${launcher_first[-1]}"
done

base_median=$(echo "${base_times[*]}" | median)
launcher_median=$(echo "${launcher_times[*]}" | median)
base_first_median=$(echo "${base_first[*]}" | median)
launcher_first_median=$(echo "${launcher_first[*]}" | median)
first_ratio=$(awk -v a="$launcher_first_median" -v b="$base_first_median" 'BEGIN { printf "%.2f", a / b }')
ratio=$(awk -v a="$launcher_median" -v b="$base_median" 'BEGIN { printf "%.2f", a / b }')
ratio_ok=$(awk -v r="$ratio" -v m="$max_ratio" 'BEGIN { print (r <= m) ? "met" : "NOT met" }')
floor_median=$(echo "${floor_times[*]}" | median)
floor_ratio=$(awk -v a="$launcher_median" -v b="$floor_median" 'BEGIN { printf "%.2f", a / b }')
floor_ok=$(awk -v r="$floor_ratio" -v m="$max_floor_ratio" 'BEGIN { print (r <= m) ? "met" : "NOT met" }')
floor_base_ratio=$(awk -v a="$floor_median" -v b="$base_median" 'BEGIN { printf "%.2f", a / b }')
size=$(stat -c %s "$launcher")
base_size=$(stat -c %s "$baseline")
size_ok=$([ "$size" -lt "$max_size" ] && echo met || echo "NOT met")

echo
echo "Process start to the titled window on the screen, the launcher's face (median of $runs):"
printf '  minimal_dialog.exe  %8s ms\n' "$base_median"
printf '  floor_face.exe      %8s ms\n' "$floor_median"
printf '  QorviSolvane.exe    %8s ms\n' "$launcher_median"
printf '  face / floor        %8s    (target <= %s: %s)\n' "$floor_ratio" "$max_floor_ratio" "$floor_ok"
printf '  face / bare dialog  %8s    (target <= %s: %s)\n' "$ratio" "$max_ratio" "$ratio_ok"
printf '  floor / bare dialog %8s    (reference)\n' "$floor_base_ratio"
echo "Process start to the first mapped window of the process (median of $runs):"
printf '  minimal_dialog.exe  %8s ms\n' "$base_first_median"
printf '  QorviSolvane.exe    %8s ms\n' "$launcher_first_median"
printf '  ratio               %8s\n' "$first_ratio"
if [ "$profile" = 1 ]; then
    echo "QorviSolvane.exe start-up steps (median of $runs; ms since its process was created,"
    echo "which is after the wine loader has started, so below the times above):"
    cat "$profile_dir"/QorviSolvane.exe.*.txt 2>/dev/null | tr -d '\r' | awk -F'\t' '
        $0 == "--" { next }
        !($1 in n) { order[++steps] = $1 }
        { n[$1]++; v[$1, n[$1]] = $2 }
        END {
            for (s = 1; s <= steps; s++) {
                k = order[s]; c = n[k]
                for (i = 1; i <= c; i++) a[i] = v[k, i]
                for (i = 2; i <= c; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
                m = (c % 2) ? a[(c + 1) / 2] : (a[c / 2] + a[c / 2 + 1]) / 2
                printf "  %-40s %8.1f\n", k, m
            }
        }'
fi
echo "  uptime at the end: $(uptime)"
echo "Executable size:"
printf '  QorviSolvane.exe    %8d bytes (%s MiB; target < 1.5 MB: %s)\n' "$size" \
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
