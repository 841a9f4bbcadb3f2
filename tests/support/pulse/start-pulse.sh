#!/usr/bin/env bash
# Starts a private PulseAudio daemon for tests and prints the environment that reaches it.
#
#   eval "$(tests/support/pulse/start-pulse.sh DIR [EXTRA-MODULE-ARGS...])"
#   ...                                   # clients find it through PULSE_SERVER
#   tests/support/pulse/stop-pulse.sh DIR
#
# DIR (created, mode 0700) holds the daemon's runtime folder, socket, state and log. The
# default output is a null sink named "parlio_out"; record its monitor source
# "parlio_out.monitor" to hear what was played. Each extra argument is loaded as one more
# module line, e.g. "module-pipe-source source_name=mic file=DIR/mic.fifo format=s16le
# rate=16000 channels=1" to give the daemon a microphone fed through a FIFO.
# Works as root: the daemon is told to stay a per-user instance (--system=false) and every
# path it uses is inside DIR, never the real user's runtime folder.
set -euo pipefail

dir=${1:?usage: start-pulse.sh DIR [MODULE-ARGS...]}
shift
mkdir -p "$dir/runtime" "$dir/state" "$dir/home"
chmod 700 "$dir" "$dir/runtime" "$dir/state" "$dir/home"
dir=$(cd "$dir" && pwd)
socket="$dir/runtime/native"

export XDG_RUNTIME_DIR="$dir/runtime"
export PULSE_RUNTIME_PATH="$dir/runtime"
export PULSE_STATE_PATH="$dir/state"
export HOME="$dir/home"
unset PULSE_SERVER

args=(-n --daemonize=yes --system=false --exit-idle-time=-1 --use-pid-file=yes
    --disallow-exit=no --log-target=file:"$dir/pulse.log" --log-level=info
    "--load=module-native-protocol-unix socket=$socket auth-anonymous=1"
    "--load=module-null-sink sink_name=parlio_out rate=44100 channels=2"
    "--load=module-always-sink")
for extra in "$@"; do
    args+=("--load=$extra")
done

pulseaudio "${args[@]}" >"$dir/start.log" 2>&1 || {
    cat "$dir/start.log" "$dir/pulse.log" >&2 2>/dev/null || true
    exit 1
}

# Wait until the socket answers: a minute at most, for a loaded machine.
give_up=$(($(date +%s) + 60))
while [ "$(date +%s)" -lt "$give_up" ]; do
    if PULSE_SERVER="unix:$socket" pactl info >/dev/null 2>&1; then
        PULSE_SERVER="unix:$socket" pactl set-default-sink parlio_out >/dev/null
        echo "export PULSE_SERVER=unix:$socket"
        echo "export PULSE_RUNTIME_PATH=$dir/runtime"
        exit 0
    fi
    sleep 0.05
done
echo "start-pulse.sh: the daemon did not answer on $socket in 60 s" >&2
cat "$dir/pulse.log" >&2 2>/dev/null || true
exit 1
