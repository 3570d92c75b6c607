#!/usr/bin/env bash
# tessaly-cli in the lab: the command line in the pc namespace against tessaly-camsim in the
# cameras namespace, its state file showing what the cameras applied.
#
#   cli_lab_test.sh TESSALY-CLI SCENARIO
#
# Run under lab.sh (and with_camsim.sh for every scenario but the camera-less one); see
# CMakeLists.txt. Exit status 0 when the scenario holds, 1 with the reason on standard error.
set -euo pipefail

cli="$1"
scenario="$2"
[ -n "${LAB_DIR:-}" ] || { echo "run me under tests/lab/lab.sh" >&2; exit 1; }
cd "$LAB_DIR"
# find remembers the cameras it found: here, not in the user's own cache.
export XDG_CACHE_HOME="$LAB_DIR/cache"
printf '[system]\nsearch_timeout=1\nsave_timeout=2\n' >cli.ini

fail() {
  echo "cli_lab_test $scenario: $*" >&2
  exit 1
}

# tessaly-cli in the pc namespace with the lab's short time-outs; standard error in cli.err.
# CLI_WRAPPER (words) runs it through another program: Wine for the Windows build.
run() {
  # shellcheck disable=SC2086  # the wrapper is words
  lab_pc ${CLI_WRAPPER:-} "$cli" "$@" --config "$(config_path)" 2>cli.err
}

# The configuration's path as the program takes it (Wine maps the root to drive Z:).
config_path() {
  if [ -n "${CLI_WRAPPER:-}" ]; then echo "Z:$LAB_DIR/cli.ini" | tr / '\\'; else echo "$LAB_DIR/cli.ini"; fi
}

# Fails when a file holds a control character a terminal would obey (ESC, BEL, CSI).
no_controls() {
  local file
  for file in "$@"; do
    if LC_ALL=C grep -qP '[\x07\x1b]|\xc2[\x80-\x9f]' "$file"; then
      fail "$file holds control characters: $(od -c "$file" | head -20)"
    fi
  done
}

# Expects exit status $1 from the command after it.
expect_status() {
  local want="$1" got=0
  shift
  "$@" >cli.out || got=$?
  [ "$got" -eq "$want" ] || fail "'$*' exited $got, expected $want; stderr: $(cat cli.err)"
}

# Python reads the camsim state files, so the field comparisons stay readable.
check_state() {
  python3 - "$@" <<'EOF'
import json, sys
mode, before_path, after_path = sys.argv[1:4]
before = json.load(open(before_path))["cameras"]
after = json.load(open(after_path))["cameras"]
if mode == "unchanged":
    sys.exit(0 if before == after else "state changed: " + json.dumps(after))
mac, expected = sys.argv[4], json.loads(sys.argv[5])
for old, new in zip(before, after):
    if old["mac_address"] != mac:
        if old != new:
            sys.exit("camera %s changed too" % old["mac_address"])
        continue
    changed = {k: new[k] for k in new if new[k] != old[k]}
    if changed != expected:
        sys.exit("changed %s, expected %s" % (json.dumps(changed), json.dumps(expected)))
EOF
}

camera_mac() {  # MAC of camera $1 (from 0) in the camsim state
  jq -r ".cameras[$1].mac_address" "$CAMSIM_STATE"
}

