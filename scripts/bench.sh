#!/usr/bin/env bash
# Benchmarks: search under load, exchange latency, idle cost, start-up and footprint, codec
# throughput. Prints one table and writes it, with a description of the machine, to
# docs/performance.md.
#
#   scripts/bench.sh [--build-dir DIR] [--no-build] [--windows-build-dir DIR] [--no-windows]
#                    [--windows-exe FILE] [--output FILE]
#
# Every figure is measured side by side with its baseline in the same run, so the ratio holds on
# a busy machine. What uses the network runs in the lab (tests/lab/lab.sh: two network
# namespaces joined by a veth pair, made and removed by this run; nothing leaves the machine), so
# those figures need root; without it they are reported as skipped. The Windows size needs the
# mingw-w64 i686 compiler. Bounded: about four minutes of measuring after the build.
#
#   --build-dir DIR          release build with symbols (default build/bench)
#   --no-build               use the programs already in the build folder
#   --windows-build-dir DIR  where tessaly.exe is built (default build/bench-win)
#   --no-windows             leave the Windows size out
#   --windows-exe FILE       measure this tessaly.exe instead of building one
#   --output FILE            the report (default docs/performance.md)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# --- Inside the lab: measure, one "key value" line per figure, into the file named ------------
if [ "${1:-}" = "--in-lab" ]; then
  results="$2"
  build="$3"
  export QT_QPA_PLATFORM=offscreen
  export XDG_RUNTIME_DIR="$LAB_DIR/runtime"
  # tessaly-cli find remembers the cameras it found: here, not in the user's cache.
  export XDG_CACHE_HOME="$LAB_DIR/cache"
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  window="$build/bench/tessaly-bench-window"
  bare="$build/bench/tessaly-bench-bare-window"
  camsim="$build/tools/camsim/tessaly-camsim"
  cli="$build/tools/cli/tessaly-cli"
  with_camsim="$root/tests/lab/with_camsim.sh"
  out="$LAB_DIR/bench"
  mkdir -p "$out"

  field() { sed -n "s/.*$1=\([^ ]*\).*/\1/p"; }
  median() { sort -g | awk '{v[NR]=$1} END {if (NR==0) print "nan"; else if (NR%2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }
  note() { echo "$1 $2" >>"$results"; }
  say() { echo "bench: $*" >&2; }

  say "1/7 burst: 64 cameras at once, search_timeout 1"
  "$with_camsim" "$camsim" --cameras 64 -- lab_pc "$window" find --timeout 1 --runs 3 >"$out/burst"
  "$with_camsim" "$camsim" --cameras 64 -- \
    lab_pc "$window" find --timeout 1 --runs 3 --way description >"$out/burst-base"
  note burst "$(field rows <"$out/burst" | sort -n | head -1)"
  note burst_base "$(field rows <"$out/burst-base" | sort -n | tail -1)"

  say "2/7 scale: 1000 cameras, 200 ms jitter, tessaly-cli find --timeout 2"
  "$with_camsim" "$camsim" --cameras 1000 --answer-jitter 200 -- \
    lab_pc "$cli" find --timeout 2 --json --interface "$LAB_PC_IF" >"$out/scale.json"
  "$with_camsim" "$camsim" --cameras 1000 --answer-jitter 200 -- \
    lab_pc "$window" find --timeout 2 --capacity 1000 --way description >"$out/scale-base"
  note scale "$(python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(len(d["cameras"] if isinstance(d, dict) else d))' "$out/scale.json")"
  note scale_base "$(field rows <"$out/scale-base")"

  say "3/7 find overshoot: no camera, search_timeout 1, five runs"
  lab_pc "$window" find --timeout 1 --runs 5 >"$out/overshoot"
  lab_pc "$window" find --timeout 1 --runs 5 --way description >"$out/overshoot-base"
  note overshoot "$(field elapsed_ms <"$out/overshoot" | awk '{print $1-1000}' | median)"
  note overshoot_base "$(field elapsed_ms <"$out/overshoot-base" | awk '{print $1-1000}' | median)"

  say "4/7 save latency: one camera acknowledging after 50 ms, five writes"
  "$with_camsim" "$camsim" --cameras 1 --ack-delay 50 -- \
    lab_pc "$window" save --timeout 1 --runs 5 >"$out/save"
  "$with_camsim" "$camsim" --cameras 1 --ack-delay 50 -- \
    lab_pc "$window" save --timeout 1 --runs 5 --way description >"$out/save-base"
  grep -q 'ok=0' "$out/save" "$out/save-base" && note save_failed 1
  note save "$(field latency_ms <"$out/save" | awk '{print $1-50}' | median)"
  note save_base "$(field latency_ms <"$out/save-base" | awk '{print $1-50}' | median)"

  say "5/7 idle cost: CPU time of a 5 s search with no camera, five runs"
  # Five runs each: on a shared virtual machine one run's CPU time can be several times another's.
  lab_pc "$window" find --timeout 5 --runs 5 >"$out/idle"
  lab_pc "$window" find --timeout 5 --runs 5 --way slices >"$out/idle-base"
  note idle "$(field cpu_ms <"$out/idle" | median)"
  note idle_base "$(field cpu_ms <"$out/idle-base" | median)"

  say "6/7 start-up and peak memory, eleven starts each; one more each counted in instructions"
  for _ in $(seq 11); do
    BENCH_T0_NS=$(date +%s%N) lab_pc "$window" startup >>"$out/startup"
    BENCH_T0_NS=$(date +%s%N) lab_pc "$bare" >>"$out/startup-base"
  done
  note startup "$(field shown_ms <"$out/startup" | median)"
  note startup_base "$(field shown_ms <"$out/startup-base" | median)"
  note rss "$(field peak_rss_kb <"$out/startup" | median)"
  note rss_base "$(field peak_rss_kb <"$out/startup-base" | median)"
  # The same starts counted in instructions (callgrind, one start each): unlike the wall clock,
  # the count does not move with whatever else the machine runs. Counted, as the wall clock is,
  # from the process's start to the window on the screen: callgrind writes its count out as
  # both programs enter tessaly_bench_window_shown (bench/window_shown.h).
  if command -v valgrind >/dev/null; then
    count() {
      local name=$1
      shift
      lab_pc valgrind --tool=callgrind --dump-before=tessaly_bench_window_shown \
        --callgrind-out-file="$out/callgrind-$name" "$@" >/dev/null 2>&1 || true
    }
    count window "$window" startup
    count bare "$bare"
    instructions() { sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$out/callgrind-$1.1" 2>/dev/null; }
    note startup_instructions "$(instructions window)"
    note startup_instructions_base "$(instructions bare)"
  fi

  say "7/7 tessaly-cli set: one camera answering at once, search_timeout 5, five runs"
  printf '[system]\nsearch_timeout=5\nsave_timeout=5\n' >"$out/cli.ini"
  # Process start to exit, from the shell's clock; the baseline listens the full search, as every
  # command did before it could end once its camera had answered.
  # shellcheck disable=SC2016  # expanded by the inner shell
  "$with_camsim" "$camsim" --cameras 1 -- bash -c '
    mac=$(python3 -c "import json,sys; print(json.load(open(sys.argv[1]))[\"cameras\"][0][\"mac_address\"])" "$CAMSIM_STATE")
    timed() {
      local t0 status=0
      t0=$(date +%s%N)
      lab_pc "$@" >/dev/null || status=$?
      echo "status=$status elapsed_ms=$(awk -v a="$t0" -v b="$(date +%s%N)" "BEGIN {print (b - a) / 1e6}")"
    }
    for run in 1 2 3 4 5; do
      timed "$1" set "$mac" --description "Bench $run" --config "$2/cli.ini" >>"$2/set"
    done
    timed "$1" find --config "$2/cli.ini" >>"$2/set-base"
  ' bench "$cli" "$out"
  grep -qv 'status=0' "$out/set" "$out/set-base" && note set_failed 1
  note set_exit "$(field elapsed_ms <"$out/set" | median)"
  note set_exit_base "$(field elapsed_ms <"$out/set-base" | median)"
  exit 0
fi

# --- Outside: build, run the lab part, the codec and the Windows size, write the report -------
build="$root/build/bench"
windows_build="$root/build/bench-win"
output="$root/docs/performance.md"
do_build=1
do_windows=1
windows_exe=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build=$(realpath -m "$2"); shift 2 ;;
    --no-build) do_build=0; shift ;;
    --windows-build-dir) windows_build=$(realpath -m "$2"); shift 2 ;;
    --no-windows) do_windows=0; shift ;;
    --windows-exe) windows_exe=$(realpath -m "$2"); shift 2 ;;
    --output) output=$(realpath -m "$2"); shift 2 ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "bench.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

