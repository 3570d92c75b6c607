#!/usr/bin/env bash
# Usage: run_in_netns.sh veth|stub|loopback PROBE
# Runs the host query probe in fresh user, network, mount and UTS namespaces set up for one case.
# Everything made inside them disappears when the probe exits; the scratch folder is removed on
# every way out. Exit status 77 means the namespaces could not be made here (test skipped).
set -euo pipefail

mode=$1
probe=$2

if ! unshare -rn --mount --uts true 2>/dev/null; then
  echo "skipped: cannot create user and network namespaces here"
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tessaly-hostinfo-lab.XXXXXX")
trap 'rm -rf "$work"' EXIT

exec_in_namespace() {
  unshare -rn --mount --uts --propagation private bash -euo pipefail -s "$mode" "$probe" "$work" <<'INSIDE'
mode=$1 probe=$2 work=$3

# Private views: this namespace's links in sysfs, an empty /run, our own resolver file.
mount -t sysfs sysfs /sys 2>/dev/null || echo "note: sysfs not remounted; wireless check reads the host's"
mount -t tmpfs tmpfs /run
ip link set lo up
unset LOCALDOMAIN RES_OPTIONS

case $mode in
  veth)
    hostname labpc
    ip link add lab0 type veth peer name lab1
    ip link set lab0 address 02:11:22:33:44:55
    ip link set lab0 up
    ip link set lab1 up
    ip addr add 10.77.0.2/24 dev lab0
    ip addr add 10.77.0.9/24 dev lab0      # secondary: never the one reported
    ip addr add 10.88.0.2/16 dev lab1
    ip route add default via 10.77.0.1 dev lab0
    # An Ethernet link with an address but down, as with its cable unplugged.
    ip link add lab2 type veth peer name lab3
    ip addr add 10.99.0.2/24 dev lab2
    printf 'domain lab.example\nnameserver 10.77.0.53\nnameserver 10.77.0.54\n' >"$work/resolv.conf"
    ;;
  stub)
    hostname labpc.corp.example
    ip link add lab0 type veth peer name lab1
    ip link set lab0 up
    ip link set lab1 up
    ip addr add 10.77.0.2/24 dev lab0
    printf 'nameserver 127.0.0.53\ndomain .\n' >"$work/resolv.conf"
    mkdir -p /run/systemd/resolve
    printf '# upstream\nnameserver 10.77.0.77\nnameserver 10.77.0.78\n' >/run/systemd/resolve/resolv.conf
    ;;
  loopback)
    hostname pc1
    printf 'nameserver 10.77.0.53\n' >"$work/resolv.conf"
    ;;
  *)
    echo "unknown mode $mode" >&2
    exit 2
    ;;
esac
mount --bind "$work/resolv.conf" /etc/resolv.conf

LAB_MODE=$mode TESSALY_DEBUG=1 "$probe"
INSIDE
}

exec_in_namespace
