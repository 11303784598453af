#!/bin/bash
# The page's LZMA unpacker (web/unlzma.js) against Python's packer: every kind of data comes back
# byte for byte, with the size in the header or the end marker; a damaged, cut or foreign file
# is refused with an error (given the size the page expects), never taken for the file.
set -euo pipefail
command -v node > /dev/null || { echo "web_unlzma: no node here"; exit 77; }
source_dir=${MIVORA_SOURCE_DIR:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$work" "${MIVORA_BUILD_DIR:?}/issue" <<'PY'
import lzma, os, random, sys
work, issue = sys.argv[1:]
random.seed(7)
text = b''.join(b'line %d of the article, <#FTSZ=8#> and more\r\n' % (i % 97) for i in range(4000))
cases = {
    'empty': b'',
    'one': b'a',
    'zeros': bytes(300000),
    'random': bytes(random.getrandbits(8) for _ in range(70000)),
    'text': text,
    # Long distances and repeats: the same random block twice, 3 MB apart.
    'far': (block := bytes(random.getrandbits(8) for _ in range(5000))) + bytes(3 << 20) + block,
    'tune': open(os.path.join(issue, 'Msx0.xm'), 'rb').read(),
}
for name, data in cases.items():
    packed = lzma.compress(data, format=lzma.FORMAT_ALONE, preset=9 | lzma.PRESET_EXTREME)
    open(os.path.join(work, name), 'wb').write(data)
    open(os.path.join(work, name + '.lzma'), 'wb').write(packed)
    # The same stream with its size in the header: it ends there, before the end marker.
    sized = packed[:5] + len(data).to_bytes(8, 'little') + packed[13:]
    open(os.path.join(work, name + '.sized.lzma'), 'wb').write(sized)
packed = open(os.path.join(work, 'text.lzma'), 'rb').read()
bad = {
    'cut': packed[:len(packed) // 2],
    'header only': packed[:13],
    'not lzma': b'PK\x03\x04' + bytes(40),
    'first byte not zero': packed[:13] + b'\x01' + packed[14:],
    'too short for its header': packed[:5] + (len(text) - 10).to_bytes(8, 'little') + packed[13:],
}
for name, data in bad.items():
    open(os.path.join(work, 'bad-' + name.replace(' ', '-') + '.lzma'), 'wb').write(data)
PY

node - "$source_dir/web/unlzma.js" "$work" <<'JS'
const [unlzmaPath, work] = process.argv.slice(2);
const unlzma = require(unlzmaPath), fs = require('fs'), path = require('path');
let failed = 0;
for (const name of fs.readdirSync(work).sort()) {
  if (!name.endsWith('.lzma')) continue;
  const packed = new Uint8Array(fs.readFileSync(path.join(work, name)));
  if (name.startsWith('bad-')) {
    // With the size the page knows from files.json.
    const original = fs.readFileSync(path.join(work, 'text'));
    let result = null;
    try { result = unlzma(packed, original.length); } catch (error) { continue; }
    console.log(`web_unlzma: ${name} was unpacked (${result.length} bytes)`);
    failed++;
    continue;
  }
  const want = fs.readFileSync(path.join(work, name.replace(/(\.sized)?\.lzma$/, '')));
  for (const size of [0, want.length]) {
    const got = unlzma(packed, size);
    if (!Buffer.from(got.buffer, got.byteOffset, got.length).equals(want)) {
      console.log(`web_unlzma: ${name} (size hint ${size}) unpacked to ${got.length} other bytes, want ${want.length}`);
      failed++;
    }
  }
}
process.exit(failed ? 1 : 0);
JS
