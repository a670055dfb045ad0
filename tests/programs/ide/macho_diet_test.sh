#!/usr/bin/env bash
# Slimming removes the debugging symbols of a 32-bit slice and rebuilds its link-edit data, keeps only the slices
# asked for, and copies a slice whose link-edit data it cannot rebuild as it is.
#
#     macho_diet_test.sh program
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

# diet INPUT OUTPUT KEEP: the result.
diet() {
    DIET_INPUT=$1 DIET_OUTPUT=$2 DIET_KEEP=$3 "$program" -ui tests/programs/ide/stacks/diet_macho.kiv 2>&1 \
        >/dev/null </dev/null | sed -n 's/^slimmed://p'
}

/usr/bin/python3 tests/programs/ide/macho_diet.py make "$work/i386"
result=$(diet "$work/i386" "$work/slim" x86)
[[ -z $result ]] || fail "i386: $result"
names=$(/usr/bin/python3 tests/programs/ide/macho_diet.py check "$work/slim") || fail "i386: $names"
[[ $names == "_foo foo _bar _undef" ]] || fail "i386 keeps: $names"
llvm-objdump --macho --private-headers --syms "$work/slim" >/dev/null 2>"$work/complaints" && [[ ! -s $work/complaints ]] ||
    fail "llvm-objdump: $(cat "$work/complaints")"
# Without undefined symbols their range begins at the end of the table, and stays there.
/usr/bin/python3 tests/programs/ide/macho_diet.py make-defined "$work/defined"
result=$(diet "$work/defined" "$work/slim-defined" x86)
[[ -z $result ]] || fail "defined: $result"
names=$(/usr/bin/python3 tests/programs/ide/macho_diet.py check-defined "$work/slim-defined") || fail "defined: $names"
[[ $names == "_foo foo _bar" ]] || fail "defined keeps: $names"
[[ $(diet "$work/i386" "$work/none" "ppc arm") == "no architectures left" ]] || fail "a slice was kept that was not asked for"

# A thin file may be big-endian as well: a PowerPC slice is slimmed in its own byte order.
/usr/bin/python3 tests/programs/ide/macho_engines.py ppc "$work/ppc"
result=$(diet "$work/ppc" "$work/slim-ppc" ppc)
[[ -z $result ]] || fail "ppc: $result"
llvm-objdump --macho --private-headers --syms "$work/slim-ppc" >"$work/ppc-headers" 2>"$work/complaints" &&
    [[ ! -s $work/complaints ]] && grep -q "MH_MAGIC *PPC" "$work/ppc-headers" ||
    fail "ppc: $(cat "$work/complaints" "$work/ppc-headers")"

# A slice that ld64.lld made has dyld information, which slimming cannot rebuild: it is copied whole.
cat >"$work/stub.c" <<'STUB'
int main(void) { return 0; }
STUB
printf -- "--- !tapi-tbd\ntbd-version: 4\ntargets: [ armv7-ios, arm64-ios ]\ninstall-name: '/usr/lib/libSystem.B.dylib'\nexports:\n  - targets: [ armv7-ios, arm64-ios ]\n    symbols: [ dyld_stub_binder ]\n...\n" >"$work/System.tbd"
for arch in armv7 arm64; do
    clang --target=$arch-apple-ios9.0 -c "$work/stub.c" -o "$work/$arch.o" &&
        "$linker" -arch $arch -platform_version ios 9.0 9.0 -e _main "$work/$arch.o" "$work/System.tbd" -o "$work/$arch" ||
        { echo "the stubs do not build"; exit 1; }
done
"$lipo" -create "$work/armv7" "$work/arm64" -output "$work/fat"
result=$(diet "$work/fat" "$work/arm" arm)
[[ -z $result ]] || fail "arm: $result"
cmp -s "$work/arm" "$work/armv7" || fail "a slice with dyld information was changed"
[[ $(diet "$work/arm64" "$work/none" "x86 x86_64 ppc ppc64 arm") == "no architectures left" ]] ||
    fail "an arm64 slice was kept"

# Two kept slices make a universal file whose first slice starts at 4096.
"$lipo" -create "$work/armv7" "$work/i386" -output "$work/two" 2>/dev/null || fail "no universal file of two"
result=$(diet "$work/two" "$work/both" "x86 arm")
[[ -z $result ]] || fail "both: $result"
llvm-objdump --macho --universal-headers "$work/both" >"$work/universal" 2>&1
[[ $(grep -c "cputype" "$work/universal") == 2 ]] && grep -q "offset 4096$" "$work/universal" ||
    fail "both: $(cat "$work/universal")"
[[ -e $work/none ]] && fail "a refused slimming left an output"
((failures == 0))
