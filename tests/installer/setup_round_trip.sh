#!/usr/bin/env bash
# The setup program as an operator's script runs it, in a Wine prefix of this run's own
# (a copy of the build's bench prefix, removed at the end: a failed run leaves nothing
# that the next one trips over):
#   1. silent install for all users: the executable, the uninstaller, the Start-menu and
#      desktop shortcuts and the HKLM entry exist, and nothing else was added;
#   2. the installed launcher starts and shows its login window; while it runs, setup
#      (exit code 2) and the uninstaller leave everything as it is;
#   3. upgrades: a second silent install leaves the same files and entry; /NODESKTOP only
#      takes the desktop shortcut away; /D= moves the copy, quoted or not, with spaces,
#      last or not: installed exactly there, one folder, one entry, one set of shortcuts;
#   4. an upgrade whose write fails (the launcher file held open by another program):
#      exit code 4, nothing changed, the installed launcher still starts;
#   5. folders that cannot be used (a missing drive, a relative path, a forbidden
#      character, a file in the way): exit code 3 and nothing written anywhere;
#   6. the entry's quiet uninstall command leaves everything as it was before setup;
#   6b. a table of what operators do on machines with other software (another program's
#      folder, a second drive letter for the installed folder, quoted options, a forward
#      slash, a failing second rename, a full disk): each row's exit code, the whole
#      machine and the row's folder's contents before and after setup and after the
#      uninstall;
#   7. /CurrentUser: the user's own programs folder, an HKCU entry and the user's own
#      shortcuts, nothing under Program Files, the all-users menus or HKLM; its uninstall
#      leaves everything as before, also when the uninstaller is run through a second
#      drive letter for its folder; a build with a document mode for the browser control
#      also removes the launcher's value for it (and nothing beside it), one without does not;
#   8. interactively, a folder on a missing drive: the folder page says why (a message
#      box), and after it setup stays on the page for another choice; nothing is written.
# Called as:
#   bash setup_round_trip.sh <QorviSolvane.exe> <build-dir> <setup.exe> <run_in_job.exe> <hold_file.exe>
source "$(dirname "$0")/../e2e/lib.sh"
USAGE="usage: $0 <QorviSolvane.exe> <build-dir> <setup.exe> <run_in_job.exe> <hold_file.exe>"
SETUP=${3:?$USAGE}
RUN_IN_JOB=${4:?$USAGE}
HOLD_FILE=${5:?$USAGE}
e2e_init "$1" "$2"
HERE=$(cd "$(dirname "$0")" && pwd)
BUILT_EXE=$EXE
for file in "$SETUP" "$RUN_IN_JOB" "$HOLD_FILE"; do
    [ -f "$file" ] || fail "no $file (build it: cmake --build --preset windows --target setup run_in_job hold_file)"
done

# This run's prefix: hard links to the bench prefix's files (instant, no space), with the
# files Wine rewrites in place (the registry) copied, and the user's folders real folders
# instead of links into the Unix home. A run killed before its cleanup leaves a folder
# that the next run removes after an hour; nothing in it is shared.
for stale in "$BUILD_DIR"/installer-run.*; do
    [ -d "$stale" ] && [ -n "$(find "$stale" -maxdepth 0 -mmin +60)" ] || continue
    WINEPREFIX=$stale/prefix wineserver -k 2>/dev/null
    rm -rf "$stale"
done
RUN_DIR=$(mktemp -d "$BUILD_DIR/installer-run.XXXXXX")
cleanup() {
    _e2e_cleanup
    WINEPREFIX=$RUN_DIR/prefix wineserver -k 2>/dev/null
    rm -rf "$RUN_DIR"
    return 0
}
trap cleanup EXIT
cp -al "$WINEPREFIX" "$RUN_DIR/prefix" || fail "could not copy the bench prefix $WINEPREFIX"
export WINEPREFIX=$RUN_DIR/prefix
for file in "$WINEPREFIX"/*.reg; do cp "$file" "$file.copy" && mv "$file.copy" "$file"; done
for link in "$WINEPREFIX"/drive_c/users/*/*; do
    [ -L "$link" ] && rm "$link" && mkdir "$link"
done
wineserver -p
# Wine's services start with the first program and keep its output open: none here.
wine cmd /c exit </dev/null >/dev/null 2>&1
# As on Windows, where other programs' entries already live in the user's Uninstall key.
wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' /f >/dev/null 2>&1

HKLM_UNINSTALL='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
HKCU_UNINSTALL='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall'
HKLM_ENTRY="$HKLM_UNINSTALL\\QorviSolvane"
HKCU_ENTRY="$HKCU_UNINSTALL\\QorviSolvane"

# The prefix's folders, as Wine names them.
IFS=';' read -r WIN_PROGRAM_FILES WIN_PROGRAM_DATA WIN_PUBLIC WIN_APPDATA WIN_PROFILE WIN_LOCAL_APPDATA < <(
    wine cmd /c 'echo %ProgramFiles%;%ProgramData%;%PUBLIC%;%APPDATA%;%USERPROFILE%;%LOCALAPPDATA%' 2>/dev/null |
        tr -d '\r')