case "$scenario" in
  find)
    expect_status 0 run find --json
    want=$(jq -c '[.cameras[].mac_address]' "$CAMSIM_STATE")
    got=$(jq -c '[.[].mac]' cli.out)
    [ "$got" = "$want" ] || fail "find listed $got, camsim has $want"
    [ "$(jq '[.[].number]' -c cli.out)" = "$(jq -c '[range(1; length + 1)]' cli.out)" ] ||
      fail "cameras not numbered from 1"
    # Every camera once, although camsim answers every search twice here.
    [ "$(jq length cli.out)" -eq "$(jq '.cameras | length' "$CAMSIM_STATE")" ] || fail "duplicates"
    expect_status 0 run find
    [ "$(grep -c '^[0-9]' cli.out)" -eq "$(jq '.cameras | length' "$CAMSIM_STATE")" ] ||
      fail "the table has not one row per camera: $(cat cli.out)"
    # find remembers what it found for the shell's completion; a cache it cannot write costs
    # nothing but a note.
    [ "$(tr '\n' ' ' <"$XDG_CACHE_HOME/tessaly/cameras")" = "$(jq -r '.cameras[].mac_address' "$CAMSIM_STATE" | tr '\n' ' ')" ] ||
      fail "cache holds $(cat "$XDG_CACHE_HOME/tessaly/cameras")"
    rm -rf "$XDG_CACHE_HOME"
    echo "a file where the folder belongs" >"$XDG_CACHE_HOME"
    expect_status 0 run find --json
    [ "$(jq length cli.out)" -eq "$(jq '.cameras | length' "$CAMSIM_STATE")" ] || fail "$(cat cli.out)"
    grep -q "not remembered for completion" cli.err || fail "no note: $(cat cli.err)"
    ;;

  set)
    mac=$(camera_mac 1)
    [ "$(jq -c '.cameras[1] | [.image_flags, .network_type, .option_flags]' "$CAMSIM_STATE")" = \
      '[91,1,211]' ] || fail "fixture"
    cp "$CAMSIM_STATE" before.json
    expect_status 0 run set "$mac" --description "Loading bay" --brightness low \
      --anti-flicker 60 --network fixed --ip 192.168.1.77 --time-email on --hour 6 --minute 30
    grep -qx "Settings write ok!" cli.out || fail "no success line: $(cat cli.out)"
    # Camera 2 was QVGA, middle quality, 50 Hz, brightness middle, upside-down (91), PPPoE,
    # time e-mail on at 23:59: low brightness and 60 Hz make its image flags 85.
    check_state changed before.json "$CAMSIM_STATE" "$mac" '{"network_type": 0, "image_flags": 85,
      "ip_address": "192.168.1.77", "camera_description": "Loading bay", "email_hour": 6,
      "email_minute": 30}' || fail "camsim state: see above"
    expect_status 0 run show "$mac" --json
    [ "$(jq -c '[.description, .brightness, ."anti-flicker", .network, .ip, .hour, .minute]' cli.out)" = \
      '["Loading bay","low","60","fixed","192.168.1.77",6,30]' ] || fail "next search shows $(cat cli.out)"
    ;;

  dry_run)
    # A listener in the pc namespace catches every broadcast to the settings port.
    lab_pc python3 -c '
import socket, sys
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("0.0.0.0", 15600))
open(sys.argv[1], "w").close()
with open(sys.argv[2], "w") as out:
    while True:
        data = s.recv(2048)
        if len(data) == 656:
            out.write(data.hex() + "\n")
            out.flush()
