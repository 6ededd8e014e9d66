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
#   4. upgrades whose write fails (the launcher file held open by another program, in the
#      installed folder or in the folder the copy would move to): exit code 4, nothing
#      changed, the installed launcher still starts;
#   5. folders that cannot be used (a missing drive, a relative path, a forbidden
#      character, a file in the way): exit code 3 and nothing written anywhere;
#   6. the entry's quiet uninstall command leaves everything as it was before setup;
#   7. /CurrentUser: the user's own programs folder, an HKCU entry and the user's own
#      shortcuts, nothing under Program Files, the all-users menus or HKLM; its uninstall
#      leaves everything as before;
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
    local entry name expected actual
    for entry in "DisplayName=QorviSolvane" "DisplayVersion=$version" "Publisher=QorviSolvane" \
        "InstallLocation=$2" "DisplayIcon=$2\\QorviSolvane.exe,0" "UninstallString=\"$2\\uninstall.exe\"" \
        "QuietUninstallString=\"$2\\uninstall.exe\" /S"; do
        name=${entry%%=*} expected=${entry#*=}
        actual=$(reg_value "$1" "$name")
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

# launcher_shows_login <Windows path of the executable>: it starts, shows its login
# window and ends with status 0 when the window is closed.
launcher_shows_login() {
    start_launcher_as_is "$1"
    wait_window "$LAUNCHER_TITLE" 30
    close_window "$WINDOW_ID"
    wait_exit "$LAUNCHER_PID" 10 || fail "$1 still runs 10 s after its window was closed"
    [ "$EXIT_STATUS" -eq 0 ] || fail "$1 ended with status $EXIT_STATUS"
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
    "$COMMON_START_MENU/Programs/QorviSolvane.lnk f" "$COMMON_DESKTOP/QorviSolvane.lnk f" | sort >"$E2E_TMP/expected"
expect_same "files added by setup (expected < > found)" "$E2E_TMP/expected" "$E2E_TMP/added"
comm -23 <(files_of "$E2E_TMP/before") <(files_of "$E2E_TMP/installed") >"$E2E_TMP/changed"
[ ! -s "$E2E_TMP/changed" ] || fail "setup changed or removed files:"$'\n'"$(cat "$E2E_TMP/changed")"
expect_same "Uninstall keys apart from the product's entry (before < > after setup)" \
    <(registry_of "$E2E_TMP/before") <(registry_of "$E2E_TMP/installed" | without_key "$HKLM_ENTRY")

# 2. The installed launcher shows its login window (it runs as installed, with its
# compiled login address: this step needs no login page); while it runs, neither setup
# nor the uninstaller changes anything.
EXE="$WIN_INSTALL_DIR\\QorviSolvane.exe"
start_launcher_as_is "$EXE"
wait_window "$LAUNCHER_TITLE" 30
running=$(tr '\0' ' ' <"/proc/$LAUNCHER_PID/cmdline" 2>/dev/null)
[[ "$running" == "$EXE"* ]] || fail "the launcher process runs '$running', not the installed executable"
log "the installed launcher shows its login window (window $WINDOW_ID)"
run_job "/S"
[ "$JOB_STATUS" -eq 2 ] || fail "setup over the running launcher ended with status $JOB_STATUS, expected 2"
expect_unchanged "setup over the running launcher" "$E2E_TMP/installed"
run_command "$(reg_value "$HKLM_ENTRY" QuietUninstallString)"
expect_unchanged "uninstall of the running launcher" "$E2E_TMP/installed"
log "setup and uninstall left the running launcher's installation alone"
close_window "$WINDOW_ID"
wait_exit "$LAUNCHER_PID" 10 || fail "the installed launcher still runs 10 s after its window was closed"
[ "$EXIT_STATUS" -eq 0 ] || fail "the installed launcher ended with status $EXIT_STATUS"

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

# 4. Upgrades whose write fails: the earlier installation as it was, and it still starts.
# Each case: the folder setup is given | the file held open (the folder's launcher).
mkdir -p "$GAMES/Blocked"
cp "$BUILT_EXE" "$GAMES/Blocked/QorviSolvane.exe"
blocked=(
    "$WIN_CURRENT_DIR|$CURRENT_DIR/QorviSolvane.exe"
    "$WIN_GAMES\\Blocked|$GAMES/Blocked/QorviSolvane.exe"
)
snapshot >"$E2E_TMP/before_blocked"
for case in "${blocked[@]}"; do
    folder=${case%%|*} held=${case#*|}
    hold "$held"
    run_job "/S \"/D=$folder\""
    release
    [ "$JOB_STATUS" -eq 4 ] || fail "setup into $folder with $held held ended with status $JOB_STATUS, expected 4"
    expect_unchanged "failed upgrade into $folder" "$E2E_TMP/before_blocked"
    launcher_shows_login "$WIN_CURRENT_DIR\\QorviSolvane.exe"
done
rm -r "$GAMES/Blocked"
log "upgrades whose write failed ended with 4 and left the installed launcher working"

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
    "$USER_DIR/uninstall.exe f" "$USER_START_MENU/Programs/QorviSolvane.lnk f" \
    "$USER_DESKTOP/QorviSolvane.lnk f" | sort >"$E2E_TMP/expected"
expect_same "files changed by setup /CurrentUser (expected < > found)" "$E2E_TMP/expected" "$E2E_TMP/added"
expect_same "Uninstall keys apart from the user's entry (before < > after setup /CurrentUser)" \
    <(registry_of "$E2E_TMP/before") <(registry_of "$E2E_TMP/user_installed" | without_key "$HKCU_ENTRY")
log "installed for this user: its programs folder, its shortcuts and the HKCU entry; nothing for all users"
uninstall_quietly "$HKCU_ENTRY"
expect_unchanged "install and uninstall for this user" "$E2E_TMP/before"
log "its uninstall left everything as before"

# 8. Interactively: refused with a message; setup stays for another choice.
# setup_windows: ids of the setup's visible windows (the page, a message box), named
# "QorviSolvane 安装". Only the ASCII start is matched: under a non-UTF-8 locale Wine
# gives X the Chinese part as question marks.
setup_windows() { xdotool search --all --onlyvisible --pid "$LAUNCHER_PID" --name '^QorviSolvane' 2>/dev/null; }
# wait_setup_windows <count>: until the setup shows that many.
wait_setup_windows() {
    local deadline=$(($(now_ms) + 30000))
    until [ "$(setup_windows | wc -l)" -eq "$1" ]; do
        kill -0 "$LAUNCHER_PID" 2>/dev/null || fail "setup ended while $1 windows were expected"
        [ "$(now_ms)" -lt "$deadline" ] || fail "setup did not show $1 windows within 30 s"
        sleep 0.05
    done
}
wine "$SETUP" /CurrentUser "/D=$letter:\\Games Q\\Launcher" </dev/null >"$E2E_TMP/setup.log" 2>&1 &
LAUNCHER_PID=$!
track "$LAUNCHER_PID"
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
kill -0 "$LAUNCHER_PID" 2>/dev/null || fail "setup ended after refusing the folder"
# The page is still there for another choice; this run's cleanup ends it.
log "PASS"
