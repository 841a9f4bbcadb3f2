#!/bin/sh
# Runs a command inside a private D-Bus session whose Secret Service is a gnome-keyring
# daemon with an unlocked login keyring, all in a throw-away home: a test never sees the
# user's own keyring or session bus.
set -eu
root=$(mktemp -d "${TMPDIR:-/tmp}/parlio-keyring-XXXXXX")
trap 'rm -rf "$root"' EXIT INT TERM
mkdir -p "$root/home/.local/share" "$root/home/.config" "$root/home/.cache" "$root/runtime"
chmod 700 "$root/runtime"
export HOME="$root/home"
export XDG_DATA_HOME="$root/home/.local/share"
export XDG_CONFIG_HOME="$root/home/.config"
export XDG_CACHE_HOME="$root/home/.cache"
export XDG_RUNTIME_DIR="$root/runtime"
unset DISPLAY WAYLAND_DISPLAY

dbus-run-session -- sh -c '
  printf pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  # The daemon claims its bus name shortly after it forks: wait for it (a minute at most, for
  # a loaded machine).
  give_up=$(($(date +%s) + 60))
  until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true; do
    [ "$(date +%s)" -ge "$give_up" ] && { echo "with-keyring: no Secret Service appeared in 60 s" >&2; exit 1; }
    sleep 0.05
  done
  exec "$@"
' sh "$@"