if [ "$do_build" -eq 1 ]; then
  "$root/scripts/install-deps.sh" bench
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DTESSALY_BUILD_BENCH=ON >/dev/null
  cmake --build "$build" -j2 --target tessaly-bench-window tessaly-bench-bare-window \
    tessaly-bench-codec tessaly-cli tessaly-camsim
fi

results=$(mktemp)
trap 'rm -f "$results"' EXIT

lab_status=0
"$root/tests/lab/lab.sh" -- "$0" --in-lab "$results" "$build" || lab_status=$?
if [ "$lab_status" -eq 77 ]; then
  echo "bench.sh: the lab needs root; the network figures are skipped" >&2
elif [ "$lab_status" -ne 0 ]; then
  echo "bench.sh: the lab run failed ($lab_status); its figures are missing" >&2
fi

echo "bench: 7 codec throughput" >&2
codec_json=$(mktemp)
"$build/bench/tessaly-bench-codec" --benchmark_format=json --benchmark_min_time=0.5 \
  --benchmark_repetitions=3 --benchmark_report_aggregates_only=true >"$codec_json" 2>/dev/null
python3 - "$codec_json" >>"$results" <<'EOF'
import json, sys
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        print(b["run_name"], round(b["items_per_second"]))
EOF
rm -f "$codec_json"

