#!/usr/bin/env bash
# Signs one Windows executable in place with an Authenticode signature (SHA-256, osslsigncode).
#   sign-file.sh (--pfx <file> | --cert <file> --key <file>)
#                [--password-env <variable> | --password-file <file>]
#                [--timestamp <url>] [--description <text>] [--remove-on-failure] <exe>
# The password is read here only, from the named variable or file, and reaches osslsigncode
# through a pipe: it is never on a command line, in a file this writes, or in the output.
# The signed copy is written beside <exe> and renamed over it only once complete. On failure
# one line "sign-file: <exe>: <reason>" goes to stderr, the status is 1 and <exe> is left as
# it was; with --remove-on-failure it is removed, so a build never takes an unsigned file for
# a finished one. A file that already carries a signature is refused: nothing is signed twice.
set -uo pipefail

pfx= cert= key= password_env= password_file= timestamp= description= remove_on_failure= file=
usage() {
    echo "usage: sign-file.sh (--pfx F | --cert F --key F) [--password-env V | --password-file F]" \
        "[--timestamp URL] [--description TEXT] [--remove-on-failure] EXE" >&2
    exit 2
}
while [ $# -gt 0 ]; do
    case $1 in
    --pfx) pfx=${2-} && shift ;;
    --cert) cert=${2-} && shift ;;
    --key) key=${2-} && shift ;;
    --password-env) password_env=${2-} && shift ;;
    --password-file) password_file=${2-} && shift ;;
    --timestamp) timestamp=${2-} && shift ;;
    --description) description=${2-} && shift ;;
    --remove-on-failure) remove_on_failure=1 ;;
    -*) usage ;;
    *)
        [ -z "$file" ] || usage
        file=$1
        ;;
    esac
    shift
done
[ -n "$file" ] || usage
[ -n "$pfx" ] || { [ -n "$cert" ] && [ -n "$key" ]; } || usage

work=
finish() { [ -n "$work" ] && rm -rf "$work"; }
trap finish EXIT
fail() {
    echo "sign-file: $file: $*" >&2
    [ -n "$remove_on_failure" ] && rm -f "$file"
    exit 1
}

[ -f "$file" ] || fail "no such file to sign"
command -v osslsigncode >/dev/null || fail "osslsigncode is not installed (Debian: apt-get install osslsigncode)"
for credential in "$pfx" "$cert" "$key" "$password_file"; do
    [ -z "$credential" ] || [ -r "$credential" ] || fail "certificate file not found or not readable: $credential"
done
if [ -n "$password_env" ]; then
    [ -n "${!password_env+set}" ] || fail "the password variable $password_env is not set"
fi

work=$(mktemp -d "$(dirname "$file")/.sign-XXXXXX") || fail "cannot make a temporary folder beside it"
if osslsigncode extract-signature -in "$file" -out "$work/present" >/dev/null 2>&1; then
    fail "it is already signed; refusing to sign it twice"
fi

args=(sign -h sha256)
if [ -n "$pfx" ]; then args+=(-pkcs12 "$pfx"); else args+=(-certs "$cert" -key "$key"); fi
[ -n "$description" ] && args+=(-n "$description")
[ -n "$timestamp" ] && args+=(-ts "$timestamp")
args+=(-in "$file" -out "$work/signed")
if [ -n "$password_env" ] && [ -n "${!password_env}" ]; then
    # printf is a shell builtin: the password goes into the pipe, not onto a command line.
    osslsigncode "${args[@]}" -readpass <(printf '%s' "${!password_env}") >"$work/log" 2>&1
elif [ -n "$password_file" ]; then
    osslsigncode "${args[@]}" -readpass "$password_file" >"$work/log" 2>&1
else
    osslsigncode "${args[@]}" >"$work/log" 2>&1
fi
status=$?
if [ $status -ne 0 ] || [ ! -s "$work/signed" ]; then
    if grep -qiE 'wrong password|mac verify failure|bad decrypt' "$work/log"; then
        fail "wrong password for the certificate ${pfx:-$key}"
    fi
    fail "osslsigncode could not sign it: $(grep -v -m1 -e '^Failed$' -e '^$' "$work/log" || echo "status $status")"
fi
mv -f "$work/signed" "$file" || fail "cannot replace it with the signed copy"
echo "sign-file: signed $file"
