#!/usr/bin/env bash
# The ELF writer on small engines built here with the standalone engine's linker script: a 64-bit and a 32-bit
# executable for Linux and an ARM shared library for Android. Each output passes readelf without a warning and its
# capsule reads back; the 64-bit one still runs. An engine of the wrong kind for its platform is refused.
#
#     elf_stubs_test.sh program
set -u
cd "$(dirname "$0")/../../.."
program=$(realpath "$1")
script=$PWD/engine/src/standalone.ld
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "$*"
    ((++failures))
}

# The program says whether its project section holds more than the size word; the others are never run.
cat >"$work/program.c" <<'STUB'
__attribute__((section(".project"), used)) const unsigned char project[8];
int main(void)
{
    const unsigned char* bytes = project;
    __asm__ volatile("" : "+r"(bytes));
    return bytes[4] == 0;
}
STUB
cat >"$work/stub.c" <<'STUB'
__attribute__((section(".project"), used)) const unsigned char project[8];
void _start(void) {}
STUB
# An installer engine has a payload section before its project section, in the same segment.
cat >"$work/installer.c" <<'STUB'
__attribute__((section(".payload"), used)) const unsigned char payload[8];
__attribute__((section(".project"), used)) const unsigned char project[8];
void _start(void) {}
STUB
cat >"$work/installer.ld" <<'STUB'
SECTIONS
{
  .payload ALIGN(CONSTANT(MAXPAGESIZE)) : { KEEP(*(.payload)) }
  .project : { KEEP(*(.project)) }
}
INSERT AFTER .bss;
STUB
clang -O1 -no-pie -fuse-ld=lld -Wl,-T,"$script" "$work/program.c" -o "$work/linux64" &&
    clang --target=i686-linux-gnu -O1 -nostdlib -static -fuse-ld=lld -Wl,-T,"$script" "$work/stub.c" -o "$work/linux32" &&
    clang --target=armv7a-linux-androideabi -O1 -fPIC -shared -nostdlib -fuse-ld=lld -Wl,-T,"$script" \
        "$work/stub.c" -o "$work/android.so" &&
    clang --target=i686-linux-gnu -O1 -fPIC -shared -nostdlib -fuse-ld=lld "$work/stub.c" -o "$work/x86.so" &&
    clang -O1 -nostdlib -static -fuse-ld=lld -Wl,-T,"$work/installer.ld" "$work/installer.c" -o "$work/installer" ||
    { echo "the stubs do not build"; exit 1; }

# deploy PLATFORM ENGINE OUTPUT [PAYLOAD]: the builder's result.
deploy() {
    DEPLOY_PLATFORM=$1 DEPLOY_ENGINE=$2 DEPLOY_OUTPUT=$3 DEPLOY_PAYLOAD=${4-} DEPLOY_STACKFILE=$PWD/examples/hello.kiv \
        "$program" -ui tests/programs/ide/stacks/deploy_platform.kiv 2>&1 >/dev/null </dev/null | sed -n 's/^deployed://p'
}

for engine in linux64 linux32 android.so; do
    platform=linux
    [[ $engine == android.so ]] && platform=android
    result=$(deploy "$platform" "$work/$engine" "$work/out-$engine")
    [[ -z $result ]] || { fail "$engine: $result"; continue; }
    readelf -aW "$work/out-$engine" >/dev/null 2>"$work/warnings"
    [[ -s $work/warnings ]] && fail "$engine: readelf warns: $(head -3 "$work/warnings")"
    llvm-readobj --sections "$work/out-$engine" >/dev/null 2>"$work/warnings" || fail "$engine: llvm-readobj fails"
    /usr/bin/python3 tests/programs/desktop/capsule_decode.py "$work/out-$engine" examples/hello.kiv >"$work/sections" ||
        fail "$engine: the capsule does not decode: $(cat "$work/sections")"
done
"$work/out-linux64" || fail "the 64-bit application does not run"

[[ $(deploy android "$work/x86.so" "$work/out-x86") == "invalid linux standalone engine file" ]] ||
    fail "an x86 library was taken for Android"
[[ $(deploy android "$work/linux64" "$work/out-x86") == "invalid linux standalone engine file" ]] ||
    fail "an executable was taken for Android"
[[ -e $work/out-x86 ]] && fail "a refused engine left an output"

# The payload goes first, behind a word of its size plus 4, and the capsule after it.
printf 'the payload' >"$work/payload"
result=$(deploy linux "$work/installer" "$work/out-installer" "$work/payload")
[[ -z $result ]] || fail "installer: $result"
readelf -aW "$work/out-installer" >/dev/null 2>"$work/warnings"
[[ -s $work/warnings ]] && fail "installer: readelf warns: $(head -3 "$work/warnings")"
/usr/bin/python3 tests/programs/desktop/capsule_decode.py "$work/out-installer" examples/hello.kiv >"$work/sections" ||
    fail "installer: the capsule does not decode: $(cat "$work/sections")"
objcopy -O binary --only-section=.payload "$work/out-installer" "$work/payload-section"
[[ $(head -c 15 "$work/payload-section" | od -An -c | tr -s ' ') == " 017 \0 \0 \0 t h e p a y l o a d" ]] ||
    fail "installer: the payload section holds $(od -An -c "$work/payload-section" | head -2)"
[[ $(deploy linux "$work/installer" "$work/out-none") == "could not open payload file" ]] ||
    fail "an installer engine was built without its payload"
[[ $(deploy linux "$work/linux64" "$work/out-none" "$work/payload") == "invalid linux standalone engine file" ]] ||
    fail "a payload was taken by an engine without a payload section"
((failures == 0))
