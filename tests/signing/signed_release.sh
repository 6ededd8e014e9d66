#!/usr/bin/env bash
# A signed release, as an operator builds it, with a throwaway CA and code-signing
# certificate made here by openssl:
#   0. the build this test belongs to, with no certificate set, signs nothing and keeps the
#      default names;
#   1. a tree configured with the certificate (a PFX whose password is in an environment
#      variable) and other product and company names builds the launcher and the setup
#      program; both carry one valid SHA-256 signature by that certificate (osslsigncode
#      verify against the CA), and their version information names that product and company;
#   2. the signed launcher starts under Wine and shows its login window;
#   3. a silent install puts exactly the signed launcher and a signed uninstaller in place,
#      and that uninstaller removes them;
#   4. a missing certificate file, and a wrong password when the launcher or the uninstaller
#      is signed, fail the build with one line saying so and leave no unsigned or
#      half-signed file behind;
#   5. neither password appears anywhere in the tree or in the build output.
# The tree is configured with the operator's preset "release", in another folder.
# Called as: bash signed_release.sh <QorviSolvane.exe> <build-dir> <run_in_job.exe> <tree> <cmake>
source "$(dirname "$0")/../e2e/lib.sh"
USAGE="usage: $0 <QorviSolvane.exe> <build-dir> <run_in_job.exe> <tree> <cmake>"
RUN_IN_JOB=${3:?$USAGE} TREE=${4:?$USAGE} CMAKE=${5:?$USAGE}
e2e_init "$1" "$2"
for tool in openssl osslsigncode python3; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (tools/setup-deps.sh)"
done
[ -f "$RUN_IN_JOB" ] || fail "no run_in_job helper at $RUN_IN_JOB"
HERE=$(cd "$(dirname "$0")" && pwd)

# The certificates: a CA and a code-signing certificate it issued, in a PKCS#12 file.
CERTS=$E2E_TMP/certs
mkdir -p "$CERTS"
RUN_ID=$(openssl rand -hex 4)
CA_NAME="QorviSolvane Test CA $RUN_ID"
SIGNER_NAME="QorviSolvane Test Signer $RUN_ID"
PASSWORD="pw $(openssl rand -hex 12)"
WRONG_PASSWORD="wrong $(openssl rand -hex 12)"
{
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=$CA_NAME" \
        -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
        -keyout "$CERTS/ca.key" -out "$CERTS/ca.pem" &&
        openssl req -newkey rsa:2048 -nodes -subj "/CN=$SIGNER_NAME" \
            -keyout "$CERTS/signer.key" -out "$CERTS/signer.csr" &&
        printf '%s\n' "basicConstraints=CA:FALSE" "keyUsage=critical,digitalSignature" \
            "extendedKeyUsage=codeSigning" >"$CERTS/signer.ext" &&
        openssl x509 -req -days 2 -in "$CERTS/signer.csr" -CA "$CERTS/ca.pem" -CAkey "$CERTS/ca.key" \
            -CAcreateserial -extfile "$CERTS/signer.ext" -out "$CERTS/signer.pem" &&
        PFX_PASSWORD=$PASSWORD openssl pkcs12 -export -inkey "$CERTS/signer.key" -in "$CERTS/signer.pem" \
            -passout env:PFX_PASSWORD -out "$CERTS/signer.pfx"
} >"$E2E_TMP/openssl.log" 2>&1 || fail "openssl could not make the certificates:"$'\n'"$(cat "$E2E_TMP/openssl.log")"
PFX=$CERTS/signer.pfx

PRODUCT_NAME="Signed Test 测试产品"
COMPANY_NAME="Operator Test Co."
EXE_SIGNED=$TREE/QorviSolvane.exe
BUILD_LOGS=()

