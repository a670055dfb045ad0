# Sourced by the tests of the Dropbox externals: starts dropbox_server.py on a loopback port, points the externals at
# it, and puts a browser in place that signs in at the page it is given and writes where the service sends it to
# $DROPBOX_TEST_REPLY. Sets scratch, the folder it all lives in, which goes when the test ends.
/usr/bin/python3 -c 'import oauthlib' 2>/dev/null || exit 77
command -v dbus-run-session >/dev/null && command -v gnome-keyring-daemon >/dev/null && command -v gdbus >/dev/null &&
    command -v secret-tool >/dev/null || exit 77
scratch=$(mktemp -d)
/usr/bin/python3 tests/programs/externals/dropbox_server.py "$scratch/port" &
service=$!
trap 'kill $service; rm -rf "$scratch"' EXIT
for _ in $(seq 600); do [[ -s $scratch/port ]] && break; sleep 0.1; done
port=$(cat "$scratch/port")

mkdir -p "$scratch/data/applications" "$scratch/config" "$scratch/home"
cat >"$scratch/browser" <<SCRIPT
#!/bin/sh
curl -s "\$1" >"$scratch/reply.partial" && mv "$scratch/reply.partial" "$scratch/reply"
SCRIPT
chmod +x "$scratch/browser"
printf '[Desktop Entry]\nType=Application\nName=Test browser\nExec=%s %%u\nMimeType=x-scheme-handler/http;\n' \
    "$scratch/browser" >"$scratch/data/applications/test-browser.desktop"
printf '[Default Applications]\nx-scheme-handler/http=test-browser.desktop\n' >"$scratch/config/mimeapps.list"

export HOME=$scratch/home XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config XDG_DATA_DIRS=$scratch/data
export TOLV_DROPBOX_API=http://127.0.0.1:$port/1 TOLV_DROPBOX_CONTENT=http://127.0.0.1:$port/1
export TOLV_DROPBOX_WEB=http://127.0.0.1:$port/1 DROPBOX_TEST_REPLY=$scratch/reply
