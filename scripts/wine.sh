#!/usr/bin/env bash
# Runs Windows programs of the Windows build under Wine, each in a Wine prefix
# of the project's own (an absolute folder under build/, made on first use).
#   scripts/wine.sh prefix PREFIX            make PREFIX if it is not there yet
#   scripts/wine.sh start PREFIX             make it, start a session that lasts
#   scripts/wine.sh run PREFIX PROGRAM ...   run PROGRAM in it (its status is ours)
#   scripts/wine.sh stop PREFIX              end the session started by start
#   scripts/wine.sh server PREFIX            be the session's server (in the foreground)
#   scripts/wine.sh kill PREFIX              end every Wine process of PREFIX
# A session started without DISPLAY cannot make windows later: start one for
# windows with DISPLAY set, or stop it first.
set -euo pipefail

command=${1:?usage: wine.sh prefix|start|run|stop PREFIX [PROGRAM ARGS...]}
prefix=${2:?usage: wine.sh prefix|start|run|stop PREFIX [PROGRAM ARGS...]}
shift 2
[[ "$prefix" == /* ]] || prefix=$PWD/$prefix

export WINEPREFIX=$prefix
export WINEDEBUG=-all
# No .NET or HTML engine installers, no menu entries; Wine's USB and
# game-controller drivers would otherwise poll at about 5% of a core.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winebus.sys,wineusb.sys=d"
export WINEARCH=win64

# How long a step may take before it counts as hung (seconds).
bound=240

fail() {
  echo "wine.sh: $*" >&2
  exit 1
}

make_prefix() {
  [[ -f "$prefix/.made" ]] && return 0
  command -v wine >/dev/null || fail "wine is not installed (scripts/setup.sh installs it)"
  rm -rf "$prefix"
  mkdir -p "$prefix"
  # wineboot makes the prefix; its helpers must not keep our output open.
  timeout "$bound" wineboot -i </dev/null >/dev/null 2>&1 || fail "wineboot -i failed or hung in $prefix"
  # An unhandled crash ends the program instead of opening a dialog that
  # would wait under a display for someone to close it.
  timeout "$bound" wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD \
    /d 0 /f </dev/null >/dev/null 2>&1 || fail "cannot set ShowCrashDialog in $prefix"
  timeout "$bound" wine reg delete 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
    /v Debugger /f </dev/null >/dev/null 2>&1 || true
  wineserver -k 2>/dev/null || true
  timeout "$bound" wineserver -w || fail "the Wine session of $prefix did not end"
  touch "$prefix/.made"
}

case "$command" in
  prefix)
    make_prefix
    ;;
  start)
    make_prefix
    # A persistent server of our own, then one program with its output on
    # /dev/null, which starts Wine's helper processes away from our caller's
    # output (ctest waits for every holder of its pipes).
    setsid wineserver -f -p </dev/null >/dev/null 2>&1 &
    echo $! >"$prefix/.session"
    timeout "$bound" wine cmd /c exit </dev/null >/dev/null 2>&1 || fail "Wine did not start in $prefix"
    ;;
  run)
    [[ $# -ge 1 ]] || fail "run: no program"
    exec wine "$@"
    ;;
  server)
    exec wineserver -f -p
    ;;
  kill)
    exec wineserver -k
    ;;
  stop)
    wineserver -k 2>/dev/null || true
    if [[ -f "$prefix/.session" ]]; then
      pid=$(cat "$prefix/.session")
      rm -f "$prefix/.session"
      for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || exit 0
        sleep 0.1
      done
      kill -KILL "$pid" 2>/dev/null || true
    fi
    ;;
  *)
    fail "unknown command $command"
    ;;
esac
