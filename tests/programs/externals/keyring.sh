# Sourced on a private session bus: starts a keyring of the test's own, unlocked with the password "test", and waits
# until it holds the Secret Service's name. The daemon comes back before it has taken the name, and a program that
# asked for the service meanwhile would have the bus start a second daemon over the same keyring files.
echo -n test | gnome-keyring-daemon --unlock --components=secrets >/dev/null
gdbus wait --session --timeout 60 org.freedesktop.secrets