# configure <build log> <-D settings...>: (re)configures the tree; signing settings not given
# are cleared.
configure() {
    local log=$1
    shift
    BUILD_LOGS+=("$log")
    (cd "$REPO_DIR" && "$CMAKE" --preset release -B "$TREE" -DLAUNCHER_LOGIN_URL="$(login_url_of_build)" \
        -DLAUNCHER_PRODUCT_NAME="$PRODUCT_NAME" -DLAUNCHER_COMPANY_NAME="$COMPANY_NAME" \
        -DLAUNCHER_SIGN_CERT= -DLAUNCHER_SIGN_KEY= -DLAUNCHER_SIGN_PASSWORD_FILE= \
        -DLAUNCHER_SIGN_PASSWORD_ENV=QS_TEST_SIGN_PASSWORD "$@") </dev/null >"$log" 2>&1 ||
        fail "configuring the signed tree failed:"$'\n'"$(tail -20 "$log")"
}

# build <log> <password> <targets...>: builds them with that password in the named variable;
# sets BUILD_STATUS.
build() {
    local log=$1 password=$2
    shift 2
    BUILD_LOGS+=("$log")
    QS_TEST_SIGN_PASSWORD=$password "$CMAKE" --build "$TREE" -j2 --target "$@" </dev/null >"$log" 2>&1
    BUILD_STATUS=$?
}

# setup_exe: the tree's setup program.
setup_exe() { ls "$TREE"/QorviSolvane-*-setup.exe 2>/dev/null; }

# expect_signed <file>: one valid SHA-256 signature by the test signer, chained to the test CA.
expect_signed() {
    local out=$E2E_TMP/verify.log
    osslsigncode verify -CAfile "$CERTS/ca.pem" -in "$1" >"$out" 2>&1 ||
        fail "$1 has no signature that verifies against the test CA:"$'\n'"$(tail -5 "$out")"
    local line
    for line in "Signature verification: ok" "Number of verified signatures: 1" \
        "Subject: /CN=$SIGNER_NAME" "Issuer : /CN=$CA_NAME" "Message digest algorithm  : SHA256"; do
        grep -qF -- "$line" "$out" || fail "osslsigncode verify of $1 does not say '$line':"$'\n'"$(cat "$out")"
    done
    grep -q 'Signature Index: 1' "$out" && fail "$1 carries more than one signature"
    return 0
}

# version_string <file> <key>: a string of the file's version information.
version_string() { python3 "$HERE/version_string.py" "$1" "$2"; }

# expect_names <file> <description>: product and company names in the version information.
expect_names() {
    local key expected actual
    for key in ProductName CompanyName FileDescription LegalCopyright; do
        case $key in
        ProductName) expected=$PRODUCT_NAME ;;
        CompanyName) expected=$COMPANY_NAME ;;
        FileDescription) expected="$PRODUCT_NAME $2" ;;
        LegalCopyright) expected="Copyright (C) $COMPANY_NAME" ;;
        esac
        actual=$(version_string "$1" "$key")
        [ "$actual" = "$expected" ] || fail "$(basename "$1"): $key is '$actual', expected '$expected'"
    done
}

# expect_one_failure_line <log> <pattern>: the failed build said why in exactly one line.
expect_one_failure_line() {
    local lines
    lines=$(grep '^sign-file: ' "$1" | grep -v '^sign-file: signed ')
    [ "$(grep -c . <<<"$lines")" -eq 1 ] && grep -qE -- "$2" <<<"$lines" ||
        fail "expected one line matching '$2'; the build said:"$'\n'"$(cat "$1")"
}

# expect_no_leftovers <case> [<log>]: no signing temporaries in the tree, and the file whose
# signing failed (the log's line names it: makensis signs the uninstaller in a temporary file)
# is gone.
expect_no_leftovers() {
    local left failed
    left=$(find "$TREE" -name '.sign-*')
    [ -z "$left" ] || fail "$1 left temporary files behind:"$'\n'"$left"
    [ -n "${2:-}" ] || return 0
    failed=$(sed -n 's/^sign-file: \(\/[^:]*\): .*/\1/p' "$2" | head -1)
    [ -n "$failed" ] || fail "$1: the failure line names no file"
    [ ! -e "$failed" ] || fail "$1 left the file it failed to sign behind: $failed"
}