' listening captured.hex &
    listener=$!
    trap 'kill $listener 2>/dev/null || true' EXIT
    for _ in $(seq 50); do [ -e listening ] && break; sleep 0.1; done
    mac=$(camera_mac 0)
    options=(--description "Gate" --quality low --smtp-by ip --smtp-ip 10.1.2.3 --trigger-count 7)
    cp "$CAMSIM_STATE" before.json
    expect_status 0 run set "$mac" "${options[@]}" --dry-run
    grep -q '^camera_description *304  "Gate"$' cli.out || fail "no decoded field: $(cat cli.out)"
    grep -q '^smtp_domain *80  <keep>$' cli.out || fail "untouched text not kept"
    dry=$(grep -E '^[0-9A-F]{4}:' cli.out | cut -d: -f2 | tr -d ' \n' | tr 'A-F' 'a-f')
    [ "${#dry}" -eq 1312 ] || fail "the hex dump is not 656 bytes"
    sleep 0.5
    [ ! -s captured.hex ] || fail "the dry run sent a datagram"
    check_state unchanged before.json "$CAMSIM_STATE" || fail "the dry run changed a camera"
    expect_status 0 run set "$mac" "${options[@]}"
    for _ in $(seq 20); do [ -s captured.hex ] && break; sleep 0.1; done
    [ "$(head -n 1 captured.hex)" = "$dry" ] || fail "sent bytes differ from the dry run's"
    ;;

  validation)
    mac=$(camera_mac 0)
    cp "$CAMSIM_STATE" before.json
    for case in "--mask 255.255.0|Subnet Mask" "--hour 24|Time e-mail: Hour" \
                "--hour 0 --minute 2|Time e-mail: 23:59 ~ 00:03" "--trigger-count 100|E-mail Trigger Count" \
                "--smtp-ip 10.0.0|SMTP IP Address"; do
      IFS='|' read -r -a parts <<<"$case"
      # shellcheck disable=SC2086  # the options are words
      expect_status 1 run set "$mac" ${parts[0]}
      grep -qF "Invalid input in ${parts[1]} field." cli.err || fail "'${parts[0]}': $(cat cli.err)"
    done
    check_state unchanged before.json "$CAMSIM_STATE" || fail "a refused change reached a camera"
    ;;

  texts)
    # Camera 1's texts are escape sequences; camera 2's are Windows-1252 beyond ASCII.
    hostile=$(jq -r '.cameras[0].mac_address' "$CAMSIM_STATE")
    plain=$(jq -r '.cameras[1].mac_address' "$CAMSIM_STATE")
    expect_status 0 run find
    no_controls cli.out cli.err
    grep -qF '\x1b]0;owned\x07\x1b[2J\x9d1;1H=HYPERLINK(1)' cli.out || fail "find: $(cat cli.out)"
    grep -qF 'V1\x1b[A\x1b[K' cli.out || fail "find shows no escaped firmware: $(cat cli.out)"
    grep -qF "Café € “door”" cli.out || fail "find: $(cat cli.out)"
    if [ -z "${CLI_WRAPPER:-}" ]; then
      expect_status 0 run find --json
      no_controls cli.out
      [ "$(jq -r '.[0].description' cli.out)" = "$(jq -r '.cameras[0].camera_description' "$CAMSIM_STATE")" ] ||
        fail "find --json changed the description: $(cat cli.out)"
      grep -qF '\u009d1;1H' cli.out || fail "C1 control not escaped in JSON: $(cat cli.out)"
      expect_status 0 run show "$hostile"
      no_controls cli.out cli.err
      # The plan the operator approves, and the address warnings naming other cameras.
      expect_status 0 run assign --from 192.168.1.62 --mask 255.255.255.0 --gateway 192.168.1.1 \
        "$hostile"
      no_controls cli.out cli.err
      grep -qF '\x1b]0;owned' cli.out || fail "plan: $(cat cli.out)"
      expect_status 1 run set "$plain" --network fixed --ip 192.168.1.61 --mask 255.255.255.0 \
        --gateway 192.168.1.1
      no_controls cli.out cli.err
      grep -qF "is already used by camera $hostile (\x1b]0;owned" cli.err || fail "$(cat cli.err)"
    fi
    # The user's UTF-8 becomes the camera's Windows-1252; outside it is refused with the field.
    cp "$CAMSIM_STATE" before.json
    expect_status 2 run set "$plain" --description "Ţest"
    grep -qF -- "--description: the character U+0162" cli.err || fail "$(cat cli.err)"
    check_state unchanged before.json "$CAMSIM_STATE" || fail "a refused text reached the camera"
    forty=$(printf 'é%.0s' $(seq 40))
    twenty=$(printf 'é%.0s' $(seq 20))
    expect_status 2 run set "$plain" --description "${forty}é"
    grep -qF -- "--description: at most 40 characters, got 41" cli.err || fail "$(cat cli.err)"
    expect_status 0 run set "$plain" --description "Öffnung € ${twenty}"
    check_state changed before.json "$CAMSIM_STATE" "$plain" \
      "{\"camera_description\": \"Öffnung € ${twenty}\"}" || fail "camsim state: see above"
    ;;

  late_answers)
    # set ends its search once its camera answered, while the seven others' answers are still
    # coming (spread over 400 ms) and the acknowledgement takes 250 ms: every write is judged by
    # its acknowledgement, not by a search answer that came in before it.
    printf '[system]\nsearch_timeout=5\nsave_timeout=2\n' >cli.ini
    for i in 0 1 2 3; do
      expect_status 0 run set "$(camera_mac "$i")" --description "Late $i"
      [ "$(jq -r ".cameras[$i].camera_description" "$CAMSIM_STATE")" = "Late $i" ] ||
        fail "camera $i not written: $(cat cli.err)"
    done
    ;;

  early_end)
    # With a 5 s search, show and set end once their camera has answered; set listens its full
    # time only when it gives a fixed address, which is checked against every camera.
    printf '[system]\nsearch_timeout=5\nsave_timeout=2\n' >cli.ini
    mac=$(camera_mac 1)
    [ "$(jq -r '.cameras[0].network_type' "$CAMSIM_STATE")" = 0 ] || fail "fixture: camera 1 is not fixed"
    quick() {  # $1: what ran; fails unless the last timed run took less than 2.5 s
      [ "$elapsed_ms" -lt 2500 ] || fail "$1 took $elapsed_ms ms with a 5 s search"
    }
    timed() {
      local start
      start=$(date +%s%N)
      expect_status "$@"
      elapsed_ms=$((($(date +%s%N) - start) / 1000000))
    }
    timed 0 run show "$mac" --json
    quick "show MAC"
    [ "$(jq -r .mac cli.out)" = "$mac" ] || fail "show listed $(cat cli.out)"
    timed 0 run show 2 --json
    quick "show 2"
    timed 0 run set "$mac" --description "Quick"
    quick "set --description"
    [ "$(jq -r '.cameras[1].camera_description' "$CAMSIM_STATE")" = Quick ] || fail "not written"
    # Camera 2 uses PPPoE: an address stored for later ends early too.
    timed 0 run set "$mac" --ip 192.168.1.80
    quick "set --ip on a PPPoE camera"
    timed 0 run set "$(camera_mac 0)" --ip 192.168.1.81 --timeout 2
    [ "$elapsed_ms" -ge 2000 ] || fail "set --ip on a fixed camera ended after $elapsed_ms ms"
    timed 0 run set "$mac" --network fixed --ip 192.168.1.82 --timeout 2
    [ "$elapsed_ms" -ge 2000 ] || fail "set --network fixed ended after $elapsed_ms ms"
    [ "$(jq -c '.cameras[1] | [.network_type, .ip_address]' "$CAMSIM_STATE")" = '[0,"192.168.1.82"]' ] ||
      fail "not written: $(jq -c '.cameras[1]' "$CAMSIM_STATE")"
    # The progress line, shown on a terminal only, says why.
    lab_pc script -qec "$cli set $(camera_mac 2) --network fixed --ip 192.168.1.83 --timeout 1 --config $LAB_DIR/cli.ini" \
      /dev/null >tty.out 2>&1 || true
    grep -q "all of it: a fixed address is checked against every camera" tty.out ||
      fail "no reason on the progress line: $(cat -v tty.out)"
    ;;

  expect)
    # Two cameras answer; find waits for those expected and names who did not answer.
    printf '[system]\nsearch_timeout=5\nsave_timeout=2\n' >cli.ini
    first=$(camera_mac 0)
    second=$(camera_mac 1)
    start=$(date +%s%N)
    expect_status 0 run find --expect 2 --json
    expect_status 0 run find --mac "$second" --mac "$first"
    expect_status 0 run find --mac "$first,$second" --json
    elapsed_ms=$((($(date +%s%N) - start) / 1000000))
    [ "$elapsed_ms" -lt 6000 ] || fail "three finds that end early took $elapsed_ms ms"
    [ "$(jq length cli.out)" -eq 2 ] || fail "find --mac listed $(cat cli.out)"
    expect_status 1 run find --expect 3 --timeout 1 --json
    [ "$(jq length cli.out)" -eq 2 ] || fail "what answered is not listed: $(cat cli.out)"
    grep -q "2 of 3 cameras expected answered" cli.err || fail "$(cat cli.err)"
    absent=02-54-53-EE-EE-EE
    expect_status 1 run find --mac "$first" --mac "$absent" --timeout 1
    grep -q "^1 " cli.out || fail "what answered is not listed: $(cat cli.out)"
    grep -qx "tessaly-cli: no answer from $absent" cli.err || fail "$(cat cli.err)"
    if grep -q "$first" cli.err; then fail "names a camera that answered: $(cat cli.err)"; fi
    expect_status 2 run find --mac 02-54-53-EE-EE
    grep -q -- "--mac: \"02-54-53-EE-EE\" is not a MAC address" cli.err || fail "$(cat cli.err)"
    ;;

  all_adapters)
    # Two camera networks, one adapter each: camsim's two cameras on the first, and on the second
    # a camera of its own and one with the MAC address of the first network's camera 1.
    [ -n "${LAB_CAM2_NS:-}" ] || fail "run me under lab.sh --second-segment"
    first=$(camera_mac 0)
    printf '{"cameras": [{"mac_address": "%s", "camera_description": "On both"},
      {"mac_address": "02-54-53-00-02-01", "camera_description": "Yard"}]}\n' "$first" >second.json
    : >camsim2.out
    lab_cam2 "$CAMSIM" --interface "$LAB_CAM2_IF" --records second.json --lifetime 120 \
      >camsim2.out 2>camsim2.log &
    camsim2=$!
    trap 'kill $camsim2 2>/dev/null || true' EXIT
    for _ in $(seq 100); do grep -q "camsim ready" camsim2.out && break; sleep 0.1; done
    grep -q "camsim ready" camsim2.out || fail "the second camsim did not come up: $(cat camsim2.log)"

    start=$(date +%s%N)
    expect_status 0 run find --all-adapters --json --timeout 2
    got_json=$(cat cli.out)
    elapsed_ms=$((($(date +%s%N) - start) / 1000000))
    # At once, not one adapter after the other (Wine's start-up in a fresh prefix is too slow to
    # time; the code is the same).
    if [ -z "${CLI_WRAPPER:-}" ] && [ "$elapsed_ms" -ge 3500 ]; then
      fail "two 2 s searches took $elapsed_ms ms"
    fi
    got=$(jq -c '[.[] | [."adapter-ip", .mac]] | sort' cli.out)
    want=$(jq -nc --arg a "$LAB_PC_ADDR" --arg b "$LAB_PC2_ADDR" --arg m0 "$first" --arg m1 "$(camera_mac 1)" \
      '[[$a, $m0], [$a, $m1], [$b, $m0], [$b, "02-54-53-00-02-01"]] | sort')
    [ "$got" = "$want" ] || fail "listed $got, expected $want"
    [ "$(jq -c '[.[].number]' cli.out)" = "[1,2,3,4]" ] || fail "numbers: $(cat cli.out)"
    expect_status 0 run find --all-adapters --timeout 1
    head -n 1 cli.out | grep -q "ADAPTER" || fail "no adapter column: $(cat cli.out)"
    if [ -z "${CLI_WRAPPER:-}" ]; then
      # Linux names the adapter as the system does (Windows by its adapter name, a GUID).
      [ "$(jq -r '.[] | select(."adapter-ip" == "'"$LAB_PC2_ADDR"'") | .adapter' <<<"$got_json" | sort -u)" = "$LAB_PC2_IF" ] ||
        fail "adapter names: $got_json"
      grep -q "  Yard .* $LAB_PC2_IF$" cli.out || fail "the yard camera is not on $LAB_PC2_IF: $(cat cli.out)"
    fi
    # Without it, the search goes through the adapter shown only.
    expect_status 0 run find --json --timeout 1
    [ "$(jq length cli.out)" -eq 2 ] || fail "find without --all-adapters listed $(cat cli.out)"
    expect_status 2 run find --all-adapters --expect 2
    ;;

  apply_plans)
    # A CSV plan (a quoted description with a comma and quotes, a byte order mark, CR LF), then a
    # camera saved with show --json and applied as printed.
    one=$(camera_mac 0)
    three=$(camera_mac 2)
    printf '\xef\xbb\xbfmac,description,network,ip,mask,gateway,quality\r\n%s,"Gate, ""north""",fixed,192.168.1.40,255.255.255.0,192.168.1.1,low\r\n%s,Yard,,,,,\r\n' \
      "$one" "$three" >plan.csv
    cp "$CAMSIM_STATE" before.json
    expect_status 0 run apply plan.csv
    check_state unchanged before.json "$CAMSIM_STATE" || fail "the plan wrote without --yes"
    grep -qF '  description  "Entrance camera, ground floor 0123456789" -> "Gate, \"north\""' cli.out ||
      fail "no from -> to: $(cat cli.out)"
    grep -qF '  ip           192.168.1.10 -> 192.168.1.40' cli.out || fail "$(cat cli.out)"
    grep -q "nothing written without --yes" cli.err || fail "$(cat cli.err)"
    expect_status 0 run apply plan.csv --yes
    [ "$(grep -c ' written and acknowledged$' cli.out)" -eq 2 ] || fail "lines: $(cat cli.out)"
    expect_status 0 run find --json
    [ "$(jq -c --arg m "$one" '.[] | select(.mac == $m) | [.description, .network, .ip, .quality]' cli.out)" = \
      '["Gate, \"north\"","fixed","192.168.1.40","low"]' ] || fail "found again: $(cat cli.out)"
    [ "$(jq -r '.cameras[2].camera_description' "$CAMSIM_STATE")" = Yard ] || fail "camera 3"
    [ "$(jq -r '.cameras[2].ip_address' "$CAMSIM_STATE")" = 192.168.1.12 ] || fail "empty cell wrote"
    # Applied again, nothing changes and nothing is sent.
    expect_status 0 run apply plan.csv --yes
    [ "$(grep -c ' unchanged, not written$' cli.out)" -eq 2 ] || fail "again: $(cat cli.out)"
    # JSON: camera 2 as show --json prints it (read-only keys and all), with a new description.
    two=$(camera_mac 1)
    expect_status 0 run show "$two" --json
    jq '.description = "Saved and applied" | [.]' cli.out >plan.json
    cp "$CAMSIM_STATE" before.json
    expect_status 0 run apply plan.json --yes --json
    [ "$(jq -c '[.[] | [.mac, .outcome, .changes.description.to]]' cli.out)" = \
      "[[\"$two\",\"acknowledged\",\"Saved and applied\"]]" ] || fail "json: $(cat cli.out)"
    check_state changed before.json "$CAMSIM_STATE" "$two" \
      '{"camera_description": "Saved and applied"}' || fail "camsim state: see above"
    ;;

  apply_checks)
    one=$(camera_mac 0)
    two=$(camera_mac 1)
    three=$(camera_mac 2)
    cp "$CAMSIM_STATE" before.json
    # Two rows giving one address.
    printf 'mac,network,ip\n%s,fixed,192.168.1.50\n%s,fixed,192.168.1.50\n' "$one" "$two" >dup.csv
    expect_status 1 run apply dup.csv --yes
    grep -q "192.168.1.50 is already used by camera $two of the plan (line 3)" cli.err ||
      fail "duplicate: $(cat cli.err)"
    grep -q "nothing written; --force writes anyway" cli.err || fail "$(cat cli.err)"
    # The address of a camera outside the plan, and of this PC.
    printf 'mac,network,ip\n%s,fixed,192.168.1.10\n' "$two" >taken.csv
    expect_status 1 run apply taken.csv --yes
    grep -q "192.168.1.10 is already used by camera $one" cli.err || fail "taken: $(cat cli.err)"
    printf 'mac,network,ip\n%s,fixed,%s\n' "$two" "$LAB_PC_ADDR" >pc.csv
    expect_status 1 run apply pc.csv --yes
    grep -q "is already used by this PC" cli.err || fail "this PC: $(cat cli.err)"
    # A password column, a bad row, an unknown column: nothing is sent.
    printf 'mac,description,new-admin-password\n%s,x,secret\n' "$one" >password.csv
    expect_status 2 run apply password.csv --yes
    grep -qF 'column "new-admin-password": passwords are never read from a file' cli.err ||
      fail "password: $(cat cli.err)"
    printf 'mac,description\n%s,fine\n%s,"a,b",extra\n' "$one" "$two" >cells.csv
    expect_status 2 run apply cells.csv --yes
    grep -qF "line 3: 3 cells, the header 2" cli.err || fail "cells: $(cat cli.err)"
    printf 'mac,descripton\n%s,typo\n' "$one" >unknown.csv
    expect_status 1 run apply unknown.csv --yes
    grep -qF "descripton is no setting" cli.err || fail "unknown: $(cat cli.err)"
    check_state unchanged before.json "$CAMSIM_STATE" || fail "a refused plan reached a camera"
    # Camera 1 moves off .10, which frees it for camera 3 in the same plan.
    printf 'mac,network,ip\n%s,fixed,192.168.1.20\n%s,fixed,192.168.1.10\n' "$one" "$three" >move.csv
    expect_status 0 run apply move.csv --yes
    [ "$(jq -c '[.cameras[] | .ip_address]' "$CAMSIM_STATE")" = \
      '["192.168.1.20","192.168.1.11","192.168.1.10"]' ] || fail "moved: $(jq -c . "$CAMSIM_STATE")"
    ;;

  apply_partial)
    # Camera 2 does not acknowledge (camsim --no-ack for it alone); 02-54-53-00-00-99 is absent.
    one=$(camera_mac 0)
    two=$(camera_mac 1)
    printf 'mac,description\n%s,First\n%s,Second\n02-54-53-00-00-99,Absent\n' "$one" "$two" >plan.csv
    expect_status 1 run apply plan.csv
    grep -qx '02-54-53-00-00-99 (line 4): not found' cli.out || fail "dry run: $(cat cli.out)"
    expect_status 1 run apply plan.csv --yes --ack-timeout 1
    want=$(printf '%s written and acknowledged\n%s written, not acknowledged\n02-54-53-00-00-99 not found' "$one" "$two")
    [ "$(grep -E 'acknowledged$|not found$' cli.out | grep -v '(line')" = "$want" ] ||
      fail "per-camera lines: $(cat cli.out)"
    [ "$(jq -r '.cameras[1].camera_description' "$CAMSIM_STATE")" = Second ] ||
      fail "camera 2 did not apply"
    expect_status 1 run apply plan.csv --yes --ack-timeout 1 --json
    [ "$(jq -c '[.[].outcome]' cli.out)" = '["unchanged","unchanged","not found"]' ] ||
      fail "json: $(cat cli.out)"
    ;;

  set_from)
    one=$(camera_mac 0)
    three=$(camera_mac 2)
    expect_status 0 run show "$one" --json
    cp cli.out saved.json
    cp "$CAMSIM_STATE" before.json
    # Without --with-address the network page stays; the description on the command line wins.
    expect_status 0 run set "$three" --from saved.json --description "Copy"
    python3 - before.json "$CAMSIM_STATE" <<'EOF'
