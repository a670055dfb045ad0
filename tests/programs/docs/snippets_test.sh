#!/usr/bin/env bash
# Runs the snippets of README.md, docs/guide.md and docs/standalone.md as they stand, so that what a reader copies works.
#
#     snippets_test.sh program
#
# A fenced block runs when its info string is "kiv run" or "sh run". A kiv block that begins with `script "` is a
# whole script-only stack, run with -ui; any other kiv block is the script of a stack, whose startUp handler is sent
# to it (a block with no handler of its own is taken as the body of startUp). An sh block runs in bash, in a folder
# that looks like the top of the tree, with the program in place of tools/run and its folder in place of
# build/release/bin. When the next fenced block is marked "output", standard output
# must be exactly that; in any case the snippet must end with status 0 and write nothing to standard error.
set -u

program=$(realpath "$1")
root=$(pwd)
seconds=${VEXEL_TEST_TIMEOUT-60}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Writes each runnable block to PREFIX-NNN.kiv or .sh, the output block after it to .out, and its place to .where.
extract() {
    awk -v document="$1" -v prefix="$2/${1//\//_}" '
        # A block in a list item is indented as the item is; its lines lose that indent.
        /^ *```/ && !inside {
            inside = 1
            match($0, /^ */)
            indent = RLENGTH
            info = substr($0, indent + 4)
            kind = ""
            if (info == "kiv run" || info == "sh run") {
                kind = substr(info, 1, length(info) - 4)
                name = sprintf("%s-%03d", prefix, ++count)
                path = name "." kind
                print document ":" NR + 1 > (name ".where")
                close(name ".where")
                printf "" > path
            } else if (info == "output" && previous != "") {
                kind = "output"
                path = previous ".out"
                printf "" > path
            }
            next
        }
        /^ *```/ {
            inside = 0
            if (kind != "")
                close(path)
            previous = (kind == "kiv" || kind == "sh") ? name : ""
            next
        }
        inside && kind != "" { print substr($0, indent + 1) > path }
    ' "$root/$1"
}

runner=$scratch/runner.kiv
cat >"$runner" <<'SCRIPT'
script "SnippetRunner"
on startUp
   try
      go stack $SNIPPET
      send "startUp" to this stack
   catch problem
      write "uncaught error:" && problem & return to stderr
      quit 1
   end try
   quit 0
end startUp
SCRIPT

# The stack that a kiv block stands for, in its own folder, as the program is given it.
stackOf() {
    local block=$1 stack=$2
    if head -n 1 "$block" | grep -q '^script "'; then
        cp "$block" "$stack"
    elif grep -qE '^(on|function|command|getProp|setProp|private) ' "$block"; then
        { echo 'script "Snippet"'; cat "$block"; } >"$stack"
    else
        { echo 'script "Snippet"'; echo 'on startUp'; cat "$block"; echo 'end startUp'; } >"$stack"
    fi
}

runKiv() {
    local block=$1 folder=$2
    stackOf "$block" "$folder/snippet.kiv"
    if head -n 1 "$block" | grep -q '^script "'; then
        (cd "$folder" && timeout --signal=KILL "$seconds" "$program" -ui snippet.kiv </dev/null)
    else
        (cd "$folder" && SNIPPET=$folder/snippet.kiv timeout --signal=KILL "$seconds" "$program" -ui "$runner" </dev/null)
    fi
}

# An sh block runs in a folder of its own that holds a link to each entry of the top of the tree, so that what it
# writes stays there.
runSh() {
    local block=$1 folder=$2 entry
    local commands
    # The folder first: the program's own path may hold build/release/bin.
    commands=$(sed -e "s#build/release/bin/#$(dirname "$program")/#g" -e "s#tools/run#\"$program\"#g" "$block")
    for entry in "$root"/*; do
        ln -s "$entry" "$folder/"
    done
    (cd "$folder" && timeout --signal=KILL "$seconds" bash -e -o pipefail -c "$commands" </dev/null)
}

failures=0
ran=0
for document in README.md docs/guide.md docs/standalone.md; do
    extract "$document" "$scratch"
done
for block in "$scratch"/*.kiv "$scratch"/*.sh; do
    [[ -e $block && $block != "$runner" ]] || continue
    name=${block%.*}
    folder=$name.folder
    mkdir "$folder"
    case $block in
        *.kiv) runKiv "$block" "$folder" >"$name.got" 2>"$name.errors" ;;
        *.sh) runSh "$block" "$folder" >"$name.got" 2>"$name.errors" ;;
    esac
    status=$?
    ((++ran))
    problem=""
    if ((status != 0)); then
        problem="ended with status $status"
    elif [[ -s $name.errors ]]; then
        problem="wrote to standard error"
    elif [[ -e $name.out ]] && ! cmp -s "$name.out" "$name.got"; then
        problem="printed something else"
    fi
    [[ -n $problem ]] || continue
    ((++failures))
    echo "$(cat "$name.where"): the snippet $problem"
    [[ ! -e $name.out ]] || diff -u --label expected --label printed "$name.out" "$name.got"
    [[ ! -s $name.errors ]] || sed 's/^/    /' "$name.errors"
done
echo "$ran snippets, $failures failed"
((ran > 0 && failures == 0))