[ -n "$WIN_LOCAL_APPDATA" ] || fail "could not read the prefix's folders from Wine"
winpath() { wine winepath -u "$@" 2>/dev/null | tr -d '\r'; }
mapfile -t unix_dirs < <(winpath "$WIN_PROGRAM_FILES" "$WIN_PROGRAM_DATA\\Microsoft\\Windows\\Start Menu" \
    "$WIN_PUBLIC\\Desktop" "$WIN_APPDATA\\Microsoft\\Windows\\Start Menu" "$WIN_PROFILE\\Desktop" \
    "$WIN_LOCAL_APPDATA" 'C:\')
[ ${#unix_dirs[@]} -eq 7 ] || fail "winepath did not map the prefix's folders"
PROGRAM_FILES=${unix_dirs[0]} COMMON_START_MENU=${unix_dirs[1]} COMMON_DESKTOP=${unix_dirs[2]}
USER_START_MENU=${unix_dirs[3]} USER_DESKTOP=${unix_dirs[4]} LOCAL_APPDATA=${unix_dirs[5]}
DRIVE_C=${unix_dirs[6]%/}
[[ "$DRIVE_C" == "$WINEPREFIX"/* ]] || fail "drive C: is $DRIVE_C, not in this run's prefix"
WIN_INSTALL_DIR="$WIN_PROGRAM_FILES\\QorviSolvane"
INSTALL_DIR="$PROGRAM_FILES/QorviSolvane"
# The test's own folders on drive C:, with spaces.
GAMES="$DRIVE_C/Games Q"
WIN_GAMES='C:\Games Q'

# run_job <arguments>: runs the setup program with them under Wine and waits for every
# process it started; sets JOB_STATUS to its exit code. run_command <command line>: the same
# for any command line.
run_command() {
    wine "$RUN_IN_JOB" "$1" >"$E2E_TMP/job.log" 2>&1
    JOB_STATUS=$?
    [ "$JOB_STATUS" -ne 124 ] || fail "'$1' still runs after 60 s"
}
WIN_SETUP=$(wine winepath -w "$SETUP" 2>/dev/null | tr -d '\r')
run_job() { run_command "\"$WIN_SETUP\" $1"; }

# reg_value <key> <name>: a value (empty when absent).
reg_value() {
    wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
# long_key <key>: the key as reg query prints it.
long_key() { sed 's/^HKLM/HKEY_LOCAL_MACHINE/; s/^HKCU/HKEY_CURRENT_USER/' <<<"$1"; }

# snapshot: what setup could touch: the folders at the top of drive C: and of the user's
# local data, the program, menu, desktop and test folders (path, type, size), and both
# Uninstall keys.
snapshot() {
    local root
    {
        find -H "$DRIVE_C" "$LOCAL_APPDATA" -mindepth 1 -maxdepth 1 -printf '%p %y\n'
        for root in "$PROGRAM_FILES" "$COMMON_START_MENU" "$COMMON_DESKTOP" "$USER_START_MENU" \
            "$USER_DESKTOP" "$LOCAL_APPDATA/Programs" "$GAMES"; do
            [ -e "$root" ] && find "$root" -mindepth 1 -printf '%p %y %s\n' | sed 's/ d [0-9]*$/ d/'
        done
    } | sort -u
    echo "-- registry"
    for root in "$HKLM_UNINSTALL" "$HKCU_UNINSTALL"; do
        wine reg query "$root" /s 2>/dev/null | tr -d '\r' | grep -v '^$'
    done
}

# files_of / registry_of <snapshot>: its two parts. without_key <key>: a registry part
# without that key.
files_of() { sed '/^-- registry$/,$d' "$1"; }
registry_of() { sed '1,/^-- registry$/d' "$1"; }
without_key() {
    KEY=$(long_key "$1") awk '
        BEGIN { key = ENVIRON["KEY"] }
        /^HKEY_/ { skip = ($0 == key || index($0, key "\\") == 1) }
        !skip'
}

# expect_same <label> <expected file> <actual file>
expect_same() {
    diff "$2" "$3" >"$E2E_TMP/diff" || fail "$1:"$'\n'"$(cat "$E2E_TMP/diff")"
}
# expect_unchanged <label> <snapshot before>: a new snapshot is the same.
expect_unchanged() {
    snapshot >"$E2E_TMP/now"
    expect_same "$1 (before < > after)" "$2" "$E2E_TMP/now"
}

# check_link <path> <Windows folder>: the shortcut starts the executable in that folder,
# in that folder, with its icon.
check_link() {
    [ -f "$1" ] || fail "no shortcut $1"
    local info
    info=$(python3 "$HERE/lnk_info.py" "$1") || fail "cannot read shortcut $1"
    local expected="target=$2\\QorviSolvane.exe
workdir=$2
icon=$2\\QorviSolvane.exe
icon_index=0"
    [ "$info" = "$expected" ] || fail "shortcut $1 is"$'\n'"$info"$'\n'"expected"$'\n'"$expected"
}

# check_entry <key> <Windows folder>: the installed-programs entry names that folder.
check_entry() {
    local entry name expected actual values
    values=$(wine reg query "$1" 2>/dev/null | tr -d '\r')
    for entry in "DisplayName=QorviSolvane" "DisplayVersion=$version" "Publisher=QorviSolvane" \
        "InstallLocation=$2" "DisplayIcon=$2\\QorviSolvane.exe,0" "UninstallString=\"$2\\uninstall.exe\"" \
        "QuietUninstallString=\"$2\\uninstall.exe\" /S"; do
        name=${entry%%=*} expected=${entry#*=}
        actual=$(sed -n "s/^ *$name *REG_[A-Z_]* *//p" <<<"$values")
        [ "$actual" = "$expected" ] || fail "entry $1: $name is '$actual', expected '$expected'"
    done
}

# check_installed <Windows folder> <Unix folder>: the built executable and the
# uninstaller are there, the all-users entry and shortcuts name it.
check_installed() {
    cmp -s "$2/QorviSolvane.exe" "$BUILT_EXE" || fail "the executable in $2 differs from the built one"
    [ -f "$2/uninstall.exe" ] || fail "no uninstaller in $2"
    check_entry "$HKLM_ENTRY" "$1"
    check_link "$COMMON_START_MENU/Programs/QorviSolvane.lnk" "$1"
    check_link "$COMMON_DESKTOP/QorviSolvane.lnk" "$1"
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

# uninstall_quietly <key>: the entry's quiet uninstall command.
uninstall_quietly() {
    local command
    command=$(reg_value "$1" QuietUninstallString)
    [ -n "$command" ] || fail "the entry $1 has no QuietUninstallString"
    run_command "$command"
    [ "$JOB_STATUS" -eq 0 ] || fail "'$command' ended with status $JOB_STATUS"
}

# prefix_windows <name pattern> [<Windows path of an executable>]: "<window id> <pid>" of
# each visible window of that name whose process belongs to this run's prefix (and runs
# that executable).
prefix_windows() {
    local id pid
    for id in $(xdotool search --all --onlyvisible --name "$1" 2>/dev/null); do
        pid=$(xdotool getwindowpid "$id" 2>/dev/null) || continue
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
        [ $# -lt 2 ] || [[ "$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)" == "$2 "* ]] || continue
        echo "$id $pid"
    done
}

# start_installed <Windows path of the executable>: starts it as Windows starts a program
# (CreateProcess, through run_in_job, whose exit status is then the launcher's) and waits
# for its login window: the visible window named QorviSolvane of a process of this run's
# prefix that runs that executable. Sets WINDOW_ID, LAUNCHER_PID (that process) and
# STARTER_PID (run_in_job's). Not "wine <program>" with the pid of that command: when
# Wine's loader cannot take the program as the first process of a Unix command, the
# command becomes start.exe, which starts the program as another process and ends at once
# with status 0 ("the launcher exited with status 0 before a window appeared").
start_installed() {
    wine "$RUN_IN_JOB" "\"$1\"" </dev/null >"$E2E_TMP/launcher.log" 2>&1 &
    STARTER_PID=$!
    track "$STARTER_PID"
    log "started $1 (run_in_job pid $STARTER_PID)"
    local deadline=$(($(now_ms) + 30000)) found
    WINDOW_ID= LAUNCHER_PID=
    while :; do
        found=$(prefix_windows "^$LAUNCHER_TITLE\$" "$1")
        if [ -n "$found" ]; then
            [ "$(wc -l <<<"$found")" -eq 1 ] || fail "more than one login window of $1: $found"
            read -r WINDOW_ID LAUNCHER_PID <<<"$found"
            return 0
        fi
        if ! kill -0 "$STARTER_PID" 2>/dev/null; then
            wait "$STARTER_PID"
            fail "$1 ended with status $? before its window appeared: $(cat "$E2E_TMP/launcher.log")"
        fi
        [ "$(now_ms)" -lt "$deadline" ] || fail "no login window of $1 within 30 s"
        sleep 0.05
    done
}
# close_installed: closes its login window; it ends with status 0.
close_installed() {
    close_window "$WINDOW_ID"
    wait_exit "$STARTER_PID" 10 || fail "the installed launcher still runs 10 s after its window was closed"
    [ "$EXIT_STATUS" -eq 0 ] || fail "the installed launcher ended with status $EXIT_STATUS"
}

# launcher_shows_login <Windows path of the executable>: it starts, shows its login
# window and ends with status 0 when the window is closed.
launcher_shows_login() {
    start_installed "$1"
    close_installed
}

# hold <Unix path> / release: another program keeps the file open, as a virus scanner or
# a backup tool does (reading and writing shared, deleting and replacing not).
hold() {
    local file marker
    file=$(wine winepath -w "$1" 2>/dev/null | tr -d '\r')
    : >"$E2E_TMP/held"
    marker=$(wine winepath -w "$E2E_TMP/held" 2>/dev/null | tr -d '\r')
    : >"$E2E_TMP/hold.log"
    wine "$HOLD_FILE" "$file" "$marker" </dev/null >"$E2E_TMP/hold.log" 2>&1 &
    HOLD_PID=$!
    track "$HOLD_PID"
    local deadline=$(($(now_ms) + 20000))
    until grep -q '^held' "$E2E_TMP/hold.log"; do
        kill -0 "$HOLD_PID" 2>/dev/null || fail "hold_file ended: $(cat "$E2E_TMP/hold.log")"
        [ "$(now_ms)" -lt "$deadline" ] || fail "hold_file did not open $1 within 20 s"
        sleep 0.05
    done
}
release() {
    rm -f "$E2E_TMP/held"
    wait "$HOLD_PID" || fail "hold_file ended with status $?"
}

log "setup program $(stat -c %s "$SETUP") bytes, QorviSolvane.exe $(stat -c %s "$BUILT_EXE") bytes"
version=$(exe_version "$BUILT_EXE")
project_version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$BUILD_DIR/CMakeCache.txt")
[[ "$version" == "$project_version" || "$version" == "$project_version.0" ]] ||
    fail "the executable's version resource says $version, the project version is $project_version"

snapshot >"$E2E_TMP/before"

# 1. Silent install for all users.
run_job "/S"
[ "$JOB_STATUS" -eq 0 ] || fail "silent setup ended with status $JOB_STATUS"
check_installed "$WIN_INSTALL_DIR" "$INSTALL_DIR"
log "installed $version: executable, uninstaller, two shortcuts and the HKLM entry are there"

# Nothing else appeared, and the only new key is the product's.
snapshot >"$E2E_TMP/installed"
comm -13 <(files_of "$E2E_TMP/before") <(files_of "$E2E_TMP/installed") | sed 's/ [0-9]*$//' | sort >"$E2E_TMP/added"
printf '%s\n' "$INSTALL_DIR d" "$INSTALL_DIR/QorviSolvane.exe f" "$INSTALL_DIR/uninstall.exe f" \
    "$INSTALL_DIR/QorviSolvane-install.ini f" "$COMMON_START_MENU/Programs/QorviSolvane.lnk f" "$COMMON_DESKTOP/QorviSolvane.lnk f" | sort >"$E2E_TMP/expected"
expect_same "files added by setup (expected < > found)" "$E2E_TMP/expected" "$E2E_TMP/added"
comm -23 <(files_of "$E2E_TMP/before") <(files_of "$E2E_TMP/installed") >"$E2E_TMP/changed"
[ ! -s "$E2E_TMP/changed" ] || fail "setup changed or removed files:"$'\n'"$(cat "$E2E_TMP/changed")"
expect_same "Uninstall keys apart from the product's entry (before < > after setup)" \
    <(registry_of "$E2E_TMP/before") <(registry_of "$E2E_TMP/installed" | without_key "$HKLM_ENTRY")

# 2. The installed launcher shows its login window (it runs as installed, with its
# compiled login address: this step needs no login page); while it runs, neither setup
# nor the uninstaller changes anything.
start_installed "$WIN_INSTALL_DIR\\QorviSolvane.exe"
log "the installed launcher shows its login window (window $WINDOW_ID, process $LAUNCHER_PID)"
run_job "/S"
[ "$JOB_STATUS" -eq 2 ] || fail "setup over the running launcher ended with status $JOB_STATUS, expected 2"
expect_unchanged "setup over the running launcher" "$E2E_TMP/installed"
run_command "$(reg_value "$HKLM_ENTRY" QuietUninstallString)"
expect_unchanged "uninstall of the running launcher" "$E2E_TMP/installed"
log "setup and uninstall left the running launcher's installation alone"
close_installed

# 3. Upgrades: the same files, one entry, one set of shortcuts.
run_job "/S"
[ "$JOB_STATUS" -eq 0 ] || fail "second silent setup ended with status $JOB_STATUS"
expect_unchanged "upgrade in place" "$E2E_TMP/installed"
run_job "/S /NODESKTOP"
[ "$JOB_STATUS" -eq 0 ] || fail "silent setup with /NODESKTOP ended with status $JOB_STATUS"
snapshot >"$E2E_TMP/no_desktop"
grep -vF -e "$COMMON_DESKTOP/QorviSolvane.lnk f" -e "DesktopShortcut    REG_DWORD" "$E2E_TMP/installed" \
    >"$E2E_TMP/expected"
expect_same "upgrade with /NODESKTOP (first install without the desktop shortcut < > found)" \
    "$E2E_TMP/expected" "$E2E_TMP/no_desktop"
log "upgrades in place kept one entry and one set of shortcuts; /NODESKTOP took the desktop one away"

# Moves into folders with spaces, each form of /D= an operator's tool may pass: installed
# exactly there, the folder before gone, one copy.
# Each case: arguments | the folder.
moves=(
    "/S /D=$WIN_PROGRAM_FILES\\QorviSolvane Moved|$WIN_PROGRAM_FILES\\QorviSolvane Moved"
    "\"/D=$WIN_GAMES\\Launcher\" /S|$WIN_GAMES\\Launcher"
    "/D=$WIN_GAMES\\Other Place /S|$WIN_GAMES\\Other Place"
    "/S /D=\"$WIN_GAMES\\Quoted Value\"|$WIN_GAMES\\Quoted Value"
)
previous=$WIN_INSTALL_DIR
for move in "${moves[@]}"; do
    arguments=${move%%|*} folder=${move#*|}
    run_job "$arguments"
    [ "$JOB_STATUS" -eq 0 ] || fail "setup $arguments ended with status $JOB_STATUS"
    check_installed "$folder" "$(winpath "$folder")"
    [ ! -e "$(winpath "$previous")" ] || fail "setup $arguments left the copy in $previous"
    copies=$(find -H "$DRIVE_C" -path "$DRIVE_C/windows" -prune -o -name QorviSolvane.exe -print | wc -l)
    [ "$copies" -eq 1 ] || fail "setup $arguments left $copies copies of QorviSolvane.exe on drive C:"
    previous=$folder
done
WIN_CURRENT_DIR=$previous
CURRENT_DIR=$(winpath "$WIN_CURRENT_DIR")
log "/D= quoted or not, with spaces, last or not: installed exactly there, one copy"

# 4. An upgrade whose write fails: the earlier installation as it was, and it still starts.
snapshot >"$E2E_TMP/before_blocked"
hold "$CURRENT_DIR/QorviSolvane.exe"
run_job "/S \"/D=$WIN_CURRENT_DIR\""
release
[ "$JOB_STATUS" -eq 4 ] || fail "setup with the installed launcher held ended with status $JOB_STATUS, expected 4"
expect_unchanged "failed upgrade with the installed launcher held" "$E2E_TMP/before_blocked"
launcher_shows_login "$WIN_CURRENT_DIR\\QorviSolvane.exe"
log "an upgrade whose write failed ended with 4 and left the installed launcher working"

# 5. Folders that cannot be used: exit code 3, nothing written anywhere.
drive_known() { [ -e "$WINEPREFIX/dosdevices/$1:" ] || [ -L "$WINEPREFIX/dosdevices/$1:" ]; }
for letter in q r s t u v w x y; do
    drive_known "$letter" || break
done
drive_known "$letter" && fail "no free drive letter in the prefix"
: >"$DRIVE_C/a file"
unusable=(
    "/S \"/D=$letter:\\Games Q\\Launcher\""
    "/D=$letter:\\Games Q\\Launcher /S"
    "/S /D=Games Q\\Launcher"
    "/S \"/D=C:\\Games|Q\""
    "/S /D=C:\\a file\\Launcher"
    "/S /D="
)
snapshot >"$E2E_TMP/before_unusable"
for arguments in "${unusable[@]}"; do
    run_job "$arguments"
    [ "$JOB_STATUS" -eq 3 ] || fail "setup $arguments ended with status $JOB_STATUS, expected 3"
    expect_unchanged "setup $arguments" "$E2E_TMP/before_unusable"
done
rm "$DRIVE_C/a file"
log "a missing drive, a relative path, a forbidden character, a file in the way, no folder: 3, nothing written"

# 6. The entry's quiet uninstall command: everything as before.
uninstall_quietly "$HKLM_ENTRY"
expect_unchanged "all-users install and uninstall" "$E2E_TMP/before"
log "uninstall left drive C:, the menus, the desktops and the Uninstall keys as before"

# 6b. What operators do on machines with other software, each from a machine without the
# launcher: the row's fixture, its earlier installation (none, this build's, or an earlier
# build whose files differ from this one's), setup with the row's arguments, then the
# entry's uninstall.
#
# other_setup <file> <launcher> <settings line>: a setup program built from this build's
# script and settings (without a document mode) with another launcher and one more line of
# settings, as a release of another version would be.
other_setup() {
    grep -v '^!define DOCUMENT_MODE' "$BUILD_DIR/installer/build-settings.nsh" >"$RUN_DIR/settings.nsh"
    printf '%s\n' "$3" >>"$RUN_DIR/settings.nsh"
    "$MAKENSIS" -V1 -WX -NOCD "-DLAUNCHER_EXE=$2" "-DLAUNCHER_ICON=$REPO_DIR/res/art/icon/launcher.ico" \
        "-DSETUP_EXE=$1" "-DBUILD_SETTINGS=$RUN_DIR/settings.nsh" "$REPO_DIR/installer/QorviSolvane.nsi" \
        >"$E2E_TMP/makensis.log" 2>&1 || fail "makensis failed:"$'\n'"$(cat "$E2E_TMP/makensis.log")"
}
MAKENSIS=$(sed -n 's/^LAUNCHER_MAKENSIS:[A-Z]*=//p' "$BUILD_DIR/CMakeCache.txt")
[ -x "$MAKENSIS" ] || fail "no makensis in the build's cache"
# The earlier release: its launcher is this one with bytes after its end (it still runs),
# and it was built with a document mode, so its uninstaller has one more value to remove:
# every file of it differs from this build's.
cp "$BUILT_EXE" "$RUN_DIR/QorviSolvane.exe"
printf 'an earlier release' >>"$RUN_DIR/QorviSolvane.exe"
other_setup "$RUN_DIR/earlier-setup.exe" "$RUN_DIR/QorviSolvane.exe" '!define DOCUMENT_MODE 9000'
WIN_EARLIER_SETUP=$(wine winepath -w "$RUN_DIR/earlier-setup.exe" 2>/dev/null | tr -d '\r')

# folder_state <Unix folder>: each file and folder below it, files with their checksums.
folder_state() {
    [ -d "$1" ] || { echo "(no folder)"; return; }
    (cd "$1" && find . -mindepth 1 -type d -printf '%p/\n' && find . -type f -exec md5sum {} +) | sort
}
# A free drive letter for a second name of the installed folder.
drive_known() { [ -e "$WINEPREFIX/dosdevices/$1:" ] || [ -L "$WINEPREFIX/dosdevices/$1:" ]; }
for letter in q r s t u v w x y; do
    drive_known "$letter" || break
done
drive_known "$letter" && fail "no free drive letter in the prefix"
SECOND_DRIVE=$letter
# A full disk: the setup's process may write files only up to half the launcher's size
# (RLIMIT_FSIZE: a write past it fails as a full disk's does; the signal it would also
# send is ignored). The persistent wineserver, which writes the registry, is not limited.
FULL_DISK_KB=$(($(stat -c %s "$BUILT_EXE") / 2048))
# Another program's folder: its own uninstaller and data.
OTHER="$GAMES/Other Program"
mkdir -p "$OTHER/data"
printf 'the other program uninstalls itself\n' >"$OTHER/uninstall.exe"
printf 'its data\n' >"$OTHER/data/settings.ini"

# fault_on <fault> / fault_off <fault>: none, second_drive ($SECOND_DRIVE: names the
# installed folder), held_uninstaller (the installed uninstaller held open as a scanner
# does: the second rename fails after the first succeeded), full_disk.
fault_on() {
    case $1 in
    second_drive) ln -s "$INSTALL_DIR" "$WINEPREFIX/dosdevices/$SECOND_DRIVE:" ;;
    held_uninstaller) hold "$INSTALL_DIR/uninstall.exe" ;;
    esac
}
fault_off() {
    case $1 in
    second_drive) rm "$WINEPREFIX/dosdevices/$SECOND_DRIVE:" ;;
    held_uninstaller) release ;;
    esac
}
# row_setup <fault> <arguments>: setup with them; sets JOB_STATUS.
row_setup() {
    if [ "$1" = full_disk ]; then
        (
            trap '' XFSZ
            ulimit -f "$FULL_DISK_KB"
            wine "$RUN_IN_JOB" "\"$WIN_SETUP\" $2" >"$E2E_TMP/job.log" 2>&1
        )
        JOB_STATUS=$?
    else
        run_job "$2"
    fi
}

# Each row: what the operator does | the earlier installation (none, this: this build's,
# earlier: the earlier release's; all users, in the default folder) | fault | setup's
# arguments | exit code | the row's folder | after setup: "kept" (nothing changed anywhere)
# or "installed" (this build, exactly there, and no copy in the earlier folder).
rows=(
    "install into another program's folder|this|none|/S \"/D=$WIN_GAMES\\Other Program\"|3|$WIN_GAMES\\Other Program|kept"
    "first install into another program's folder|none|none|/S /D=$WIN_GAMES\\Other Program|3|$WIN_GAMES\\Other Program|kept"
    "upgrade through a second drive letter|this|second_drive|/S /D=$SECOND_DRIVE:\\|0|$WIN_INSTALL_DIR|installed"
    "every option quoted|this|none|\"/D=$WIN_GAMES\\Games R\" \"/S\"|0|$WIN_GAMES\\Games R|installed"
    "an unquoted folder before a quoted option|this|none|/D=$WIN_GAMES\\Games R \"/S\"|0|$WIN_GAMES\\Games R|installed"
    "a forward slash in the folder|this|none|/S /D=$WIN_GAMES\\Games/S|0|$WIN_GAMES\\Games\\S|installed"
    "upgrade whose second rename fails|earlier|held_uninstaller|/S|4|$WIN_INSTALL_DIR|kept"
    "upgrade onto a full disk|earlier|full_disk|/S|4|$WIN_INSTALL_DIR|kept"
    "first install onto a full disk|none|full_disk|/S|4|$WIN_INSTALL_DIR|kept"
)
# Every row starts from this machine and must leave it so.
snapshot >"$E2E_TMP/row_clean"
for row in "${rows[@]}"; do
    IFS='|' read -r what earlier fault arguments expected_status win_folder result <<<"$row"
    folder=$(winpath "$win_folder")
    [ -n "$folder" ] || fail "$what: winepath did not map $win_folder"
    folder_state "$folder" >"$E2E_TMP/folder_clean"
    case $earlier in
    this) run_job /S ;;
    earlier) run_command "\"$WIN_EARLIER_SETUP\" /S" ;;
    none) JOB_STATUS=0 ;;
    esac
    [ "$JOB_STATUS" -eq 0 ] || fail "$what: the earlier installation ended with status $JOB_STATUS"
    fault_on "$fault"
    snapshot >"$E2E_TMP/row_before"
    folder_state "$folder" >"$E2E_TMP/folder_before"
    row_setup "$fault" "$arguments"
    status=$JOB_STATUS
    fault_off "$fault"
    [ "$status" -eq "$expected_status" ] ||
        fail "$what: setup $arguments ended with status $status, expected $expected_status"
    if [ "$result" = kept ]; then
        expect_unchanged "$what: setup $arguments" "$E2E_TMP/row_before"
        folder_state "$folder" >"$E2E_TMP/folder_after"
        expect_same "$what: $win_folder (before < > after setup)" "$E2E_TMP/folder_before" "$E2E_TMP/folder_after"
    else
        check_installed "$win_folder" "$folder"
        [ "$(cd "$folder" && ls -A | LC_ALL=C sort | tr '\n' ' ')" = "QorviSolvane-install.ini QorviSolvane.exe uninstall.exe " ] ||
            fail "$what: $win_folder holds $(ls -A "$folder")"
        [ "$folder" = "$INSTALL_DIR" ] || [ ! -e "$INSTALL_DIR" ] || fail "$what: the earlier copy is still there"
    fi
    if [ "$earlier" != none ] || [ "$status" -eq 0 ]; then
        uninstall_quietly "$HKLM_ENTRY"
    fi
    expect_unchanged "$what: after the uninstall" "$E2E_TMP/row_clean"
    folder_state "$folder" >"$E2E_TMP/folder_after"
    expect_same "$what: $win_folder (before < > after the uninstall)" "$E2E_TMP/folder_clean" "$E2E_TMP/folder_after"
    log "$what: $status, $result; the uninstall left the machine as before"
