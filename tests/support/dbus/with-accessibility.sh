#!/bin/sh
# Runs a command inside a private D-Bus session with its own accessibility bus (AT-SPI),
# all in a throw-away home: a test never sees the user's own session or settings.
# Applications under test must set QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 (the bus starts
# disabled, and a Qt application does not join it later).
set -eu
root=$(mktemp -d "${TMPDIR:-/tmp}/parlio-atspi-XXXXXX")
trap 'rm -rf "$root"' EXIT INT TERM
mkdir -p "$root/home/.local/share" "$root/home/.config" "$root/home/.cache" "$root/runtime"
chmod 700 "$root/runtime"
export HOME="$root/home"
export XDG_DATA_HOME="$root/home/.local/share"
export XDG_CONFIG_HOME="$root/home/.config"
export XDG_CACHE_HOME="$root/home/.cache"
export XDG_RUNTIME_DIR="$root/runtime"
# dconf would try to reach a session service for the bus's IsEnabled setting: keep it in memory.
export GSETTINGS_BACKEND=memory

dbus-run-session -- sh -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  launcher=$!
  # A loaded machine may take seconds: the bus is given a minute.
  give_up=$(($(date +%s) + 60))
  until dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1; do
    [ "$(date +%s)" -ge "$give_up" ] && { echo "with-accessibility: no accessibility bus appeared in 60 s" >&2; kill "$launcher"; exit 1; }
    sleep 0.05
  done
  status=0
  "$@" || status=$?
  kill "$launcher" 2>/dev/null || true
  wait "$launcher" 2>/dev/null || true
  exit "$status"
' sh "$@"
