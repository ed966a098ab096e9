#!/usr/bin/env bash
# Sound is a layer that never moves the game: recorded games dump the same
# with sound printed, rendered, muted or toggled with M; the rendered
# soundtrack is the same bytes every run; twenty balls on level 9 for a
# minute never clip. Needs sox.
# label: reliability
set -uo pipefail
build=$1 src=$2
. "$src/tests/support/sim_check.sh"
. "$src/tests/support/replay_args.sh"
command -v sox >/dev/null || { echo "FAIL: sox is missing (scripts/deps test installs it)"; exit 1; }

# Replays: the committed dumps, whatever the sound does.
for script in "$src"/tests/replays/*.script; do
    name=$(basename "$script" .script)
    replay_args args "$script" || { fail "$name: no '# args:' line"; continue; }
    for extra in "--audio-out $work/r.wav" "--mute --audio-out $work/m.wav" "--sounds"; do
        # shellcheck disable=SC2086
        "$sim" "${args[@]}" --script "$script" --dump $extra | grep -v '"sound":"' >"$work/dump"
        cmp -s "$work/dump" "${script%.script}.json" || fail "$name with $extra: the dump changed"
    done
done

# M pressed in play and in a pause changes nothing but the sound.
cat >"$work/base.script" <<'SCRIPT'
0 pointer 300 380
40 down left
100 up left
150 key p
170 key space
SCRIPT
{ cat "$work/base.script"; printf '%s\n' "20 key m" "60 key m" "155 key m" "160 key m" "200 key m"; } \
    | sort -n >"$work/mute.script"
"$sim" --seed 4 --frames 400 --autopilot --script "$work/base.script" --dump >"$work/a"
"$sim" --seed 4 --frames 400 --autopilot --script "$work/mute.script" --dump >"$work/b"
cmp -s "$work/a" "$work/b" || fail "pressing M changed the game: $(diff "$work/a" "$work/b" | head -4)"
# The pause still ended on Space, not on the M before it: same frame count, same clock.
grep -q '"ticks"' "$work/a" || fail "no ticks in the dump"

# The soundtrack: the same bytes twice, one 768-sample stereo frame per frame.
args=(--seed 9 --difficulty Hard --frames 1500 --autopilot)
"$sim" "${args[@]}" --audio-out "$work/a.wav" >/dev/null || fail "--audio-out: status $?"
"$sim" "${args[@]}" --audio-out "$work/b.wav" >/dev/null
cmp -s "$work/a.wav" "$work/b.wav" || fail "--audio-out differs between two runs"
size=$(stat -c %s "$work/a.wav")
[ $(((size - 44) % 3072)) = 0 ] && [ $(((size - 44) / 3072)) -ge 1500 ] ||
    fail "a.wav: $size bytes is not a header and whole frames"
sox "$work/a.wav" -n stat 2>"$work/stat" || fail "sox cannot read a.wav"
# What a player's tools read from the header: 16-bit stereo at 48 kHz, every sample counted.
format="$(soxi -r "$work/a.wav") $(soxi -c "$work/a.wav") $(soxi -b "$work/a.wav") $(soxi -s "$work/a.wav")"
[ "$format" = "48000 2 16 $(((size - 44) / 4))" ] || fail "a.wav reads as rate, channels, bits, samples: $format"
rms=$(awk '/RMS +amplitude/ {print $3}' "$work/stat")
awk -v r="$rms" 'BEGIN {exit !(r > 0.01)}' || fail "a.wav is (nearly) silent: RMS $rms"

# Muted from the start: silence, same length.
"$sim" "${args[@]}" --mute --audio-out "$work/m.wav" >/dev/null
[ "$(stat -c %s "$work/m.wav")" = "$size" ] || fail "the muted track has another length"
sox "$work/m.wav" -n stat 2>"$work/mstat"
peak=$(awk '/Maximum amplitude/ {print $3}' "$work/mstat")
awk -v p="$peak" 'BEGIN {exit !(p < 0.001)}' || fail "muted track peaks at $peak"

# --sounds: the events in frame order, the title's choice in frame -1.
"$sim" "${args[@]}" --sounds >"$work/events"
grep -q '^{"frame":-1,"sound":"menu_choice"' "$work/events" || fail "no menu_choice in frame -1"
for s in paddle_hit tile_break token_catch; do
    grep -q "\"sound\":\"$s\"" "$work/events" || fail "no $s in a 1500-frame game"
done
sed 's/^{"frame":\(-*[0-9]*\),.*/\1/' "$work/events" | sort -n -c 2>/dev/null || fail "--sounds frames out of order"

# The worst storm: twenty balls on level 9, Expert, magnet and brake in turn, one minute.
storm=$src/tests/support/sound_storm.script
"$sim" --seed 2 --difficulty Expert --level 9 --balls 19 --autopilot --frames 3750 \
    --script "$storm" --sounds --audio-out "$work/storm.wav" >"$work/storm.events" ||
    fail "storm: status $?"
n=$(grep -c '"sound":"' "$work/storm.events")
[ "$n" -gt 5000 ] || fail "storm: only $n sound events"
sox "$work/storm.wav" -n stat 2>"$work/sstat"
peak=$(awk '/Maximum amplitude/ {print $3}' "$work/sstat")
low=$(awk '/Minimum amplitude/ {print $3}' "$work/sstat")
awk -v p="$peak" -v l="$low" 'BEGIN {exit !(p < 0.99 && l > -0.99)}' || fail "storm clips: $low .. $peak"
secs=$(awk '/Length \(seconds\)/ {print $3}' "$work/sstat")
awk -v s="$secs" 'BEGIN {exit !(s >= 60)}' || fail "storm lasted $secs s"
echo "storm: $n events, peak $peak, $secs s"
finish