import json, sys
before = json.load(open(sys.argv[1]))["cameras"]
after = json.load(open(sys.argv[2]))["cameras"]
src, old, new = before[0], before[2], after[2]
for key in ("smtp_domain", "email_sender", "email_receiver", "email_copy", "email_account",
            "email_hour", "email_minute", "email_trigger_count", "smtp_ip_address"):
    if new[key] != src[key]:
        sys.exit("%s: %r, the source has %r" % (key, new[key], src[key]))
for key in ("network_type", "ip_address", "subnet_mask", "gateway", "dns_server",
            "adsl_user_name", "ddns_user_name", "ddns_domain_name"):
    if new[key] != old[key]:
        sys.exit("%s changed without --with-address: %r" % (key, new[key]))
if new["camera_description"] != "Copy":
    sys.exit("description %r" % new["camera_description"])
if new["passwords"] != old["passwords"]:
    sys.exit("passwords changed")
EOF
    # With it, the address comes too (the source's own is in use, so another one on top).
    expect_status 0 run set "$three" --from saved.json --with-address --ip 192.168.1.33
    [ "$(jq -c '.cameras[2] | [.network_type, .ip_address, .subnet_mask, .gateway, .dns_server]' "$CAMSIM_STATE")" = \
      "$(jq -c '.cameras[0] | [.network_type, "192.168.1.33", .subnet_mask, .gateway, .dns_server]' "$CAMSIM_STATE")" ] ||
      fail "with address: $(jq -c '.cameras[2]' "$CAMSIM_STATE")"
    # The source's own address is refused as in use.
    expect_status 1 run set "$three" --from saved.json --with-address
    grep -q "is already used by camera $one" cli.err || fail "$(cat cli.err)"
    ;;

  verify)
    # camsim acknowledges camera 2's settings without applying them.
    one=$(camera_mac 0)
    two=$(camera_mac 1)
    expect_status 0 run set "$one" --description "Checked" --verify=3
    grep -qx "$one confirmed" cli.out || fail "set: $(cat cli.out)"
    expect_status 1 run set "$two" --description "Ignored" --verify=2
    grep -qF "$two acknowledged, not confirmed: description is still \"camera_description-901234567890123456789\" (written: \"Ignored\")" cli.out ||
      fail "set: $(cat cli.out) $(cat cli.err)"
    printf 'mac,description\n%s,Both\n%s,Both\n' "$one" "$two" >plan.csv
    expect_status 1 run apply plan.csv --yes --verify=2
    grep -qx "$one confirmed" cli.out || fail "apply: $(cat cli.out)"
    grep -q "^$two acknowledged, not confirmed: description is still" cli.out || fail "apply: $(cat cli.out)"
    ;;

  no_ack)
    expect_status 1 run set "$(camera_mac 0)" --description "Never acknowledged"
    grep -q "Settings write fail!" cli.err || fail "no failure message: $(cat cli.err)"
    ;;

  timeouts_0)
    # camsim holds its answer and its ack back 40 ms: with time-outs of 0 the first receive after
    # each send still waits long enough to take them, as the window's does.
    expect_status 0 run find --json --timeout 0
    [ "$(jq -c '[.[].mac]' cli.out)" = "[\"$(camera_mac 0)\"]" ] ||
      fail "find --timeout 0 listed $(cat cli.out)"
    expect_status 0 run set "$(camera_mac 0)" --description "Quick" --timeout 0 --ack-timeout 0
    [ "$(jq -r '.cameras[0].camera_description' "$CAMSIM_STATE")" = Quick ] ||
      fail "the camera did not take the settings"
    if grep -q "Settings write fail!" cli.err; then fail "reported a failure: $(cat cli.err)"; fi
    ;;

  password_stdin)
    mac=$(camera_mac 0)
    secret="pw-$RANDOM"
    mkfifo secret.fifo
    lab_pc "$cli" set "$mac" --password-stdin new-admin-password --config cli.ini \
      <secret.fifo >cli.out 2>cli.err &
    pid=$!
    exec 3>secret.fifo
    # While the program waits for the password, nothing of it is in any argument list.
    sleep 0.3
    if grep -qaF -- "$secret" /proc/[0-9]*/cmdline 2>/dev/null; then fail "password in a command line"; fi
    echo "$secret" >&3
    exec 3>&-
    status=0
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "set exited $status: $(cat cli.err)"
    got=$(jq -r '.cameras[0].passwords.new_admin_password' "$CAMSIM_STATE")
    [ "$got" = "$secret" ] || fail "camsim holds '$got'"
    [ "$(jq -r '.cameras[0].passwords.admin_password' "$CAMSIM_STATE")" = admin ] ||
      fail "another password changed"
    ;;

  duplicate)
    mac=$(camera_mac 1)
    taken=$(jq -r '.cameras[0].used_ip_address' "$CAMSIM_STATE")
    cp "$CAMSIM_STATE" before.json
    expect_status 1 run set "$mac" --network fixed --ip "$taken"
    grep -q "is already used by camera $(camera_mac 0)" cli.err || fail "$(cat cli.err)"
    check_state unchanged before.json "$CAMSIM_STATE" || fail "the duplicate was sent"
    expect_status 1 run set "$mac" --network fixed --ip "$LAB_PC_ADDR" --mask 255.255.255.0 --gateway 0.0.0.0
    grep -q "is already used by this PC" cli.err || fail "$(cat cli.err)"
    expect_status 1 run set "$mac" --network fixed --ip 192.168.1.255 --mask 255.255.255.0
    grep -q "broadcast address" cli.err || fail "$(cat cli.err)"
    expect_status 0 run set "$mac" --network fixed --ip "$taken" --force
    [ "$(jq -r '.cameras[1].ip_address' "$CAMSIM_STATE")" = "$taken" ] || fail "--force did not write"
    ;;

  assign)
    # Camera 1 uses 192.168.1.10: counting from .9 skips it.
    [ "$(jq -r '.cameras[0].used_ip_address' "$CAMSIM_STATE")" = 192.168.1.10 ] || fail "fixture"
    cp "$CAMSIM_STATE" before.json
    expect_status 0 run assign --from 192.168.1.9 --mask 255.255.255.0 --gateway 192.168.1.1 --all
    check_state unchanged before.json "$CAMSIM_STATE" || fail "the plan wrote without --yes"
    expect_status 0 run assign --from 192.168.1.9 --mask 255.255.255.0 --gateway 192.168.1.1 --all --yes
    [ "$(grep -c ' ok$' cli.out)" -eq 3 ] || fail "result lines: $(cat cli.out)"
    got=$(jq -c '[.cameras[] | [.network_type, .ip_address, .subnet_mask, .gateway]]' "$CAMSIM_STATE")
    want='[[0,"192.168.1.9","255.255.255.0","192.168.1.1"],[0,"192.168.1.11","255.255.255.0","192.168.1.1"],[0,"192.168.1.12","255.255.255.0","192.168.1.1"]]'
    [ "$got" = "$want" ] || fail "assigned $got"
    ;;

  diagnose_firewall)
    # A firewall that lets only tracked connections in: answers to a broadcast never are one.
    lab_pc nft -f - <<'EOF'
