#!/usr/bin/env bash
# The network lab: two network namespaces joined by a veth pair, so that tests and demos can
# broadcast without a single datagram leaving the machine.
#
#   tests/lab/lab.sh [--no-default-route] [--pc-resolv FILE] [--cameras-resolv FILE]
#                    [--second-segment] -- CMD ARGS...
#   tests/lab/lab.sh [same options] --shell
#
# Builds a "pc" and a "cameras" namespace (names unique per run), joins them with a veth pair
# created inside them (the machine's own namespace never sees it), gives both ends an address in
# 10.203.X.0/24 (X random; the subnet exists only inside these namespaces), brings up loopback on
# both sides and adds `ip route add default dev <veth>` on each side. Then it runs CMD in the
# machine's own namespace with:
#
#   LAB_PC_NS, LAB_CAM_NS      namespace names
#   LAB_PC_IF, LAB_CAM_IF      the veth end inside each namespace
#   LAB_PC_ADDR, LAB_CAM_ADDR  their addresses; LAB_PREFIX the prefix length (24)
#   LAB_BROADCAST              the subnet's broadcast address
#   LAB_DIR                    a scratch directory, removed with the lab
#   PATH                       starts with a directory holding the helpers
#     lab_pc CMD...            runs CMD inside the pc namespace (ip netns exec)
#     lab_cam CMD...           runs CMD inside the cameras namespace
#
# --no-default-route   the pc side gets no default route (the cameras side keeps its own)
# --pc-resolv FILE     becomes /etc/resolv.conf inside the pc namespace (through
# --cameras-resolv FILE  /etc/netns/<ns>/resolv.conf, which ip netns exec bind-mounts)
# --second-segment     a second camera network: a third namespace ("cameras 2") joined to the pc
#                      namespace by a veth pair of its own, in 10.204.X.0/24 (same X), so the pc
#                      has two adapters; adds LAB_CAM2_NS, LAB_PC2_IF, LAB_CAM2_IF, LAB_PC2_ADDR,
#                      LAB_CAM2_ADDR and the helper lab_cam2. The pc side's default route stays
#                      on the first pair.
# --shell              instead of CMD: an interactive shell with the same environment
#
# Whatever happens -- CMD fails, Ctrl-C, SIGTERM -- everything is torn down on the way out: CMD's
# process group and every process inside the namespaces are killed, both namespaces (and so the
# veth pair) and /etc/netns/<ns> are deleted. A lab whose script was killed outright (SIGKILL)
# is swept up by the next run: its namespace names carry the script's process id.
#
# Exit status: CMD's; 77 when not run as root (CTest reads it as "skipped"); 2 for a bad command
# line; 1 when the lab cannot be built.
#
# Without root: `ip netns` needs root, but one namespace of your own is enough for a manual try.
# unshare -rn gives you a private network namespace (as root inside a user namespace). Put both
# veth ends in it, let it accept packets from its own addresses (each end's address is local to
# the namespace), start the cameras on one end and broadcast through the other:
#
#   unshare -rn bash -c '
#     ip link set lo up
#     ip link add lab0 type veth peer name lab1
#     ip addr add 10.203.0.1/24 dev lab0; ip addr add 10.203.0.2/24 dev lab1
#     ip link set lab0 up; ip link set lab1 up
#     for i in all lab0 lab1; do
#       sysctl -qw net.ipv4.conf.$i.accept_local=1 net.ipv4.conf.$i.rp_filter=0
#     done
#     tessaly-camsim --interface lab1 --lifetime 60 &
#     sleep 1; exec bash'
#
# and in that shell run the program under test with its outgoing interface set to lab0. Nothing
# in the namespace can reach the machine's real network, so broadcasting there is safe too.
set -euo pipefail

usage() {
  sed -n '/^#   tests/p' "$0" | sed 's/^#  //' >&2
  exit 2
}

