#!/usr/bin/python3
"""The interfaces as `ip -j addr` lists them, one line each:
name,MAC with dashes,IPv4 count,IPv6 count,first IPv4 address,its netmask,its broadcast address."""
import ipaddress
import json
import subprocess

for link in json.loads(subprocess.run(["ip", "-j", "addr"], capture_output=True, check=True).stdout):
    mac = link.get("address", "00:00:00:00:00:00")
    mac = mac.upper().replace(":", "-") if len(mac) == 17 else "00-00-00-00-00-00"
    v4 = [a for a in link.get("addr_info", []) if a["family"] == "inet"]
    v6 = [a for a in link.get("addr_info", []) if a["family"] == "inet6"]
    first = ["", "", ""]
    if v4:
        netmask = str(ipaddress.IPv4Network("0.0.0.0/%d" % v4[0]["prefixlen"]).netmask)
        # Without a broadcast address the system gives the peer's, which is the interface's own when it has none.
        peer = v4[0].get("address", v4[0]["local"] if "BROADCAST" not in link["flags"] else "")
        first = [v4[0]["local"], netmask, v4[0].get("broadcast", peer)]
    print(",".join([link["ifname"], mac, str(len(v4)), str(len(v6))] + first))
