#!/usr/bin/env bash
# The setup program in this build's Wine prefix, as an operator's script runs it:
#   1. silent install: the executable, the uninstaller, the Start-menu and desktop shortcuts
#      and the installed-programs entry exist, and nothing else was added;
#   2. the installed launcher starts and shows its login window; while it runs, setup
#      (exit code 2) and the uninstaller leave everything as it is;
#   3. a second silent install (upgrade) leaves exactly the same files and entry; one with
#      /NODESKTOP only takes the desktop shortcut away; one into another folder (/D=) moves
#      the copy: one folder, one entry, one set of shortcuts;
#   4. the entry's quiet uninstall command leaves Program Files, the Start menus, the
#      desktops and the Uninstall key as they were before.
# Called as: bash setup_round_trip.sh <QorviSolvane.exe> <build-dir> <setup.exe> <run_in_job.exe>
source "$(dirname "$0")/../e2e/lib.sh"
SETUP=${3:?usage: $0 <QorviSolvane.exe> <build-dir> <setup.exe> <run_in_job.exe>}
RUN_IN_JOB=${4:?usage: $0 <QorviSolvane.exe> <build-dir> <setup.exe> <run_in_job.exe>}
e2e_init "$1" "$2"
HERE=$(cd "$(dirname "$0")" && pwd)
[ -f "$SETUP" ] || fail "no setup program at $SETUP (build it: cmake --build --preset windows --target setup)"
[ -f "$RUN_IN_JOB" ] || fail "no run_in_job helper at $RUN_IN_JOB"

UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
PRODUCT_KEY="$UNINSTALL_KEY\\QorviSolvane"

# The prefix's folders, as Wine names them.
IFS=';' read -r WIN_PROGRAM_FILES WIN_PROGRAM_DATA WIN_PUBLIC WIN_APPDATA WIN_PROFILE WIN_TEMP < <(
    wine cmd /c 'echo %ProgramFiles%;%ProgramData%;%PUBLIC%;%APPDATA%;%USERPROFILE%;%TEMP%' 2>/dev/null | tr -d '\r')
[ -n "$WIN_TEMP" ] || fail "could not read the prefix's folders from Wine"
mapfile -t unix_dirs < <(wine winepath -u "$WIN_PROGRAM_FILES" "$WIN_PROGRAM_DATA\\Microsoft\\Windows\\Start Menu" \
    "$WIN_PUBLIC\\Desktop" "$WIN_APPDATA\\Microsoft\\Windows\\Start Menu" "$WIN_PROFILE\\Desktop" "$WIN_TEMP" \
    2>/dev/null | tr -d '\r')