exe_size=""
if [ -n "$windows_exe" ]; then
  exe_size=$(stat -c %s "$windows_exe")
elif [ "$do_windows" -eq 1 ] && command -v i686-w64-mingw32-g++ >/dev/null; then
  echo "bench: tessaly.exe size" >&2
  cmake -S "$root" -B "$windows_build" -G Ninja -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-i686.cmake" \
    -DTESSALY_BUILD_GUI=ON -DTESSALY_BUILD_TOOLS=OFF >/dev/null
  if cmake --build "$windows_build" -j2 --target tessaly >/dev/null; then
    exe=$(find "$windows_build" -name tessaly.exe -print -quit)
    [ -n "$exe" ] && exe_size=$(stat -c %s "$exe")
  fi
fi
# As it ships: the package strips the programs.
if [ -n "$exe_size" ] && command -v i686-w64-mingw32-strip >/dev/null; then
  stripped=$(mktemp)
  i686-w64-mingw32-strip -o "$stripped" "${windows_exe:-$exe}" && exe_size=$(stat -c %s "$stripped")
  rm -f "$stripped"
fi
[ -n "$exe_size" ] && echo "exe_size $exe_size" >>"$results"

# --- The table ---------------------------------------------------------------------------------
python3 - "$results" "$output" "$root" <<'EOF'
import os, platform, re, subprocess, sys

results_path, output, root = sys.argv[1:4]
r = {}
for line in open(results_path):
    key, _, value = line.strip().partition(" ")
    r[key] = value

def num(key):
    try:
        return float(r[key])
    except (KeyError, ValueError):
        return None

def fmt(value, unit="", digits=0):
    if value is None:
        return "—"
    return f"{value:,.{digits}f}{unit}"

rows = []
def row(name, key, base_key, unit, digits, target, met, base_label=""):
    value, base = num(key), num(base_key) if base_key else None
    if value is None:
        status = "not measured"
    else:
        status = "met" if met(value, base) else "**missed**"
    base_text = fmt(base, unit, digits) + (f" ({base_label})" if base_label and base is not None else "")
    rows.append((name, fmt(value, unit, digits), base_text, target, status))

row("1. Burst: cameras listed of 64, search_timeout 1 s", "burst", "burst_base", "", 0,
    "64", lambda v, b: v >= 64, "first search loop")
row("2. Scale: cameras listed of 1000, 200 ms jitter, `tessaly-cli find --timeout 2`", "scale",
    "scale_base", "", 0, "1000, 0 lost", lambda v, b: v >= 1000, "first search loop")
row("3. Find overshoot past search_timeout (median of 5)", "overshoot", "overshoot_base", " ms", 1,
    "≤ 60 ms", lambda v, b: v <= 60, "first search loop")
row("4. Save latency beyond the camera's 50 ms ack delay (median of 5)", "save", "save_base",
    " ms", 2, "≤ 5 ms", lambda v, b: v <= 5 and "save_failed" not in r, "exchange without the window")
