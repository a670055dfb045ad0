# The configuration of a private CUPS scheduler for tests: it listens only where it is told, lets every request in,
# and keeps its spool, cache, state and logs under one scratch folder, with the programs of its bin folder as its
# backends.
#
#     source tests/programs/printing/private_cups.sh
#     write_cups_configuration SCRATCH LISTEN
#     cupsd -f -c SCRATCH/conf/cupsd.conf -s SCRATCH/conf/cups-files.conf &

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
