#!/usr/bin/env bash
# The Mach-O writer on small engines built here with clang and ld64.lld: a macOS x86-64 engine, and a universal iOS
# engine of an armv7 and an arm64 slice. The outputs pass llvm-objdump and llvm-readobj, their "__PROJECT" segments
# hold the capsule, "__MISC" and "__LINKEDIT" have moved behind them, slices are kept by architecture and minimum
# versions are set. An architecture list that keeps nothing, and engines of the wrong kind, are refused.
#
#     macho_stubs_test.sh program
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
linker=$(command -v ld64.lld || echo /usr/lib/llvm-14/bin/ld64.lld)
lipo=$(command -v llvm-lipo || echo /usr/lib/llvm-14/bin/llvm-lipo)

cat >"$work/stub.c" <<'STUB'
__attribute__((section("__PROJECT,__project"), used)) const unsigned char project[16] = {1};
__attribute__((section("__MISC,__misc"), used)) const unsigned char misc[16] = {2};
int main(void) { return 0; }
STUB
# stub NAME TARGETS...: a library of text stubs, so that the engines link against frameworks that are not here.
library() {
    local name=$1 install=$2 targets=$3
    printf -- "--- !tapi-tbd\ntbd-version: 4\ntargets: [ %s ]\ninstall-name: '%s'\nexports:\n  - targets: [ %s ]\n    symbols: [ _%sMain ]\n...\n" \
        "$targets" "$install" "$targets" "$name" >"$work/$name.tbd"
}
library System /usr/lib/libSystem.B.dylib "x86_64-macos, armv7-ios, arm64-ios"
library Cocoa /System/Library/Frameworks/Cocoa.framework/Versions/A/Cocoa "x86_64-macos"
library UIKit /System/Library/Frameworks/UIKit.framework/UIKit "armv7-ios, arm64-ios"
engine() { # ARCH TARGET PLATFORM VERSION FRAMEWORK OUTPUT
    clang --target="$2" -c "$work/stub.c" -o "$work/$1.o" &&
        "$linker" -arch "$1" -platform_version "$3" "$4" "$4" -e _main "$work/$1.o" "$work/System.tbd" \
            "$work/$5.tbd" -o "$6"
}
engine x86_64 x86_64-apple-macos10.12 macos 10.12 Cocoa "$work/mac" &&
    engine armv7 armv7-apple-ios9.0 ios 9.0 UIKit "$work/armv7" &&
    engine arm64 arm64-apple-ios9.0 ios 9.0 UIKit "$work/arm64" &&
    "$lipo" -create "$work/armv7" "$work/arm64" -output "$work/ios" || { echo "the stubs do not build"; exit 1; }

# deploy PLATFORM ENGINE OUTPUT [VARIABLE=VALUE...]: the builder's result.
deploy() {
    local platform=$1 engine=$2 output=$3
    shift 3
    env DEPLOY_PLATFORM="$platform" DEPLOY_ENGINE="$engine" DEPLOY_STACKFILE="$PWD/examples/hello.kiv" \
        DEPLOY_OUTPUT="$output" "$@" "$program" -ui tests/programs/ide/stacks/deploy_platform.kiv 2>&1 >/dev/null \
        </dev/null | sed -n 's/^deployed://p'
}

# judged FILE: llvm-objdump and llvm-readobj read every header of it without a complaint.
judged() {
    llvm-objdump --macho --all-headers "$1" >"$work/headers" 2>"$work/complaints" && [[ ! -s $work/complaints ]] &&
        llvm-readobj --macho-segment --file-headers "$1" >/dev/null 2>>"$work/complaints" && [[ ! -s $work/complaints ]]
}

# The capsule in the project section reads back.
capsule_reads() {
    EXTRACT_SEGMENT=__PROJECT EXTRACT_SECTION=__project EXTRACT_FILE=$1 EXTRACT_OUTPUT=$work/section \
        "$program" -ui tests/programs/ide/stacks/extract_section.kiv 2>/dev/null >/dev/null </dev/null &&
        /usr/bin/python3 tests/programs/desktop/capsule_decode.py --section "$work/section" examples/hello.kiv \
            >"$work/sections"
}

# segment FILE NAME FIELD: the field of the segment's command in the first slice, as llvm-objdump prints it.
segment() {
    llvm-objdump --macho --private-headers "$1" | awk -v name="$2" -v field="$3" \
        '$1 == "segname" && $2 == name { found = 1 } found && $1 == field { print $2; exit }'
}

result=$(deploy macosx "$work/mac" "$work/mac.app" DEPLOY_MIN_OS_VERSION=10.6)
[[ -z $result ]] || fail "macOS: $result"
judged "$work/mac.app" || fail "macOS: $(head -3 "$work/complaints")"
capsule_reads "$work/mac.app" || fail "macOS: the capsule does not read back: $(cat "$work/sections")"
[[ $(segment "$work/mac.app" __PROJECT filesize) == 16384 ]] || fail "macOS: __PROJECT is not 16 KiB"
[[ $(segment "$work/mac.app" __MISC fileoff) == $(($(segment "$work/mac.app" __PROJECT fileoff) + 16384)) ]] ||
    fail "macOS: __MISC does not follow __PROJECT"