table inet labfilter {
  chain input {
    type filter hook input priority 0; policy drop;
    ct state established,related accept
    iifname "lo" accept
  }
}
EOF
    expect_status 1 lab_pc "$cli" diagnose --timeout 1
    grep -q "^Input firewall (nft): drops camera answers" cli.out || fail "$(cat cli.out)"
    grep -q "0 cameras answered" cli.out || fail "$(cat cli.out)"
    grep -q "^Summary: no camera answered, and the input firewall drops their answers" cli.out ||
      fail "$(cat cli.out)"
    ;;

  config_beside)
    # Without --config, the program reads the window's tessaly.ini in its own folder, not a file
    # named after itself; diagnose prints the search time-out it read.
    mkdir -p prog
    cp "$cli" prog/
    printf '[system]\nsearch_timeout=1\n' >prog/tessaly.ini
    printf '[system]\nsearch_timeout=2\n' >"prog/$(basename "${cli%.exe}").ini"
    # shellcheck disable=SC2086  # the wrapper is words
    lab_pc ${CLI_WRAPPER:-} "$LAB_DIR/prog/$(basename "$cli")" diagnose >cli.out 2>cli.err || true
    grep -q "^Searches (1 s each):" cli.out || fail "$(cat cli.out cli.err)"
    grep -q ": 1 cameras answered" cli.out || fail "$(cat cli.out)"
    ;;

  diagnose_no_cameras)
    expect_status 1 lab_pc "$cli" diagnose --timeout 1
    grep -q "^Input firewall.*: lets camera answers in" cli.out || fail "$(cat cli.out)"
    grep -q "no camera seems to be on this segment" cli.out || fail "$(cat cli.out)"
    ;;

  *)
    fail "unknown scenario"
    ;;
esac
echo "cli_lab_test $scenario: ok"