done
rm -r "$OTHER"
rmdir "$GAMES" || fail "the rows left files in $GAMES: $(ls -A "$GAMES")"

# 7. For this user only.
run_job "/S /CurrentUser"
[ "$JOB_STATUS" -eq 0 ] || fail "setup /S /CurrentUser ended with status $JOB_STATUS"
WIN_USER_DIR="$WIN_LOCAL_APPDATA\\Programs\\QorviSolvane"
USER_DIR="$LOCAL_APPDATA/Programs/QorviSolvane"
cmp -s "$USER_DIR/QorviSolvane.exe" "$BUILT_EXE" || fail "no built executable in $USER_DIR"
check_entry "$HKCU_ENTRY" "$WIN_USER_DIR"
check_link "$USER_START_MENU/Programs/QorviSolvane.lnk" "$WIN_USER_DIR"
check_link "$USER_DESKTOP/QorviSolvane.lnk" "$WIN_USER_DIR"
snapshot >"$E2E_TMP/user_installed"
comm -3 <(files_of "$E2E_TMP/before") <(files_of "$E2E_TMP/user_installed") | sed 's/ [0-9]*$//' | sort \
    >"$E2E_TMP/added"
printf '\t%s\n' "$LOCAL_APPDATA/Programs d" "$USER_DIR d" "$USER_DIR/QorviSolvane.exe f" \
    "$USER_DIR/uninstall.exe f" "$USER_DIR/QorviSolvane-install.ini f" \
    "$USER_START_MENU/Programs/QorviSolvane.lnk f" \
    "$USER_DESKTOP/QorviSolvane.lnk f" | sort >"$E2E_TMP/expected"
