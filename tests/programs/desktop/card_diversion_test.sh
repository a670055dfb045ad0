#!/usr/bin/env bash
# A handler of "closeCard", "preOpenCard" or "openCard" that goes to a third card ends the change there; one that fails
# leaves the card that it was sent to current, stops the messages after it, and fails the go command with its error. An
# error in a change that was overtaken is reported, once, and never caught later in place of another.
#
#     card_diversion_test.sh program
source "$(dirname "$0")/desktop.sh"

start_desktop
start_stack tests/programs/desktop/stacks/diverted.kiv
wait_for_line done
# The card being left hears "closeCard" again when a handler of its own goes on to the third card; the card that a
# handler went away from, or failed in, hears nothing more.
expected="closeCard goes
  closeCard of One
  closeCard of One
  then on Three
closeCard fails
  closeCard of One
  caught 379
  then on One
closeCard throws
  closeCard of One
  caught boom
  then on One
closeCard strays
  closeCard of One
  closeCard of One
  then on Three
  errorDialog 379
preOpenCard goes
  closeCard of One
  preOpenCard of Two
  then on Three
preOpenCard fails
  closeCard of One
  preOpenCard of Two
  caught 379
  then on Two
preOpenCard fails uncaught
  closeCard of One
  preOpenCard of Two
  errorDialog 379 from nextCase
openCard goes
  closeCard of One
  preOpenCard of Two
  openCard of Two
  then on Three
openCard fails
  closeCard of One
  preOpenCard of Two
  openCard of Two
  caught 379
  then on Two
done"
got=$(head -n "$(grep -c '' <<<"$expected")" "$log")
[[ $got == "$expected" ]] || fail "expected: $(tr '\n' '|' <<<"$expected") got: $(tr '\n' '|' <"$log")"
finish
