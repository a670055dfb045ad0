#!/usr/bin/env bash
# Authenticode signatures that "_internal sign" makes verify under osslsigncode, with keys in each PVK form, a
# certificate in DER or in base64, a signature made again over an old one, and a countersignature from a timestamp
# that a "postURL" handler fetched. Wrong passwords, keys and sources fail with their messages and write nothing.
#
#     signing_test.sh program
set -u
cd "$(dirname "$0")/../../.."
program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "$*"
    ((++failures))
}

cat >"$work/stub.c" <<'STUB'
#pragma section(".project", read)
__declspec(allocate(".project")) const unsigned char project[8] = {0};
int mainCRTStartup(void) { return project[0]; }
STUB
clang --target=i686-pc-windows-msvc -c "$work/stub.c" -o "$work/stub.obj" &&
    lld-link /nodefaultlib /entry:mainCRTStartup /subsystem:console /fixed /out:"$work/app.exe" "$work/stub.obj" \
        >/dev/null || { echo "the stub does not build"; exit 1; }
clang --target=x86_64-pc-windows-msvc -c "$work/stub.c" -o "$work/stub64.obj" &&
    lld-link /nodefaultlib /entry:mainCRTStartup /subsystem:console /out:"$work/app64.exe" "$work/stub64.obj" \
        >/dev/null || { echo "the 64-bit stub does not build"; exit 1; }
# One byte more, so that the image does not end on a multiple of 8 and the signature is padded.
printf 'x' >>"$work/app.exe"

legacy=(-provider legacy -provider default)
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" -subj "/CN=Vexel Test" \
    -days 2 2>/dev/null &&
    openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/other.pem" -out "$work/other.cert" \
        -subj "/CN=Other" -days 2 2>/dev/null &&
    openssl crl2pkcs7 -nocrl -certfile "$work/cert.pem" -outform DER -out "$work/cert.spc" &&
    base64 "$work/cert.spc" >"$work/cert.b64" &&
    openssl rsa -in "$work/key.pem" -outform PVK -pvk-none -out "$work/plain.pvk" 2>/dev/null &&
    openssl rsa "${legacy[@]}" -in "$work/key.pem" -outform PVK -pvk-strong -passout pass:secret \
        -out "$work/strong.pvk" 2>/dev/null &&
    openssl rsa "${legacy[@]}" -in "$work/key.pem" -outform PVK -pvk-weak -passout pass:secret \
        -out "$work/weak.pvk" 2>/dev/null &&
    openssl rsa -in "$work/other.pem" -outform PVK -pvk-none -out "$work/other.pvk" 2>/dev/null &&
    printf 'stamped' >"$work/data" &&
    openssl smime -sign -binary -in "$work/data" -signer "$work/cert.pem" -inkey "$work/key.pem" -outform DER \
        -nodetach -out "$work/stamp.der" || { echo "the keys cannot be made"; exit 1; }

# sign OUTPUT [VARIABLE=VALUE...]: the signer's result; the handler's posts are in $work/posts.
sign() {
    local output=$1
    shift
    env SIGN_CERTIFICATE="$work/cert.spc" SIGN_PRIVATEKEY="$work/plain.pvk" SIGN_INPUT="$work/app.exe" \
        SIGN_OUTPUT="$output" "$@" "$program" -ui tests/programs/ide/stacks/sign_windows.kiv 2>"$work/log" \
        >/dev/null </dev/null
    grep -c '^posted:' "$work/log" >"$work/posts"
    sed -n 's/^signed://p' "$work/log"
}

verifies() {
    osslsigncode verify -in "$1" -CAfile "$work/cert.pem" >"$work/verify" 2>&1 && grep -q "Signature verification: ok" "$work/verify"
}

for key in plain strong weak; do
    result=$(sign "$work/$key.exe" SIGN_PRIVATEKEY="$work/$key.pvk" SIGN_PASSPHRASE=secret)
    [[ -z $result ]] || fail "$key: $result"
    verifies "$work/$key.exe" || fail "$key: $(cat "$work/verify")"
done