expect_same "files changed by setup /CurrentUser (expected < > found)" "$E2E_TMP/expected" "$E2E_TMP/added"
expect_same "Uninstall keys apart from the user's entry (before < > after setup /CurrentUser)" \
    <(registry_of "$E2E_TMP/before") <(registry_of "$E2E_TMP/user_installed" | without_key "$HKCU_ENTRY")
log "installed for this user: its programs folder, its shortcuts and the HKCU entry; nothing for all users"
uninstall_quietly "$HKCU_ENTRY"
expect_unchanged "install and uninstall for this user" "$E2E_TMP/before"
log "its uninstall left everything as before"

# The uninstaller run through a second drive letter for the folder around its own (NSIS
# refuses to run one from a drive's root): the same installation, though the entry names
# the folder by its first name, removed as a whole.
run_job "/S /CurrentUser"
[ "$JOB_STATUS" -eq 0 ] || fail "setup /S /CurrentUser ended with status $JOB_STATUS"
ln -s "$LOCAL_APPDATA/Programs" "$WINEPREFIX/dosdevices/$SECOND_DRIVE:"
other_name="$SECOND_DRIVE:\\QorviSolvane\\uninstall.exe"
run_command "\"$other_name\" /S"
status=$JOB_STATUS
rm "$WINEPREFIX/dosdevices/$SECOND_DRIVE:"
[ "$status" -eq 0 ] || fail "$other_name /S ended with status $status"
expect_unchanged "install for this user, uninstall as $other_name" "$E2E_TMP/before"
log "its uninstaller run as $other_name removed it as a whole"