llvm-objdump --macho --private-headers "$work/mac.app" | grep -A3 LC_VERSION_MIN_MACOSX | grep -q "version 10.6$" ||
    fail "macOS: the minimum version is not 10.6"
llvm-objdump --macho --section=__MISC,__misc -s "$work/mac.app" | grep -q "	02 00 00 00 " ||
    fail "macOS: __MISC lost its bytes"

result=$(deploy ios "$work/ios" "$work/ios.app" DEPLOY_ARCHITECTURES=arm64,armv7 DEPLOY_MIN_OS_VERSION=8.0)
[[ -z $result ]] || fail "iOS: $result"
judged "$work/ios.app" || fail "iOS: $(head -3 "$work/complaints")"
[[ $(llvm-objdump --macho --universal-headers "$work/ios.app" | grep -c "cputype") == 2 ]] || fail "iOS: not two slices"
capsule_reads "$work/ios.app" || fail "iOS: the capsule does not read back: $(cat "$work/sections")"

result=$(deploy ios "$work/ios" "$work/arm64.app" DEPLOY_ARCHITECTURES=arm64)
[[ -z $result ]] || fail "arm64: $result"
judged "$work/arm64.app" || fail "arm64: $(head -3 "$work/complaints")"
llvm-objdump --macho --universal-headers "$work/arm64.app" >"$work/universal"
[[ $(grep -c cputype "$work/universal") == 1 ]] && grep -q "CPU_TYPE_ARM64" "$work/universal" ||
    fail "arm64: $(cat "$work/universal")"

# A universal header written little-endian is read as such, and the output's header is the standard big-endian one.
/usr/bin/python3 - "$work/ios" "$work/little" <<'SWAP'
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
count = struct.unpack_from(">I", data, 4)[0]
for at in range(0, 8 + 20 * count, 4):
    data[at:at + 4] = data[at:at + 4][::-1]
open(sys.argv[2], "wb").write(bytes(data))
SWAP
result=$(deploy ios "$work/little" "$work/little.app")
[[ -z $result ]] || fail "little-endian universal: $result"
judged "$work/little.app" || fail "little-endian universal: $(head -3 "$work/complaints")"
[[ $(llvm-objdump --macho --universal-headers "$work/little.app" | grep -c "cputype") == 2 ]] ||
    fail "little-endian universal: not two slices"

# A section that is filled with zeros when loaded has no bytes in the file, in a universal file too.
cat >"$work/zeroes.c" <<'STUB'
int zeroes[64];
int main(void) { return zeroes[3]; }
STUB
library System /usr/lib/libSystem.B.dylib "x86_64-macos, arm64-macos"
for arch in x86_64 arm64; do
    clang --target=$arch-apple-macos11 -c "$work/zeroes.c" -o "$work/zeroes-$arch.o" &&
        "$linker" -arch $arch -platform_version macos 11.0 11.0 -e _main "$work/zeroes-$arch.o" "$work/System.tbd" \
            -o "$work/zeroes-$arch" || fail "the zero-fill stubs do not build"
done
"$lipo" -create "$work/zeroes-x86_64" "$work/zeroes-arm64" -output "$work/zeroes"
extracted=$(EXTRACT_SEGMENT=__DATA EXTRACT_SECTION=__common EXTRACT_FILE=$work/zeroes EXTRACT_OUTPUT=$work/section \
    "$program" -ui tests/programs/ide/stacks/extract_section.kiv 2>&1 >/dev/null </dev/null)
[[ $extracted == "extracted:0" ]] || fail "a zero-fill section gave bytes: $extracted"

# An embedded build writes the universal header alone, with the entries placed as the slices would be.
result=$(deploy iosembedded "$work/ios" "$work/embedded.app")
[[ -z $result ]] || fail "embedded: $result"
[[ $(stat -c %s "$work/embedded.app") == 48 ]] || fail "embedded: $(stat -c %s "$work/embedded.app") bytes"

[[ $(deploy ios "$work/ios" "$work/none.app" DEPLOY_ARCHITECTURES=i386) == "no architectures left" ]] ||
    fail "an architecture list that keeps nothing was taken"
[[ $(deploy macosx "$work/ios" "$work/none.app") == "invalid mac/ios standalone engine file" ]] ||
    fail "an iOS engine was taken for macOS"
[[ $(deploy ios "$work/mac" "$work/none.app") == "invalid mac/ios standalone engine file" ]] ||
    fail "a macOS engine was taken for iOS"
[[ $(deploy macosx "$work/armv7.o" "$work/none.app") == "invalid mac/ios standalone engine file" ]] ||
    fail "an object without reserved segments was taken"