# 0. The build this test belongs to sets no certificate: it signs nothing and keeps the
# default names.
for file in "$EXE" "$BUILD_DIR"/QorviSolvane-*-setup.exe; do
    [ -f "$file" ] || continue
    osslsigncode extract-signature -in "$file" -out "$E2E_TMP/signature" >/dev/null 2>&1 &&
        fail "$file of the build without a certificate is signed"
    for key in ProductName CompanyName; do
        [ "$(version_string "$file" "$key")" = QorviSolvane ] || fail "$file: $key is not the default, QorviSolvane"
    done
done
log "the build without a certificate: nothing signed, default names"

# 1. The signed build.
log "configuring and building the signed tree $TREE (the first run compiles everything)"
configure "$E2E_TMP/configure.log" -DLAUNCHER_SIGN_PFX="$PFX"
build "$E2E_TMP/build.log" "$PASSWORD" QorviSolvane setup
[ "$BUILD_STATUS" -eq 0 ] || fail "the signed build failed:"$'\n'"$(tail -30 "$E2E_TMP/build.log")"
SETUP=$(setup_exe)
[ -f "$SETUP" ] || fail "the signed build made no setup program"
expect_signed "$EXE_SIGNED"
expect_signed "$SETUP"
expect_names "$EXE_SIGNED" "游戏登录器"
expect_names "$SETUP" "安装程序"
expect_no_leftovers "the signed build"
log "launcher and setup program carry one valid signature each and name '$PRODUCT_NAME' of '$COMPANY_NAME'"

# 2. The signed launcher, as signed, shows its login window.
start_launcher_as_is "$EXE_SIGNED"
wait_window "$LAUNCHER_TITLE" 30
close_window "$WINDOW_ID"
wait_exit "$LAUNCHER_PID" 10 || fail "the signed launcher still runs 10 s after its window was closed"
[ "$EXIT_STATUS" -eq 0 ] || fail "the signed launcher ended with status $EXIT_STATUS"
log "the signed launcher showed its login window and closed"

# 3. Silent install and uninstall, in a folder of its own.
PRODUCT_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\QorviSolvane'
WIN_DIR='C:\QorviSolvane signing test'
INSTALL_DIR=$(wine winepath -u "$WIN_DIR" 2>/dev/null | tr -d '\r')
WIN_TEMP=$(wine cmd /c 'echo %TEMP%' 2>/dev/null | tr -d '\r')
TEMP_DIR=$(wine winepath -u "$WIN_TEMP" 2>/dev/null | tr -d '\r')
[ -n "$INSTALL_DIR" ] && [ -d "$TEMP_DIR" ] || fail "winepath did not map the prefix's folders"
run_job() {
    wine "$RUN_IN_JOB" "$1" >"$E2E_TMP/job.log" 2>&1
    JOB_STATUS=$?
    [ "$JOB_STATUS" -ne 124 ] || fail "'$1' still runs after 60 s"
}
installed_location() {
    wine reg query "$PRODUCT_KEY" /v InstallLocation 2>/dev/null | tr -d '\r' |
        sed -n 's/^ *InstallLocation *REG_SZ *//p'
}
uninstall_ours() { [ -f "$INSTALL_DIR/uninstall.exe" ] && run_job "\"$WIN_DIR\\uninstall.exe\" /S"; }
TEMP_BEFORE=$(printf '%s\n' "$TEMP_DIR"/~nsu*.tmp)
cleanup() {
    _e2e_cleanup
    uninstall_ours >/dev/null 2>&1
    local dir
    for dir in "$TEMP_DIR"/~nsu*.tmp; do
        [ -e "$dir" ] && ! grep -qxF "$dir" <<<"$TEMP_BEFORE" && rm -rf "$dir"
    done
    return 0
}
trap cleanup EXIT
# A copy an earlier run left goes first; another installation would be moved by setup.
[ "$(installed_location)" = "$WIN_DIR" ] && uninstall_ours
location=$(installed_location)
[ -z "$location" ] || fail "QorviSolvane is installed in this prefix at '$location'; setup would move it"

