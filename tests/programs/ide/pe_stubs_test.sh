#!/usr/bin/env bash
# The Windows writer on small engines built here with clang and lld-link: the outputs pass pefile and llvm-readobj,
# hold the capsule, and carry the icons, version information and manifest asked for beside the engine's own
# resources. Engines that are not 32-bit PE files of the right shape are refused.
#
#     pe_stubs_test.sh program
set -u
cd "$(dirname "$0")/../../.."
program=$(realpath "$1")
judge=tests/programs/ide/pe_judge.py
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
/usr/bin/python3 $judge icon "$work/engine.ico" 1
/usr/bin/python3 $judge icon "$work/app.ico" 2
/usr/bin/python3 $judge icon "$work/doc.ico" 1
printf '<assembly/>' >"$work/manifest.xml"
cat >"$work/stub.rc" <<STUB
1 ICON "$work/engine.ico"
1 VERSIONINFO
FILEVERSION 9,9,9,9
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904b0"
    BEGIN
      VALUE "FileDescription", "Engine"
    END
  END
END
STUB
# An installer engine has its payload section before the project.
sed -e 's/^#pragma section(".project"/#pragma section(".payload", read)\
__declspec(allocate(".payload")) const unsigned char payload[8] = {0};\
&/' -e 's/return project\[0\]/return project[0] + payload[0]/' "$work/stub.c" >"$work/installer.c"
build() { # TARGET OUTPUT [SOURCE]
    clang --target="$1" -c "${3-$work/stub.c}" -o "$work/stub.obj" &&
        llvm-rc -fo "$work/stub.res" "$work/stub.rc" &&
        lld-link /nodefaultlib /entry:mainCRTStartup /subsystem:console /fixed /out:"$2" "$work/stub.obj" \
            "$work/stub.res" >/dev/null
}
build i686-pc-windows-msvc "$work/engine.exe" && build x86_64-pc-windows-msvc "$work/engine64.exe" &&
    build i686-pc-windows-msvc "$work/installer.exe" "$work/installer.c" ||
    { echo "the stubs do not build"; exit 1; }

# deploy OUTPUT [VARIABLE=VALUE...]: the builder's result.
deploy() {
    local output=$1
    shift
    env DEPLOY_PLATFORM=windows DEPLOY_ENGINE="$work/engine.exe" DEPLOY_STACKFILE="$PWD/examples/hello.kiv" \
        DEPLOY_OUTPUT="$output" "$@" "$program" -ui tests/programs/ide/stacks/deploy_platform.kiv 2>&1 >/dev/null \
        </dev/null | sed -n 's/^deployed://p'
}

# expect OUTPUT LINES [resources-only]: the output passes its judges and has these resources.
expect() {
    local report
    llvm-readobj --coff-resources "$1" >/dev/null 2>"$work/readobj" || fail "$1: llvm-readobj: $(cat "$work/readobj")"
    report=$(/usr/bin/python3 $judge check "$1" "$work/engine.exe" ${3-}) || { fail "$1: $report"; return; }
    [[ $report == "$2" ]] || fail "$(basename "$1") has:"$'\n'"$report"
}

# Four numbers make the version words, whatever follows them; three make none.
version=$'FileVersion=1.2.3.4 beta\nProductVersion=1.2.3\nCompanyName=Vexel'
result=$(deploy "$work/app.exe" DEPLOY_APPICON="$work/app.ico" DEPLOY_MANIFEST="$work/manifest.xml" \
    DEPLOY_VERSION="$version")
[[ -z $result ]] || fail "app: $result"
# The engine's own icon and group stay; the new images are numbered after its icon.
expect "$work/app.exe" "3 1 2 3
14 1 111
16 1
24 1
string CompanyName Vexel
string FileVersion 1.2.3.4 beta
string ProductVersion 1.2.3
fixed 0001000200030004 0000000000000000
manifest <assembly/>
group 1 1
group 111 2 3"
/usr/bin/python3 tests/programs/desktop/capsule_decode.py "$work/app.exe" examples/hello.kiv >"$work/sections" ||
    fail "the capsule does not decode: $(cat "$work/sections")"

# With both icons the engine's icons go, and the new ones are numbered from 1.
result=$(deploy "$work/both.exe" DEPLOY_APPICON="$work/app.ico" DEPLOY_DOCICON="$work/doc.ico")
[[ -z $result ]] || fail "both: $result"
expect "$work/both.exe" "3 1 2 3
14 111 112
16 1
string FileDescription Engine
fixed 0009000900090009 0000000000000000
group 111 1 2
group 112 3"

# Without a stack file only the resources are made again, where they were.
result=$(deploy "$work/resources.exe" DEPLOY_STACKFILE= DEPLOY_APPICON="$work/app.ico")
[[ -z $result ]] || fail "resources only: $result"
expect "$work/resources.exe" "3 1 2 3
14 1 111
16 1
string FileDescription Engine
fixed 0009000900090009 0000000000000000
group 1 1
group 111 2 3" resources-only

# An installer carries its payload before the capsule, with or without a stack; without one its resources follow the
# engine's project section.
for stack in "$PWD/examples/hello.kiv" ""; do
    result=$(deploy "$work/installer-out.exe" DEPLOY_ENGINE="$work/installer.exe" DEPLOY_STACKFILE="$stack" \
        DEPLOY_PAYLOAD="$work/manifest.xml" DEPLOY_APPICON="$work/app.ico")
    [[ -z $result ]] || fail "installer with '$stack': $result"
    expect "$work/installer-out.exe" "payload 11
3 1 2 3
14 1 111
16 1
string FileDescription Engine
fixed 0009000900090009 0000000000000000
group 1 1
group 111 2 3"
done

cp "$work/engine.exe" "$work/kept.exe"
for refused in "engine64.exe:invalid windows standalone engine file" \
    "app.ico:invalid windows standalone engine file"; do
    engine=${refused%%:*}
    result=$(deploy "$work/refused.exe" DEPLOY_ENGINE="$work/$engine")
    [[ $result == "${refused#*:}" ]] || fail "$engine: $result"
done
result=$(deploy "$work/refused.exe" DEPLOY_PAYLOAD="$work/manifest.xml")
[[ $result == "invalid windows installer engine file" ]] || fail "payload: $result"
result=$(deploy "$work/kept.exe" DEPLOY_ENGINE="$work/kept.exe" DEPLOY_MANIFEST="$work/missing.xml")
[[ $result == "could not load manifest" ]] || fail "missing manifest: $result"
cmp -s "$work/kept.exe" "$work/engine.exe" || fail "a failed build changed the engine that was its output"
[[ -e $work/refused.exe ]] && fail "a refused engine left an output"
((failures == 0))
