#!/usr/bin/env bash
# The demo: three simulated cameras and the window, in a private network lab on this machine.
#
#   scripts/demo.sh
#
# Installs what is missing (Debian 12), builds tessaly and tessaly-camsim, then builds a lab of two
# network namespaces joined by a virtual cable (tests/lab/lab.sh): tessaly-camsim with the three
# cameras of scripts/demo-cameras.json on one side, the window on the other. Nothing leaves the machine. Namespaces need root:
# run it as root or as a user with sudo (it asks for sudo only for the packages and the lab).
#
# With a display (DISPLAY reachable), the window opens on it: press Find, pick a camera, change
# something and press Save. Close the window to end the demo; the lab is torn down.
# Without a display, the window runs on a virtual X server (Xvfb); the script presses Find itself,
# saves a screenshot and says where (DEMO_OUT, default out/demo).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/build/demo"
tessaly="$build/app/tessaly"
camsim="$build/tools/camsim/tessaly-camsim"
out="${DEMO_OUT:-$root/out/demo}"
search_timeout=2

# Whether the window could reach the display from inside the pc namespace. A display reached over
# TCP (ssh -X) or only through an abstract socket is out of reach there.
display_usable() {
  [ -n "${DISPLAY:-}" ] &&
    lab_pc runuser -u "$1" -- env DISPLAY="$DISPLAY" XAUTHORITY="$2" \
      timeout 5 xdotool getdisplaygeometry >/dev/null 2>&1
}

# Inside the lab, in the machine's own namespace: start the cameras, then the window.
in_lab() {
  chmod 755 "$LAB_DIR"
  mkdir -p "$LAB_DIR/config/tessaly"
  printf '[system]\nsearch_timeout=%d\nsave_timeout=5\n' "$search_timeout" \
    >"$LAB_DIR/config/tessaly/tessaly.ini"
  chmod -R a+rX "$LAB_DIR/config"

  lab_cam "$camsim" --records "$root/scripts/demo-cameras.json" --interface "$LAB_CAM_IF" --verbose \
    >"$LAB_DIR/camsim.out" 2>"$LAB_DIR/camsim.log" &
  for _ in $(seq 100); do
    grep -q '^camsim ready' "$LAB_DIR/camsim.out" 2>/dev/null && break
    sleep 0.1
  done
  grep -q '^camsim ready' "$LAB_DIR/camsim.out" || {
    echo "demo: the camera simulator did not start:" >&2
    cat "$LAB_DIR/camsim.log" >&2
    return 1
  }
  echo "demo: three cameras answer on $LAB_CAM_IF ($LAB_CAM_ADDR); the window runs on $LAB_PC_IF ($LAB_PC_ADDR)"

  local user="${SUDO_USER:-root}"
  local xauthority="${XAUTHORITY:-$(getent passwd "$user" | cut -d: -f6)/.Xauthority}"
  if display_usable "$user" "$xauthority"; then
    echo "demo: opening the window on $DISPLAY; press Find. Close the window to end the demo."
    lab_pc runuser -u "$user" -- env DISPLAY="$DISPLAY" XAUTHORITY="$xauthority" \
      XDG_CONFIG_HOME="$LAB_DIR/config" "$tessaly"
    return
  fi

  [ -n "${DISPLAY:-}" ] && echo "demo: $DISPLAY cannot be reached from the lab's namespace"
  echo "demo: no display; running the window on Xvfb and pressing Find"
  mkdir -p "$out"
  lab_pc xvfb-run -a -s "-screen 0 1024x768x24" \
    env XDG_CONFIG_HOME="$LAB_DIR/config" QT_QPA_PLATFORM=xcb \
    "$0" --headless "$tessaly" "$out/demo.png"
  echo "demo: screenshot of the window after Find: $out/demo.png"
  echo "demo: the cameras saw these datagrams:"
  grep -E 'search|respond' "$LAB_DIR/camsim.log" | head -8 || true
}

# On Xvfb inside the pc namespace: start the window, press Find (Alt+F), wait for the search to
# end, pick the first camera, take a screenshot, then close the window with Alt+X.
headless() {
  local tessaly="$1" shot="$2"
  "$tessaly" &
  local app=$!
  local window=""
  for _ in $(seq 100); do
    window=$(xdotool search --name '^Tessaly v1.5$' 2>/dev/null | head -1) && [ -n "$window" ] && break
    kill -0 "$app" 2>/dev/null || { echo "demo: the window did not start" >&2; return 1; }
    sleep 0.1
  done
  [ -n "$window" ] || { echo "demo: the window did not appear" >&2; kill "$app"; return 1; }
  sleep 0.5
  xdotool windowfocus --sync "$window"
  xdotool key alt+f
  sleep $((search_timeout + 2))
  # The first row of the camera list, in window coordinates.
  xdotool mousemove --window "$window" 60 298 click 1
  sleep 0.5
  import -window root "$shot"
  xdotool key alt+x
  for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
}

case "${1:-}" in
  --in-lab) in_lab; exit ;;
  --headless) shift; headless "$@"; exit ;;
esac

scripts/install-deps.sh demo
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target tessaly tessaly-camsim

if [ "$(id -u)" -eq 0 ]; then
  exec tests/lab/lab.sh -- "$0" --in-lab
fi
command -v sudo >/dev/null || { echo "demo: the lab needs root; run as root or install sudo" >&2; exit 1; }
exec sudo --preserve-env=DISPLAY,XAUTHORITY,DEMO_OUT tests/lab/lab.sh -- "$0" --in-lab
