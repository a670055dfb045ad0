# The configuration of a private CUPS scheduler for tests: it listens only where it is told, lets every request in,
# and keeps its spool, cache, state and logs under one scratch folder, with the programs of its bin folder as its
# backends.
#
#     source tests/programs/printing/private_cups.sh
#     write_cups_configuration SCRATCH LISTEN
#     cupsd -f -c SCRATCH/conf/cupsd.conf -s SCRATCH/conf/cups-files.conf &
#     CUPS_SERVER=LISTEN wait_for_scheduler

write_cups_configuration() {
    local scratch=$1 listen=$2
    cat >"$scratch/conf/cupsd.conf" <<CONF
Listen $listen
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
Order allow,deny
Allow all
</Location>
<Policy default>
<Limit All>
Order allow,deny
Allow all
</Limit>
</Policy>
CONF
    cat >"$scratch/conf/cups-files.conf" <<CONF
ServerRoot $scratch/conf
ServerBin $scratch/bin
RequestRoot $scratch/spool
TempDir $scratch/spool
CacheDir $scratch/cache
StateDir $scratch/state
ErrorLog $scratch/log/error_log
AccessLog $scratch/log/access_log
PageLog $scratch/log/page_log
User lp
Group lp
CONF
}

# Waits up to 20 seconds for the scheduler at $CUPS_SERVER to answer. lpstat says whether it runs, but succeeds either
# way, and a queue added before it listens is lost.
wait_for_scheduler() {
    local tries
    for ((tries = 0; tries < 200; ++tries)); do
        [[ $(LC_ALL=C lpstat -r 2>/dev/null) == "scheduler is running" ]] && return 0
        sleep 0.1
    done
    return 1
}
