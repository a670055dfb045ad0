# Sourced by the tests that run an avahi-daemon of their own: a system bus and the daemon, started in a network and
# mount namespace whose /run is its own, so that they touch nothing of the machine's.

# write_avahi_host_config FOLDER: the bus's configuration, FOLDER/bus.conf, and the daemon's, FOLDER/avahi.conf.in,
# whose "@INTERFACE@" names the one interface it publishes on.
write_avahi_host_config() {
    local folder=$1
    cat >"$folder/bus.conf" <<'CONF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=/run/dbus/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
CONF
    cat >"$folder/avahi.conf.in" <<'CONF'
[server]
use-ipv4=yes
use-ipv6=no
allow-interfaces=@INTERFACE@
[wide-area]
enable-wide-area=no
[publish]
publish-workstation=no
CONF
}

# start_avahi_host FOLDER INTERFACE NAME: starts the bus and a daemon that publishes on INTERFACE, logging to
# FOLDER/bus-NAME.log and FOLDER/avahi-NAME.log, and waits until the daemon answers. Sets bus_pid and avahi_pid.
start_avahi_host() {
    local folder=$1 interface=$2 name=$3
    sed "s/@INTERFACE@/$interface/" "$folder/avahi.conf.in" >"$folder/avahi-$name.conf"
    dbus-daemon --config-file="$folder/bus.conf" --nofork >"$folder/bus-$name.log" 2>&1 &
    bus_pid=$!
    for _ in $(seq 600); do [[ -S /run/dbus/system_bus_socket ]] && break; sleep 0.1; done
    avahi-daemon --no-drop-root --no-chroot --no-rlimits -f "$folder/avahi-$name.conf" \
        >"$folder/avahi-$name.log" 2>&1 &
    avahi_pid=$!
    for _ in $(seq 600); do avahi-browse -at >/dev/null 2>&1 && break; sleep 0.1; done
}