WIN_SETUP=$(wine winepath -w "$SETUP" 2>/dev/null | tr -d '\r')
run_job "\"$WIN_SETUP\" /S /D=$WIN_DIR"
[ "$JOB_STATUS" -eq 0 ] || fail "silent setup ended with status $JOB_STATUS"
cmp -s "$INSTALL_DIR/QorviSolvane.exe" "$EXE_SIGNED" || fail "the installed launcher is not the signed one"
expect_signed "$INSTALL_DIR/QorviSolvane.exe"
expect_signed "$INSTALL_DIR/uninstall.exe"
log "installed: the signed launcher and a signed uninstaller"
run_job "\"$WIN_DIR\\uninstall.exe\" /S"
[ "$JOB_STATUS" -eq 0 ] || fail "the signed uninstaller ended with status $JOB_STATUS"
[ ! -e "$INSTALL_DIR" ] && [ -z "$(installed_location)" ] ||
    fail "the signed uninstaller left $INSTALL_DIR or the installed-programs entry behind"
log "the signed uninstaller removed the installation"

# 4. Failures: <case>|<configure settings>|<password>|<target>|<file that must not be left>|<line>
MISSING=$CERTS/absent.pfx
while IFS='|' read -r name settings password target output line; do
    [ -n "$name" ] || continue
    configure "$E2E_TMP/configure-$name.log" "$settings"
    # The case starts from a signed launcher, and the file it checks is made anew.
    if [ "$target" = setup ]; then
        build "$E2E_TMP/prepare-$name.log" "$PASSWORD" QorviSolvane
        [ "$BUILD_STATUS" -eq 0 ] || fail "$name: signing the launcher first failed"
        cp "$EXE_SIGNED" "$E2E_TMP/launcher-before"
    fi
    rm -f "$output"
    build "$E2E_TMP/build-$name.log" "$password" "$target"
    [ "$BUILD_STATUS" -ne 0 ] || fail "$name: the build succeeded"
    grep -qE 'Linking CXX executable QorviSolvane.exe|Building the setup program' "$E2E_TMP/build-$name.log" ||
        fail "$name: the build failed before making $(basename "$output"):"$'\n'"$(cat "$E2E_TMP/build-$name.log")"
    expect_one_failure_line "$E2E_TMP/build-$name.log" "$line"
    [ ! -e "$output" ] || fail "$name: $(basename "$output") was left behind"
    expect_no_leftovers "$name" "$E2E_TMP/build-$name.log"
    if [ "$target" = setup ]; then
        cmp -s "$EXE_SIGNED" "$E2E_TMP/launcher-before" || fail "$name: the signed launcher changed"
    fi
    log "$name: the build failed with: $(grep '^sign-file: ' "$E2E_TMP/build-$name.log")"
done <<EOF
missing-certificate|-DLAUNCHER_SIGN_PFX=$MISSING|$PASSWORD|QorviSolvane|$EXE_SIGNED|QorviSolvane\.exe: certificate file not found or not readable: .*absent\.pfx$
wrong-password|-DLAUNCHER_SIGN_PFX=$PFX|$WRONG_PASSWORD|QorviSolvane|$EXE_SIGNED|QorviSolvane\.exe: wrong password for the certificate .*signer\.pfx$
wrong-password-uninstaller|-DLAUNCHER_SIGN_PFX=$PFX|$WRONG_PASSWORD|setup|$SETUP|: wrong password for the certificate .*signer\.pfx$
EOF

# 5. Neither password is anywhere in the tree or in what the builds printed.
leaks=$(grep -rlaF -e "$PASSWORD" -e "$WRONG_PASSWORD" "$TREE" "${BUILD_LOGS[@]}")
[ -z "$leaks" ] || fail "the password is written in:"$'\n'"$leaks"
log "no password in the tree or the build output"
log "PASS"