result=$(sign "$work/text.exe" SIGN_CERTIFICATE="$work/cert.b64" SIGN_DESCRIPTION="Vexel application" \
    SIGN_URL=http://vexel.example)
[[ -z $result ]] || fail "base64: $result"
verifies "$work/text.exe" || fail "base64: $(cat "$work/verify")"
grep -q "Text description: Vexel application" "$work/verify" || fail "no description: $(cat "$work/verify")"

# Signing a signed file replaces its signature, which started where the new one starts.
result=$(sign "$work/again.exe" SIGN_INPUT="$work/plain.exe")
[[ -z $result ]] || fail "again: $result"
verifies "$work/again.exe" || fail "again: $(cat "$work/verify")"
# The signatures differ in their signing time alone.
[[ $(stat -c %s "$work/again.exe") == $(stat -c %s "$work/plain.exe") ]] || fail "signing again made another size"

result=$(sign "$work/stamped.exe" SIGN_TIMESTAMPER=http://stamp.example SIGN_ANSWER="$(base64 -w0 "$work/stamp.der")")
[[ -z $result && $(cat "$work/posts") == 1 ]] || fail "stamped: $result after $(cat "$work/posts") posts"
verifies "$work/stamped.exe" || fail "stamped: $(cat "$work/verify")"
grep -q "Countersignatures:" "$work/verify" || fail "no countersignature: $(cat "$work/verify")"

# failing OUTPUT MESSAGE [VARIABLE=VALUE...]: the signer refuses with the message and leaves no output.
failing() {
    local output=$1 message=$2
    shift 2
    result=$(sign "$output" "$@")
    [[ $result == "$message" ]] || fail "expected \"$message\", got \"$result\""
    [[ -e $output ]] && fail "\"$message\" left an output"
}
failing "$work/f1.exe" "unable to contact timestamping authority" SIGN_TIMESTAMPER=http://stamp.example SIGN_ANSWER=fail
[[ $(cat "$work/posts") == 5 ]] || fail "$(cat "$work/posts") posts to a service that never answers"
failing "$work/f2.exe" "invalid timestamp returned" SIGN_TIMESTAMPER=http://stamp.example SIGN_ANSWER=bm90aGluZw==
failing "$work/f3.exe" "no password specified" SIGN_PRIVATEKEY="$work/strong.pvk"
failing "$work/f4.exe" "bad password specified" SIGN_PRIVATEKEY="$work/strong.pvk" SIGN_PASSPHRASE=wrong
failing "$work/f5.exe" "private key does not match certificate" SIGN_PRIVATEKEY="$work/other.pvk"
failing "$work/f6.exe" "could not decode certificate" SIGN_CERTIFICATE="$work/key.pem"
failing "$work/f7.exe" "could not decode private key" SIGN_PRIVATEKEY="$work/cert.spc"
failing "$work/f8.exe" "invalid windows standalone engine file" SIGN_INPUT="$work/cert.spc"
# Only 32-bit programs are signed: a PE32+ image has its certificate directory elsewhere.
failing "$work/f64.exe" "invalid windows standalone engine file" SIGN_INPUT="$work/app64.exe"
# A certificate directory that points into the headers is no signature at the end of the file.
cp "$work/app.exe" "$work/pointing.exe"
header=$(od -An -tu4 -j60 -N4 "$work/app.exe" | tr -d ' ')
size=$(stat -c %s "$work/pointing.exe")
/usr/bin/python3 -c 'import struct, sys; sys.stdout.buffer.write(struct.pack("<II", 64, int(sys.argv[1]) - 64))' \
    "$size" | dd of="$work/pointing.exe" bs=1 seek=$((header + 152)) conv=notrunc 2>/dev/null
failing "$work/f10.exe" "unknown error" SIGN_INPUT="$work/pointing.exe"
# A certificate store is not supported: it fails rather than leave an empty file for a signed one.
failing "$work/f9.exe" "could not load certificate" SIGN_CERTIFICATE= SIGN_PRIVATEKEY= SIGN_CERTSTORE=My

cp "$work/app.exe" "$work/kept.exe"
failing "$work/none.exe" "bad password specified" SIGN_INPUT="$work/kept.exe" SIGN_OUTPUT="$work/kept.exe" \
    SIGN_PRIVATEKEY="$work/strong.pvk" SIGN_PASSPHRASE=wrong
cmp -s "$work/kept.exe" "$work/app.exe" || fail "a failed signing changed the input that was its output"
((failures == 0))
