#!/usr/bin/env bash
# Resident memory stays flat over a million messages, and over a thousand times opening and closing a stack. A
# closed stack is destroyed after the event that closed it, so each opening is an event of its own.
#
#     memory_flat_test.sh program
set -u
# The address sanitizer holds freed memory in quarantine, so resident memory says nothing of leaks there; its leak
# checker covers them instead.
[[ ${ZK_SANITIZERS-} != *address* ]] || exit 77
program=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cat >"$scratch/flat.kiv" <<'SCRIPT'
script "Flat"
-- How far resident memory may rise after the warm-up, in kilobytes: a leak of a few bytes a message or of one
-- object a stack goes beyond it.
constant kGrowthBound = 1024
constant kMessages = 1000000
constant kOpenings = 1000

local sCount, sBase, sMost

function residentKilobytes
   local tStatus
   put URL "file:/proc/self/status" into tStatus
   return word 2 of line lineOffset("VmRSS:", tStatus) of tStatus
end residentKilobytes

-- After the first fifth of the rounds the resident size is the baseline; sMost is how far it has risen above it.
on sample pRound, pRounds
   if pRound mod (pRounds div 10) is not 0 then exit sample
   if pRound is pRounds div 5 then put residentKilobytes() into sBase
   if pRound > pRounds div 5 then put max(sMost, residentKilobytes() - sBase) into sMost
end sample

on ping
   add 1 to sCount
end ping

on startUp
   put 0 into sCount
   put 0 into sMost
   repeat with tRound = 1 to kMessages
      send "ping" to me
      sample tRound, kMessages
   end repeat
   write "messages:" && sCount && "rose" && sMost && "kB from" && sBase && "kB" & return to stdout
   if sCount is not kMessages or sMost > kGrowthBound then quit 1

   create stack "Cycle"
   set the destroyStack of stack "Cycle" to true
   repeat 3 times
      create card
      create button
      create field
      set the text of it to "some words"
   end repeat
   save stack "Cycle" as $SCRATCH & "/cycle.stack"
   delete stack "Cycle"
   put 0 into sCount
   put 0 into sMost
   send "openAndClose" to me in 0 milliseconds
end startUp

on openAndClose
   if there is a stack "Cycle" then
      write "a closed stack stayed in memory" & return to stdout
      quit 1
   end if
   go stack ($SCRATCH & "/cycle.stack")
   close stack "Cycle"
   add 1 to sCount
   sample sCount, kOpenings
   if sCount < kOpenings then
      send "openAndClose" to me in 0 milliseconds
      exit openAndClose
   end if
   write "openings:" && sCount && "rose" && sMost && "kB from" && sBase && "kB" & return to stdout
   if sMost > kGrowthBound then quit 1
   quit 0
end openAndClose
SCRIPT

SCRATCH=$scratch timeout --signal=KILL 280 "$program" -ui "$scratch/flat.kiv" </dev/null