# The browser control's document mode, which a launcher built with one sets for itself:
# the uninstaller of such a build removes exactly the launcher's value, for the user who
# uninstalls; a build without one leaves it. Each case: setup | whether the value goes.
other_setup "$RUN_DIR/plain-setup.exe" "$BUILT_EXE" '; no document mode'
EMULATION_KEY='HKCU\Software\Microsoft\Internet Explorer\Main\FeatureControl\FEATURE_BROWSER_EMULATION'
document_modes=(
    "$WIN_EARLIER_SETUP|gone"
    "$(wine winepath -w "$RUN_DIR/plain-setup.exe" 2>/dev/null | tr -d '\r')|kept"
)
for case in "${document_modes[@]}"; do
    setup=${case%%|*} ours=${case#*|}
    run_command "\"$setup\" /S /CurrentUser"
    [ "$JOB_STATUS" -eq 0 ] || fail "$setup /S /CurrentUser ended with status $JOB_STATUS"
    for value in QorviSolvane.exe:11000 Other.exe:10001; do
        wine reg add "$EMULATION_KEY" /v "${value%%:*}" /t REG_DWORD /d "${value#*:}" /f >/dev/null 2>&1 ||
            fail "could not add $value under $EMULATION_KEY"
    done
    uninstall_quietly "$HKCU_ENTRY"
    expect_unchanged "$setup: install and uninstall for this user" "$E2E_TMP/before"
    found=$(reg_value "$EMULATION_KEY" QorviSolvane.exe)
    if [ "$ours" = gone ]; then
        [ -z "$found" ] || fail "$setup: the uninstall left QorviSolvane.exe = $found under $EMULATION_KEY"
    else
        [ "$found" = 0x2af8 ] || fail "$setup: the uninstall changed QorviSolvane.exe to '$found' under $EMULATION_KEY"
    fi
    [ "$(reg_value "$EMULATION_KEY" Other.exe)" = 0x2711 ] ||
        fail "$setup: the uninstall changed Other.exe under $EMULATION_KEY"
    wine reg delete "$EMULATION_KEY" /f >/dev/null 2>&1 || fail "could not delete $EMULATION_KEY"
done
log "a build with a document mode removed the launcher's value (only that one); one without left it"

# 8. Interactively: refused with a message; setup stays for another choice. It is started
# as start_installed starts the launcher, and its windows are found the same way.
# setup_windows: ids of the setup's visible windows (the page, a message box), named
# "QorviSolvane 安装". Only the ASCII start is matched: under a non-UTF-8 locale Wine
# gives X the Chinese part as question marks.
setup_windows() { prefix_windows '^QorviSolvane' "$WIN_SETUP" | cut -d' ' -f1; }
# wait_setup_windows <count>: until the setup shows that many.
wait_setup_windows() {
    local deadline=$(($(now_ms) + 30000))
    until [ "$(setup_windows | wc -l)" -eq "$1" ]; do
        kill -0 "$STARTER_PID" 2>/dev/null || fail "setup ended while $1 windows were expected"
        [ "$(now_ms)" -lt "$deadline" ] || fail "setup did not show $1 windows within 30 s"
        sleep 0.05
    done
}
wine "$RUN_IN_JOB" "\"$WIN_SETUP\" /CurrentUser \"/D=$letter:\\Games Q\\Launcher\"" </dev/null \
    >"$E2E_TMP/setup.log" 2>&1 &
STARTER_PID=$!
track "$STARTER_PID"
wait_setup_windows 1
page=$(setup_windows)
# The components page, then the folder page: Next on each.
send_keys "$page" Return
send_keys "$page" Return
wait_setup_windows 2
message=$(setup_windows | grep -vx "$page")
# OK; the box is gone before the key's release, which xdotool reports as an error.
xdotool key --window "$message" Return >/dev/null 2>&1
wait_setup_windows 1
expect_unchanged "interactive setup refusing a missing drive" "$E2E_TMP/before"
log "the folder page refused $letter: with a message and stayed for another choice; nothing written"
kill -0 "$STARTER_PID" 2>/dev/null || fail "setup ended after refusing the folder"
# The page is still there for another choice; this run's cleanup ends it.
log "PASS"