row("5. Idle cost: CPU time of a 5 s search, no camera (median of 5)", "idle", "idle_base", " ms", 1,
    "≤ 5 ms", lambda v, b: v <= 5, "waits in 40 ms slices")
row("6a. Start-up: process start to window shown (median of 11)", "startup", "startup_base", " ms",
    1, "≤ 1.3 × bare", lambda v, b: b is not None and v <= 1.3 * b, "bare Qt window")
row("6a′. Start-up in instructions, process start to window shown (callgrind, one start each)", "startup_instructions",
    "startup_instructions_base", "", 0, "— (6a's target, as a steady count)",
    lambda v, b: True, "bare Qt window")
rows[-1] = rows[-1][:4] + ("measured" if num("startup_instructions") else "not measured",)
row("6b. Peak memory (RSS, median of 11)", "rss", "rss_base", " KiB", 0, "≤ 1.3 × bare",
    lambda v, b: b is not None and v <= 1.3 * b, "bare Qt window")
size = num("exe_size")
rows.append(("6c. `tessaly.exe` size (static, i686, stripped)", fmt(size / 1048576 if size else None, " MiB", 2),
             "—", "≤ 2 MiB", "not measured" if size is None else ("met" if size <= 2 * 1048576 else "**missed**")))
copy = num("CopyRecordBytes")
for key, label in (("RespondToPageValues", "7a. Respond datagrams recognised → page values"),
                   ("BuildParameter", "7b. Parameter datagrams built from page values")):
    value = num(key)
    rows.append((label, fmt(value, "/s"), fmt(copy, "/s") + " (copying 528 bytes)", "—",
                 "measured" if value else "not measured"))

row("8. `tessaly-cli set MAC --description X`, search_timeout 5 s: process start to exit (median of 5)",
    "set_exit", "set_exit_base", " ms", 1, "≤ 100 ms",
    lambda v, b: v <= 100 and "set_failed" not in r, "`find`: the full search")

def ratio(a, b):
    va, vb = num(a), num(b)
    return f"{va / vb:.2f}×" if va and vb else "—"

table = ["| Figure | Measured | Baseline (same run) | Target | |",
         "|---|---:|---:|---|---|"]
table += [f"| {a} | {b} | {c} | {d} | {e} |" for a, b, c, d, e in rows]
table_text = "\n".join(table)
print(table_text)
print(f"\nstart-up {ratio('startup', 'startup_base')} of bare "
      f"({ratio('startup_instructions', 'startup_instructions_base')} in instructions), "
      f"memory {ratio('rss', 'rss_base')} of bare")

def sh(cmd):
    try:
        return subprocess.run(cmd, shell=True, capture_output=True, text=True).stdout.strip()
    except OSError:
        return ""

cpu = sh("lscpu | sed -n 's/^Model name: *//p'") or platform.processor()
memory = sh("free -h | awk '/^Mem:/ {print $2}'")
machine = [
    f"- CPU: {cpu}, {os.cpu_count()} logical cores",
    f"- Memory: {memory}",
    f"- System: {platform.system()} {platform.release()} ({sh('. /etc/os-release && echo $PRETTY_NAME')})",
    f"- Compiler: {sh('c++ --version | head -1')}; Qt {sh('qtpaths6 --qt-version 2>/dev/null || qmake6 -query QT_VERSION')}",
    f"- Commit: {sh(f'git -C {root} rev-parse --short HEAD')}{' (with local changes)' if sh(f'git -C {root} status --porcelain --untracked-files=no') else ''}",
    f"- Date: {sh('date -u +%Y-%m-%dT%H:%MZ')}",
]

notes_path = os.path.join(root, "bench", "notes.md")
notes = open(notes_path).read() if os.path.exists(notes_path) else ""

with open(output, "w") as out:
    out.write("# Performance\n\n")
    out.write("Written by `scripts/bench.sh` from one run; every figure sits beside its baseline "
              "from the same run. Release build with symbols (RelWithDebInfo), Qt's offscreen "
              "platform, network figures in the lab's namespaces.\n\n")
    out.write(table_text + "\n\n## Machine\n\n" + "\n".join(machine) + "\n")
    if notes:
        out.write("\n" + notes)
print(f"\nwritten to {output}", file=sys.stderr)
EOF