[[ -e $work/none.app ]] && fail "a refused engine left an output"

# A PowerPC engine is big-endian throughout; alone it gives a thin file, with an x86 engine a universal one.
/usr/bin/python3 tests/programs/ide/macho_engines.py ppc "$work/ppc"
/usr/bin/python3 tests/programs/ide/macho_engines.py i386 "$work/i386"
result=$(deploy macosx "" "$work/ppc.app" DEPLOY_ENGINE_PPC="$work/ppc" DEPLOY_MIN_OS_VERSION=10.5)
[[ -z $result ]] || fail "ppc: $result"
judged "$work/ppc.app" || fail "ppc: $(head -3 "$work/complaints")"
[[ $(segment "$work/ppc.app" __PROJECT filesize) == 16384 && $(segment "$work/ppc.app" __LINKEDIT fileoff) == 20480 ]] ||
    fail "ppc: the segments are not where they belong"
llvm-objdump --macho --private-headers "$work/ppc.app" | grep -A3 LC_VERSION_MIN_MACOSX | grep -q "version 10.5$" ||
    fail "ppc: the minimum version is not 10.5"
# signature_moved FILE: the code signature's offset has moved with "__LINKEDIT" and still finds the signature's magic.
signature_moved() {
    local at
    at=$(llvm-objdump --macho --private-headers "$1" | awk '$2 == "LC_CODE_SIGNATURE" { found = 1 }
        found && $1 == "dataoff" { print $2; exit }')
    [[ -n $at && $(dd if="$1" bs=1 skip="$at" count=4 2>/dev/null | od -An -tx1 | tr -d ' ') == fade0cc0 ]]
}
signature_moved "$work/ppc.app" || fail "ppc: the code signature did not move with __LINKEDIT"
dd if="$work/ppc.app" of="$work/section" bs=4096 skip=1 count=4 2>/dev/null
/usr/bin/python3 tests/programs/ide/macho_engines.py word "$work/section"
/usr/bin/python3 tests/programs/desktop/capsule_decode.py --section "$work/section" examples/hello.kiv >"$work/sections" ||
    fail "ppc: the capsule does not read back: $(cat "$work/sections")"
result=$(deploy macosx "" "$work/two.app" DEPLOY_ENGINE_PPC="$work/ppc" DEPLOY_ENGINE_X86="$work/i386")
[[ -z $result ]] || fail "two: $result"
judged "$work/two.app" || fail "two: $(head -3 "$work/complaints")"
llvm-objdump --macho --universal-headers "$work/two.app" >"$work/universal"
[[ $(grep -c cputype "$work/universal") == 2 ]] && grep -q "offset 4096$" "$work/universal" ||
    fail "two: $(cat "$work/universal")"
# An installer engine takes the payload into "__PAYLOAD", behind a word of its size plus 4, and the capsule after it;
# without a payload the segment is empty and "__PROJECT" starts where it did.
/usr/bin/python3 tests/programs/ide/macho_engines.py installer "$work/installer"
printf 'the payload' >"$work/payload"
result=$(deploy macosx "" "$work/installer.app" DEPLOY_ENGINE_X86="$work/installer" DEPLOY_PAYLOAD="$work/payload")
[[ -z $result ]] || fail "installer: $result"
judged "$work/installer.app" || fail "installer: $(head -3 "$work/complaints")"
[[ $(segment "$work/installer.app" __PAYLOAD filesize) == 16384 && $(segment "$work/installer.app" __PROJECT fileoff) == 20480 ]] ||
    fail "installer: the segments are not where they belong"
[[ $(dd if="$work/installer.app" bs=1 skip=4096 count=15 2>/dev/null | od -An -c | tr -s ' ') == " 017 \0 \0 \0 t h e p a y l o a d" ]] ||
    fail "installer: the payload segment does not hold the payload"
capsule_reads "$work/installer.app" || fail "installer: the capsule does not read back: $(cat "$work/sections")"
result=$(deploy macosx "" "$work/empty.app" DEPLOY_ENGINE_X86="$work/installer")
[[ -z $result ]] || fail "no payload: $result"
[[ $(segment "$work/empty.app" __PAYLOAD filesize) == 0 && $(segment "$work/empty.app" __PROJECT fileoff) == 4096 ]] ||
    fail "no payload: the segments are not where they belong"
[[ $(deploy macosx "$work/mac" "$work/none.app" DEPLOY_PAYLOAD="$work/payload") == "unknown error" ]] ||
    fail "a payload was taken by an engine without a payload segment"

# With a per-architecture engine, "engine" is not read at all.
result=$(deploy macosx "$work/mac" "$work/x86.app" DEPLOY_ENGINE_X86="$work/i386")
[[ -z $result ]] || fail "x86: $result"
llvm-objdump --macho --private-headers "$work/x86.app" | grep -q "MH_MAGIC *I386" || fail "x86: not the i386 engine"
((failures == 0))