no_default_route=0
pc_resolv=""
cam_resolv=""
shell=0
second_segment=0
while [ $# -gt 0 ]; do
  case "$1" in
    --no-default-route) no_default_route=1; shift ;;
    --pc-resolv) [ $# -ge 2 ] || usage; pc_resolv="$2"; shift 2 ;;
    --cameras-resolv) [ $# -ge 2 ] || usage; cam_resolv="$2"; shift 2 ;;
    --second-segment) second_segment=1; shift ;;
    --shell) shell=1; shift ;;
    --) shift; break ;;
    -h|--help) usage ;;
    *) echo "lab.sh: unknown option $1" >&2; usage ;;
  esac
done
if [ "$shell" -eq 1 ]; then
  [ $# -eq 0 ] || usage
else
  [ $# -gt 0 ] || usage
fi
for file in "$pc_resolv" "$cam_resolv"; do
  if [ -n "$file" ] && [ ! -r "$file" ]; then
    echo "lab.sh: cannot read $file" >&2
    exit 2
  fi
done

if [ "$(id -u)" -ne 0 ]; then
  echo "lab.sh: network namespaces need root; skipping (see the header of $0 for unshare -rn)" >&2
  exit 77
fi
for tool in ip mktemp; do
  command -v "$tool" >/dev/null || { echo "lab.sh: $tool is missing" >&2; exit 1; }
done

# Kills every process inside namespace $1, politely first.
kill_namespace_processes() {
  local ns="$1" signal
  local -a pids
  for signal in TERM KILL; do
    mapfile -t pids < <(ip netns pids "$ns" 2>/dev/null || true)
    [ ${#pids[@]} -gt 0 ] || return 0
    kill "-$signal" "${pids[@]}" 2>/dev/null || true
    for _ in $(seq 20); do
      [ -n "$(ip netns pids "$ns" 2>/dev/null || true)" ] || return 0
      sleep 0.1
    done
  done
}

remove_namespace() {
  local ns="$1"
  if [ -e "/run/netns/$ns" ]; then
    kill_namespace_processes "$ns"
    ip netns delete "$ns" 2>/dev/null || echo "lab.sh: could not delete namespace $ns" >&2
  fi
  rm -rf "/etc/netns/$ns"
}

# Labs left behind by a script that was killed outright.
sweep_stale_labs() {
  local ns owner
  for ns in $(ip netns list 2>/dev/null | awk '{print $1}'); do
    if [[ "$ns" =~ ^tly-(pc|cam|cam2)-([0-9]+)-[0-9a-f]{4}$ ]]; then
      owner="${BASH_REMATCH[2]}"
      if ! kill -0 "$owner" 2>/dev/null; then
        echo "lab.sh: removing $ns left behind by process $owner" >&2
        remove_namespace "$ns"
      fi
    fi
  done
}

suffix=$(printf '%04x' $((RANDOM % 65536)))
pc_ns="tly-pc-$$-$suffix"
cam_ns="tly-cam-$$-$suffix"
cam2_ns="tly-cam2-$$-$suffix"
pc2_if="tq$$$suffix"
cam2_if="td$$$suffix"
pc_if="tp$$$suffix"     # at most 2 + 7 + 4 = 13 characters
cam_if="tc$$$suffix"
subnet=$((RANDOM % 256))
pc_addr="10.203.$subnet.1"
cam_addr="10.203.$subnet.2"
pc2_addr="10.204.$subnet.1"
cam2_addr="10.204.$subnet.2"
prefix=24
lab_dir=""
cmd_pid=""

# shellcheck disable=SC2317  # reached through the traps below
teardown() {
  local status=$?
  trap - EXIT INT TERM
  set +e
  if [ -n "$cmd_pid" ]; then
    kill -TERM -- "-$cmd_pid" 2>/dev/null
    for _ in $(seq 20); do kill -0 -- "-$cmd_pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL -- "-$cmd_pid" 2>/dev/null
  fi
  remove_namespace "$pc_ns"
  remove_namespace "$cam_ns"
  remove_namespace "$cam2_ns"
  [ -n "$lab_dir" ] && rm -rf "$lab_dir"
  exit "$status"
}
trap teardown EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

sweep_stale_labs

lab_dir=$(mktemp -d "${TMPDIR:-/tmp}/tessaly-lab.XXXXXX")
ip netns add "$pc_ns"
ip netns add "$cam_ns"
ip link add "$pc_if" netns "$pc_ns" type veth peer name "$cam_if" netns "$cam_ns"
ip -n "$pc_ns" link set lo up
ip -n "$cam_ns" link set lo up
ip -n "$pc_ns" addr add "$pc_addr/$prefix" dev "$pc_if"
ip -n "$cam_ns" addr add "$cam_addr/$prefix" dev "$cam_if"
ip -n "$pc_ns" link set "$pc_if" up
ip -n "$cam_ns" link set "$cam_if" up
if [ "$no_default_route" -eq 0 ]; then
  ip -n "$pc_ns" route add default dev "$pc_if"
fi
ip -n "$cam_ns" route add default dev "$cam_if"
if [ "$second_segment" -eq 1 ]; then
  ip netns add "$cam2_ns"
  ip link add "$pc2_if" netns "$pc_ns" type veth peer name "$cam2_if" netns "$cam2_ns"
  ip -n "$cam2_ns" link set lo up
  ip -n "$pc_ns" addr add "$pc2_addr/$prefix" dev "$pc2_if"
  ip -n "$cam2_ns" addr add "$cam2_addr/$prefix" dev "$cam2_if"
  ip -n "$pc_ns" link set "$pc2_if" up
  ip -n "$cam2_ns" link set "$cam2_if" up
  ip -n "$cam2_ns" route add default dev "$cam2_if"
fi
if [ -n "$pc_resolv" ]; then
  mkdir -p "/etc/netns/$pc_ns"
  cp "$pc_resolv" "/etc/netns/$pc_ns/resolv.conf"
fi
if [ -n "$cam_resolv" ]; then
  mkdir -p "/etc/netns/$cam_ns"
  cp "$cam_resolv" "/etc/netns/$cam_ns/resolv.conf"
fi

mkdir "$lab_dir/bin"
sides="pc cam"
[ "$second_segment" -eq 1 ] && sides="pc cam cam2"
for side in $sides; do
  ns_var="${side}_ns"
  cat >"$lab_dir/bin/lab_$side" <<EOF
#!/bin/sh
# Runs a command inside the lab's $side namespace.
exec ip netns exec "${!ns_var}" "\$@"
EOF
  chmod +x "$lab_dir/bin/lab_$side"
done

export LAB_PC_NS="$pc_ns" LAB_CAM_NS="$cam_ns" LAB_PC_IF="$pc_if" LAB_CAM_IF="$cam_if"
export LAB_PC_ADDR="$pc_addr" LAB_CAM_ADDR="$cam_addr" LAB_PREFIX="$prefix"
export LAB_BROADCAST="10.203.$subnet.255" LAB_DIR="$lab_dir"
if [ "$second_segment" -eq 1 ]; then
  export LAB_CAM2_NS="$cam2_ns" LAB_PC2_IF="$pc2_if" LAB_CAM2_IF="$cam2_if"
  export LAB_PC2_ADDR="$pc2_addr" LAB_CAM2_ADDR="$cam2_addr"
fi
export PATH="$lab_dir/bin:$PATH"

if [ "$shell" -eq 1 ]; then
  cat >&2 <<EOF
Lab ready: pc $LAB_PC_ADDR/$prefix on $LAB_PC_IF in $LAB_PC_NS, cameras $LAB_CAM_ADDR on $LAB_CAM_IF
in $LAB_CAM_NS$([ "$no_default_route" -eq 1 ] && echo ", no default route on the pc side").
Run things with lab_pc CMD... and lab_cam CMD...; leave the shell to tear the lab down.
EOF
  set +e
  "${SHELL:-/bin/bash}"
  exit $?
fi

# CMD runs in the background, in a session (and so a process group) of its own: a signal to this
# script is then handled at once (a foreground child would hold it back), and teardown can end
# CMD together with everything it started. setsid does not fork here (the subshell is no group
# leader), so $! is CMD's process and its group.
( exec setsid "$@" ) &
cmd_pid=$!
set +e
wait "$cmd_pid"
exit $?
