#!/bin/bash
# The real back ends heard through --audio-out, for "Bass" (217) and "Fmod" (216): music from
# the start, silence after F9, the tune's own beginning again after the music button, and the
# second tune after key 2.
source "$(dirname "$0")/sound_common.bash"

for player in 217 216; do
    issue_copy "$work/$player"
    read -r hx hy < <(hotspot5 "$work/$player")

    # The second tune's own beginning, from a run that starts with it.
    cfg_write "$work/$player/mivora.cfg" MusicPlayer="$player" StartingTune=204
    printf '%s\nkey 88\n' "$START" >"$work/script1"
    run "$work/$player" "$work/script1" --audio-out "$work/msx1-$player.wav"
    [ "$status" = 0 ] || fail "$player: run with Msx1.xm"

    cfg_write "$work/$player/mivora.cfg" MusicPlayer="$player" StartingTune=203
    cat >"$work/script" <<SCRIPT
$START
tap 120
ms 2000
click $hx $hy
ms 3000
tap 50
ms 3000
key 88
SCRIPT
    run "$work/$player" "$work/script" --audio-out "$work/run-$player.wav"
    [ "$status" = 0 ] || fail "$player: status"
    [ -z "$out" ] || fail "$player: the real players write nothing to stdout"
    python3 - "$work/run-$player.wav" "$work/msx1-$player.wav" <<'PY' || fail "$player: music"
import math, struct, sys

def frames(path):
    data = open(path, 'rb').read()
    assert data[:4] == b'RIFF' and data[8:16] == b'WAVEfmt '
    channels, rate, bits = struct.unpack('<H', data[22:24])[0], struct.unpack('<I', data[24:28])[0], struct.unpack('<H', data[34:36])[0]
    assert (channels, rate, bits) == (2, 44100, 16), (channels, rate, bits)
    assert struct.unpack('<I', data[40:44])[0] == len(data) - 44
    return data[44:]

R = 44100 * 4  # bytes per second
def first_sound(pcm, start=0):
    for i in range(start, len(pcm), 4):
        if pcm[i:i + 4] != b'\0\0\0\0':
            return i
    return None
def rms(pcm):
    s = struct.unpack(f'<{len(pcm) // 2}h', pcm)
    return math.sqrt(sum(v * v for v in s) / max(1, len(s)))

run, msx1 = frames(sys.argv[1]), frames(sys.argv[2])
t0 = first_sound(run)
assert t0 is not None and t0 < 2 * R, f'music does not start at once: {t0}'
assert rms(run[t0:t0 + R]) > 300, 'the first second is not audible'

# F9: a stretch of silence of about two seconds.
i, gap = t0, None
while i + R // 2 <= len(run):
    if run[i:i + R // 2].count(0) == R // 2:
        gap = i
        break
    i += R // 10
assert gap is not None, 'never silent after F9'
t1 = first_sound(run, gap)
assert t1 is not None and t1 - gap > R, 'silence too short'

# The music button: the tune again from its very beginning.
assert run[t1:t1 + 2 * R] == run[t0:t0 + 2 * R], 'resumed music is not the beginning of the tune'

# Key 2: the second tune from its beginning.
m0 = first_sound(msx1)
beginning = msx1[m0:m0 + R]
assert beginning != run[t0:t0 + R], 'the two tunes sound alike'
at = run.find(beginning, t1 + 2 * R)
assert at >= 0 and at % 4 == 0, 'key 2 does not play Msx1.xm from its start'
assert rms(run[at:at + R]) > 300
PY
done
echo ok
