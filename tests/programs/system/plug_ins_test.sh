#!/usr/bin/env bash
# The font and image libraries are plug-ins beside the program, opened when first needed. A run that needs none of
# them opens none, not even as it ends; a plug-in that is missing, or lacks its export, costs only what it serves,
# with its name on standard error, and the rest of the run goes on.
#
#     plug_ins_test.sh program
set -u

program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
failures=0
plug_ins=(pango png jpeg gif lcms)

fail() {
    echo "$*"
    ((++failures))
}

# A copy of the program's folder, so that plug-ins can be taken away from it; hard links where the file system has them.
bin=$folder/bin
mkdir "$bin"
for file in "$program" "$(dirname "$program")"/*.so; do
    cp -l "$file" "$bin/" 2>/dev/null || cp "$file" "$bin/"
done

# run: runs the probe with the copy, its standard output in $folder/output and its standard error in $folder/errors.
run() {
    PROBE_FOLDER=$folder timeout --kill-after=5 120 "$bin/vexel" -ui "$here/plug_ins_probe.kiv" \
        >"$folder/output" 2>"$folder/errors" </dev/null
}

said() {
    grep -qx "$1" "$folder/output"
}

# The pictures that the runs without a plug-in read, one with a colour space for the colour library.
/usr/bin/python3 - "$folder/profiled.png" <<'PYTHON'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
rows = b"".join(b"\0" + b"\xff\x00\x00" * 4 for _ in range(4))
chromaticities = struct.pack(">8I", 31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000)
open(sys.argv[1], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 4, 4, 8, 2, 0, 0, 0))
    + chunk(b"gAMA", struct.pack(">I", 45455)) + chunk(b"cHRM", chromaticities)
    + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
PYTHON

PROBE_KEEP=1 run
for line in "fonts true" "PNG written true" "JPEG written true" "GIF written true" "PNG read true" "JPEG read true" \
    "GIF read true" "profile read true" done; do
    said "$line" || fail "with every plug-in: no \"$line\" in: $(cat "$folder/output" "$folder/errors")"
done

# A run that draws no text and shows no picture, to its end.
printf 'script "Quiet"\non startUp\n   quit 0\nend startUp\n' >"$folder/quiet.kiv"
LD_DEBUG=files timeout --kill-after=5 60 "$bin/vexel" -ui "$folder/quiet.kiv" >/dev/null 2>"$folder/loads" </dev/null
status=$?
((status == 0)) && grep -q "calling fini" "$folder/loads" || fail "the quiet run ended with status $status"
for name in "${plug_ins[@]}"; do
    ! grep -q "file=.*libvexel-$name.so" "$folder/loads" || fail "a run that needed no $name plug-in opened it"
done

# What each plug-in serves, as the probe says it.
declare -A served=(
    [pango]="fonts"
    [png]="PNG written|PNG read|profile read"
    [jpeg]="JPEG written|JPEG read"
    [gif]="GIF written|GIF read"
    [lcms]=""
)

for name in "${plug_ins[@]}"; do
    for stand_in in missing libvexel-values.so; do
        rm "$bin/libvexel-$name.so"
        [[ $stand_in == missing ]] || cp "$bin/$stand_in" "$bin/libvexel-$name.so"
        run
        status=$?
        case_name="with the $name plug-in ${stand_in/libvexel-values.so/without its export}"
        ((status == 0)) && said done || fail "$case_name: status $status, $(cat "$folder/output" "$folder/errors")"
        grep -q "libvexel-$name.so" "$folder/errors" || fail "$case_name: the plug-in is not named: $(cat "$folder/errors")"
        while read -r line; do
            what=${line% *}
            if [[ -n ${served[$name]} && $what =~ ^(${served[$name]})$ ]]; then
                [[ $line == *false ]] || fail "$case_name: \"$line\""
            elif [[ $what != done ]]; then
                [[ $line == *true ]] || fail "$case_name: \"$line\""
            fi
        done <"$folder/output"
        rm -f "$bin/libvexel-$name.so"
        cp -l "$(dirname "$program")/libvexel-$name.so" "$bin/" 2>/dev/null || cp "$(dirname "$program")/libvexel-$name.so" "$bin/"
    done
done

((failures == 0)) && echo "plug-ins: every case passed"
exit $((failures > 0))
