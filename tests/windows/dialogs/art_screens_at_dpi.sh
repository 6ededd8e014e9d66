#!/usr/bin/env bash
# art_screens_at_dpi.sh <art_screens.exe> <build-dir>: the texts the launcher draws on its own
# art (both confirmation questions, the cleaner's line on the veil) must look the same on the
# screen at 96, 144 and 192 DPI. Runs the probe on its own copy of the build's Wine prefix,
# whose display scaling (LogPixels) it sets for each run, on the build's X display, and
# compares each screen with the one at 96 DPI. The build's own prefix is never changed.
set -uo pipefail

probe=${1:?usage: $0 <art_screens.exe> <build-dir>}
build=${2:?usage: $0 <art_screens.exe> <build-dir>}
repo=$(cd "$(dirname "$0")/../../.." && pwd)
name=$(basename "$0" .sh)
fail() {
    printf '[%s] FAIL: %s\n' "$name" "$*" >&2
    exit 1
}

env=$(bash "$repo/tools/wine-bench.sh" env "$build") || fail "wine-bench.sh env failed"
eval "$env"
[ -n "${DISPLAY:-}" ] || fail "the Wine bench of $build is not up (tools/wine-bench.sh up $build)"
shared=$WINEPREFIX
work=$(mktemp -d)
export WINEPREFIX=$work/prefix
cleanup() {
    wineserver -k 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A prefix of our own: a second wineserver, started by the first program run in it.
cp -a "$shared" "$WINEPREFIX" || fail "could not copy the prefix $shared"

set_dpi() {
    local key
    for key in 'HKCU\Control Panel\Desktop' 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
        wine reg add "$key" /v LogPixels /t REG_DWORD /d "$1" /f >>"$work/wine.log" 2>&1 ||
            fail "could not set LogPixels to $1 (see $work/wine.log)"
    done
}

for dpi in 96 144 192; do
    mkdir -p "$work/$dpi"
    set_dpi "$dpi"
    out=$(winepath -w "$work/$dpi" 2>/dev/null)
    # Output to a file: Wine's background services inherit it and would hold a pipe open.
    timeout 90 wine "$probe" "$out" >>"$work/wine.log" 2>&1 || fail "the probe failed at $dpi DPI:
$(tail -20 "$work/wine.log")"
done

python3 - "$work" "${ART_SCREENS_KEEP:-}" <<'PY'
import shutil, sys

work, keep = sys.argv[1], sys.argv[2]

def read_ppm(path):
    with open(path, 'rb') as f:
        data = f.read()
    parts = data.split(b'\n', 3)
    width, height = map(int, parts[1].split())
    return width, height, parts[3]

# A pixel counts as different when a channel differs by more than anti-aliasing noise.
NOISE = 48
failed = False
print(f"{'screen':<16}{'DPI':>5}{'size':>10}{'text px':>9}{'differ':>8}  result")
for screen in ('confirm_exit', 'confirm_server', 'cleaner_text'):
    w0, h0, base = read_ppm(f"{work}/96/{screen}.ppm")
    # Light pixels (the texts are white or cyan on dark art): the screen shows text at all.
    text = sum(1 for i in range(0, len(base), 3) if max(base[i:i + 3]) > 150)
    print(f"{screen:<16}{96:>5}{f'{w0}x{h0}':>10}{text:>9}{'-':>8}  {'ok' if text > 50 else 'FAIL: no text'}")
    failed |= text <= 50
    for dpi in (144, 192):
        w, h, img = read_ppm(f"{work}/{dpi}/{screen}.ppm")
        if (w, h) != (w0, h0):
            print(f"{screen:<16}{dpi:>5}{f'{w}x{h}':>10}{'':>9}{'':>8}  FAIL: size differs")
            failed = True
            continue
        differ = sum(1 for i in range(0, len(img), 3)
                     if max(abs(img[i + c] - base[i + c]) for c in range(3)) > NOISE)
        bad = differ > max(3, text // 50)
        failed |= bad
        print(f"{screen:<16}{dpi:>5}{f'{w}x{h}':>10}{'':>9}{differ:>8}  {'FAIL: differs from 96 DPI' if bad else 'ok'}")
if keep:
    for dpi in (96, 144, 192):
        shutil.copytree(f"{work}/{dpi}", f"{keep}/{dpi}", dirs_exist_ok=True)
sys.exit(1 if failed else 0)
PY