[ ${#unix_dirs[@]} -eq 6 ] || fail "winepath did not map the prefix's folders"
PROGRAM_FILES=${unix_dirs[0]} COMMON_START_MENU=${unix_dirs[1]} COMMON_DESKTOP=${unix_dirs[2]}
USER_START_MENU=${unix_dirs[3]} USER_DESKTOP=${unix_dirs[4]} TEMP_DIR=${unix_dirs[5]}
INSTALL_DIR="$PROGRAM_FILES/QorviSolvane"
WIN_INSTALL_DIR="$WIN_PROGRAM_FILES\\QorviSolvane"
WIN_INSTALLED_EXE="$WIN_INSTALL_DIR\\QorviSolvane.exe"
# Where the upgrade into another folder goes.
MOVED_DIR="$INSTALL_DIR Moved"
WIN_MOVED_DIR="$WIN_INSTALL_DIR Moved"

# run_job <command line>: runs it under Wine and waits for every process it started;
# sets JOB_STATUS to the exit code of the first.
run_job() {
    wine "$RUN_IN_JOB" "$1" >"$E2E_TMP/job.log" 2>&1
    JOB_STATUS=$?
    [ "$JOB_STATUS" -ne 124 ] || fail "'$1' still runs after 60 s"
}

# reg_value <name>: a value of the product's uninstall entry (empty when absent).
reg_value() {
    wine reg query "$PRODUCT_KEY" /v "$1" 2>/dev/null | tr -d '\r' |
        sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}

# snapshot: the files under the watched folders (path, type, size) and the Uninstall key.
snapshot() {
    local root
    for root in "$PROGRAM_FILES" "$COMMON_START_MENU" "$COMMON_DESKTOP" "$USER_START_MENU" "$USER_DESKTOP"; do
        [ -e "$root" ] && find "$root" -mindepth 1 -printf "$root/%P %y %s\n" | sed 's/ d [0-9]*$/ d/'
    done | sort
    echo "-- registry"
    wine reg query "$UNINSTALL_KEY" /s 2>/dev/null | tr -d '\r' | grep -v '^$'
}

# files_of / registry_of <snapshot>: its two parts. without_product_key: a registry
# part without the product's key.
files_of() { sed '/^-- registry$/,$d' "$1"; }
registry_of() { sed '1,/^-- registry$/d' "$1"; }
without_product_key() {
    KEY="HKEY_LOCAL_MACHINE${PRODUCT_KEY#HKLM}" awk '
        BEGIN { key = ENVIRON["KEY"] }
        /^HKEY_/ { skip = ($0 == key || index($0, key "\\") == 1) }
        !skip'
}

# expect_same <label> <expected file> <actual file>
expect_same() {
    diff "$2" "$3" >"$E2E_TMP/diff" || fail "$1:"$'\n'"$(cat "$E2E_TMP/diff")"
}

# check_link <path>: the shortcut starts the installed executable in its folder, with its icon.
check_link() {
    [ -f "$1" ] || fail "no shortcut $1"
    local info
    info=$(python3 "$HERE/lnk_info.py" "$1") || fail "cannot read shortcut $1"
    local expected="target=$WIN_INSTALLED_EXE
workdir=$WIN_INSTALL_DIR
icon=$WIN_INSTALLED_EXE
icon_index=0"
    [ "$info" = "$expected" ] || fail "shortcut $1 is"$'\n'"$info"$'\n'"expected"$'\n'"$expected"
}

# Version in the executable's version resource (fixed file info), as a.b.c.d.
exe_version() {
    python3 - "$1" <<'EOF'
import struct, sys
data = open(sys.argv[1], "rb").read()
at = data.find(struct.pack("<I", 0xFEEF04BD))
ms, ls = struct.unpack_from("<II", data, at + 8)
print(f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}" if at >= 0 else "none")
EOF
}

uninstall_quietly() {
    local command
    command=$(reg_value QuietUninstallString)
    [ -n "$command" ] || fail "the entry has no QuietUninstallString"
    run_job "$command"
    [ "$JOB_STATUS" -eq 0 ] || fail "'$command' ended with status $JOB_STATUS"
}

# A copy left by an earlier, failed run is removed first; the EXIT trap removes this run's.
leftover() { [ -e "$INSTALL_DIR" ] || [ -e "$MOVED_DIR" ] || wine reg query "$PRODUCT_KEY" >/dev/null 2>&1; }
remove_leftover() {
    local command dir
    command=$(reg_value QuietUninstallString)
    [ -n "$command" ] && wine "$RUN_IN_JOB" "$command" >/dev/null 2>&1
    for dir in "$WIN_INSTALL_DIR" "$WIN_MOVED_DIR"; do
        [ -f "$(wine winepath -u "$dir\\uninstall.exe" 2>/dev/null)" ] &&
            wine "$RUN_IN_JOB" "\"$dir\\uninstall.exe\" /S" >/dev/null 2>&1
    done
}
cleanup() {
    _e2e_cleanup
    leftover && remove_leftover
    # The uninstaller runs from a copy in TEMP that Windows deletes at the next start.
    local dir
    for dir in "$TEMP_DIR"/~nsu*.tmp; do
        [ -e "$dir" ] && ! grep -qxF "$dir" <<<"$TEMP_BEFORE" && rm -rf "$dir"
    done
    return 0
}
TEMP_BEFORE=$(printf '%s\n' "$TEMP_DIR"/~nsu*.tmp)
trap cleanup EXIT
if leftover; then
    log "removing a copy left by an earlier run"
    remove_leftover
    leftover && fail "a copy left by an earlier run could not be removed: $INSTALL_DIR, $MOVED_DIR or $PRODUCT_KEY"
fi

log "setup program $(stat -c %s "$SETUP") bytes, QorviSolvane.exe $(stat -c %s "$EXE") bytes"
version=$(exe_version "$EXE")
project_version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$BUILD_DIR/CMakeCache.txt")
[[ "$version" == "$project_version" || "$version" == "$project_version.0" ]] ||
    fail "the executable's version resource says $version, the project version is $project_version"

snapshot >"$E2E_TMP/before"

# 1. Silent install.
WIN_SETUP=$(wine winepath -w "$SETUP" 2>/dev/null | tr -d '\r')
run_job "$WIN_SETUP /S"
[ "$JOB_STATUS" -eq 0 ] || fail "silent setup ended with status $JOB_STATUS"
cmp -s "$INSTALL_DIR/QorviSolvane.exe" "$EXE" || fail "the installed executable differs from the built one"
[ -f "$INSTALL_DIR/uninstall.exe" ] || fail "no uninstaller in $INSTALL_DIR"
check_link "$COMMON_START_MENU/Programs/QorviSolvane.lnk"
check_link "$COMMON_DESKTOP/QorviSolvane.lnk"
for entry in "DisplayName=QorviSolvane" "DisplayVersion=$version" "Publisher=QorviSolvane" \
    "InstallLocation=$WIN_INSTALL_DIR" "DisplayIcon=$WIN_INSTALLED_EXE,0" \
    "UninstallString=\"$WIN_INSTALL_DIR\\uninstall.exe\"" \
    "QuietUninstallString=\"$WIN_INSTALL_DIR\\uninstall.exe\" /S"; do
    name=${entry%%=*} expected=${entry#*=}
    actual=$(reg_value "$name")
    [ "$actual" = "$expected" ] || fail "installed-programs entry: $name is '$actual', expected '$expected'"
done
log "installed $version: executable, uninstaller, two shortcuts and the entry are there"
log "uninstall.exe $(stat -c %s "$INSTALL_DIR/uninstall.exe") bytes"

# Nothing else appeared in the watched folders, and the only new key is the product's.
snapshot >"$E2E_TMP/installed"
comm -13 <(files_of "$E2E_TMP/before") <(files_of "$E2E_TMP/installed") | sed 's/ [0-9]*$//' >"$E2E_TMP/added"
printf '%s\n' "$INSTALL_DIR d" "$INSTALL_DIR/QorviSolvane.exe f" "$INSTALL_DIR/uninstall.exe f" \
    "$COMMON_START_MENU/Programs/QorviSolvane.lnk f" "$COMMON_DESKTOP/QorviSolvane.lnk f" | sort >"$E2E_TMP/expected"
expect_same "files added by setup (expected < > found)" "$E2E_TMP/expected" "$E2E_TMP/added"
comm -23 <(files_of "$E2E_TMP/before") <(files_of "$E2E_TMP/installed") >"$E2E_TMP/changed"
[ ! -s "$E2E_TMP/changed" ] || fail "setup changed or removed files:"$'\n'"$(cat "$E2E_TMP/changed")"
expect_same "Uninstall key apart from the product's entry (before < > after setup)" \
    <(registry_of "$E2E_TMP/before") <(registry_of "$E2E_TMP/installed" | without_product_key)

# 2. The installed launcher shows its login window and closes. It runs as installed, with
# its compiled login address: this step needs no login page.
start_launcher_as_is "$WIN_INSTALLED_EXE"
wait_window "$LAUNCHER_TITLE" 30
running=$(tr '\0' ' ' <"/proc/$LAUNCHER_PID/cmdline" 2>/dev/null)
[[ "$running" == "$WIN_INSTALLED_EXE"* ]] || fail "the launcher process runs '$running', not the installed executable"
log "the installed launcher shows its login window (window $WINDOW_ID)"
# While it runs, neither setup nor the uninstaller changes anything.
run_job "$WIN_SETUP /S"
[ "$JOB_STATUS" -eq 2 ] || fail "setup over the running launcher ended with status $JOB_STATUS, expected 2"
snapshot >"$E2E_TMP/refused"
expect_same "setup over the running launcher (installed < > after)" "$E2E_TMP/installed" "$E2E_TMP/refused"
run_job "$(reg_value QuietUninstallString)"
snapshot >"$E2E_TMP/refused"
expect_same "uninstall of the running launcher (installed < > after)" "$E2E_TMP/installed" "$E2E_TMP/refused"
log "setup and uninstall left the running launcher's installation alone"
close_window "$WINDOW_ID"
wait_exit "$LAUNCHER_PID" 10 || fail "the installed launcher still runs 10 s after its window was closed"
[ "$EXIT_STATUS" -eq 0 ] || fail "the installed launcher ended with status $EXIT_STATUS"
log "the installed launcher closed"

# 3. Upgrades: the same files, one entry, one set of shortcuts.
run_job "$WIN_SETUP /S"
[ "$JOB_STATUS" -eq 0 ] || fail "second silent setup ended with status $JOB_STATUS"
snapshot >"$E2E_TMP/upgraded"
expect_same "after the upgrade (first install < > upgrade)" "$E2E_TMP/installed" "$E2E_TMP/upgraded"
entries=$(grep -c '^ *DisplayName .*REG_SZ *QorviSolvane$' "$E2E_TMP/upgraded")
[ "$entries" -eq 1 ] || fail "$entries installed-programs entries named QorviSolvane after the upgrade"
log "upgrade kept one entry and one set of shortcuts"

# An upgrade without the desktop shortcut takes away the one setup made before, and nothing else.
run_job "$WIN_SETUP /S /NODESKTOP"
[ "$JOB_STATUS" -eq 0 ] || fail "silent setup with /NODESKTOP ended with status $JOB_STATUS"
snapshot >"$E2E_TMP/no_desktop"
grep -vF -e "$COMMON_DESKTOP/QorviSolvane.lnk f" -e "DesktopShortcut    REG_DWORD" "$E2E_TMP/installed" \
    >"$E2E_TMP/expected"
expect_same "upgrade with /NODESKTOP (first install without the desktop shortcut < > found)" \
    "$E2E_TMP/expected" "$E2E_TMP/no_desktop"

# An upgrade into another folder moves the copy there: one folder, one entry, one set of shortcuts.
run_job "$WIN_SETUP /S /D=$WIN_MOVED_DIR"
[ "$JOB_STATUS" -eq 0 ] || fail "silent setup into $WIN_MOVED_DIR ended with status $JOB_STATUS"
snapshot >"$E2E_TMP/moved"
# The first install with the folder renamed; shortcut sizes differ with the path's length.
python3 - "$E2E_TMP/installed" "$INSTALL_DIR" "$MOVED_DIR" "$WIN_INSTALL_DIR" "$WIN_MOVED_DIR" <<'PY' |
import re, sys
path, old, new, win_old, win_new = sys.argv[1:]
for line in open(path).read().splitlines():
    print(re.sub(re.escape(old) + "(?=[/ ])", lambda _: new, line).replace(win_old, win_new))
PY
    sort | sed 's/\.lnk f [0-9]*$/.lnk f/' >"$E2E_TMP/expected"
sort "$E2E_TMP/moved" | sed 's/\.lnk f [0-9]*$/.lnk f/' >"$E2E_TMP/found"
expect_same "upgrade into another folder (first install, moved < > found)" "$E2E_TMP/expected" "$E2E_TMP/found"
WIN_INSTALL_DIR=$WIN_MOVED_DIR WIN_INSTALLED_EXE="$WIN_MOVED_DIR\\QorviSolvane.exe"
check_link "$COMMON_START_MENU/Programs/QorviSolvane.lnk"
check_link "$COMMON_DESKTOP/QorviSolvane.lnk"
log "upgrades without the desktop shortcut and into another folder left one copy, entry and set of shortcuts"

# 4. The entry's quiet uninstall command: everything as before.
uninstall_quietly
snapshot >"$E2E_TMP/uninstalled"
expect_same "after the uninstall (before setup < > after uninstall)" "$E2E_TMP/before" "$E2E_TMP/uninstalled"
for path in "$INSTALL_DIR" "$MOVED_DIR" "$COMMON_START_MENU/Programs/QorviSolvane.lnk" \
    "$COMMON_DESKTOP/QorviSolvane.lnk"; do
    [ ! -e "$path" ] || fail "$path is still there after the uninstall"
done
wine reg query "$PRODUCT_KEY" >/dev/null 2>&1 && fail "the installed-programs entry is still there"
log "uninstall left Program Files, the Start menus, the desktops and the Uninstall key as before"
log "PASS"
