// Unpacks an .lzma file (LZMA "alone": 13 bytes of header, then the range-coded stream). The
// page's files come this way from a host that compresses nothing: a fifth smaller than gzip,
// and no browser unpacks LZMA or brotli for a page. `size`, the unpacked size when known, is
// checked: another size means another or a damaged file.
'use strict';
function unlzma(input, size = 0) {
  const fail = why => { throw new Error('LZMA: ' + why); };
  if (input.length < 13 || input[0] >= 9 * 5 * 5) fail('not an .lzma file');
  const lc = input[0] % 9, lp = ((input[0] / 9) | 0) % 5, pb = (input[0] / 45) | 0;
  let declared = -1;  // all ones: unknown, the stream ends with its end marker
  if (!input.subarray(5, 13).every(b => b === 0xff)) {
    declared = 0;
    for (let i = 12; i >= 5; i--) declared = declared * 256 + input[i];
    if (size && declared !== size) fail(`${declared} bytes, not ${size}`);
  }
  let out = new Uint8Array(declared >= 0 ? declared : Math.max(size, input.length * 3, 64));
  let at = 0;  // bytes unpacked; all of them are the dictionary

  // The range decoder. `range` and `code` stay unsigned 32-bit values (as JS numbers).
  let pos = 13, range = 0xffffffff, code = 0;
  if (input[pos++] !== 0) fail('damaged stream');
  for (let i = 0; i < 4; i++) code = (code * 256 + input[pos++]) >>> 0;
  const next = () => (pos < input.length ? input[pos++] : fail('cut short'));
  function bit(probs, i) {
    const p = probs[i], bound = (range >>> 11) * p;
    let b;
    if (code < bound) {
      range = bound;
      probs[i] = p + ((2048 - p) >>> 5);
      b = 0;
    } else {
      range -= bound;
      code -= bound;
      probs[i] = p - (p >>> 5);
      b = 1;
    }
    if (range < 0x1000000) {
      range = (range * 256) >>> 0;
      code = ((code * 256) >>> 0) + next();
    }
    return b;
  }
  function direct(count) {
    let result = 0;
    while (count--) {
      range >>>= 1;
      let b = 0;
      if (code >= range) { code -= range; b = 1; }
      result = result * 2 + b;
      if (range < 0x1000000) {
        range = (range * 256) >>> 0;
        code = ((code * 256) >>> 0) + next();
      }
    }
    return result;
  }
  const tree = (probs, base, bits) => {
    let m = 1;
    for (let i = 0; i < bits; i++) m = (m << 1) + bit(probs, base + m);
    return m - (1 << bits);
  };
  const reverse = (probs, base, bits) => {
    let m = 1, symbol = 0;
    for (let i = 0; i < bits; i++) {
      const b = bit(probs, base + m);
      m = (m << 1) + b;
      symbol |= b << i;
    }
    return symbol;
  };

  const probs = n => new Uint16Array(n).fill(1024);
  const literal = probs(0x300 << (lc + lp));
  const isMatch = probs(192), isRep = probs(12), isRepG0 = probs(12), isRepG1 = probs(12);
  const isRepG2 = probs(12), isRep0Long = probs(192);
  const slots = probs(4 << 6), special = probs(115), align = probs(16);
  // A length coder: choice, choice 2, 16 low trees of 3 bits, 16 middle ones, a high of 8.
  const lengths = probs(514), repLengths = probs(514);
  const length = (coder, posState) => {
    if (!bit(coder, 0)) return tree(coder, 2 + posState * 8, 3);
    if (!bit(coder, 1)) return 8 + tree(coder, 130 + posState * 8, 3);
    return 16 + tree(coder, 258, 8);
  };
  const grow = need => {
    if (need <= out.length) return;
    if (declared >= 0) fail('longer than its header says');
    const bigger = new Uint8Array(Math.max(need, out.length * 2));
    bigger.set(out);
    out = bigger;
  };

  const pbMask = (1 << pb) - 1, lpMask = (1 << lp) - 1;
  let state = 0, rep0 = 0, rep1 = 0, rep2 = 0, rep3 = 0;
  while (declared < 0 || at < declared) {
    const posState = at & pbMask;
    if (!bit(isMatch, (state << 4) + posState)) {
      const base = 0x300 * (((at & lpMask) << lc) + ((at ? out[at - 1] : 0) >> (8 - lc)));
      let symbol = 1;
      if (state >= 7) {
        let match = out[at - rep0 - 1];
        do {
          const matchBit = (match >> 7) & 1;
          match <<= 1;
          const b = bit(literal, base + ((1 + matchBit) << 8) + symbol);
          symbol = (symbol << 1) | b;
          if (matchBit !== b) break;
        } while (symbol < 0x100);
      }
      while (symbol < 0x100) symbol = (symbol << 1) | bit(literal, base + symbol);
      grow(at + 1);
      out[at++] = symbol - 0x100;
      state = state < 4 ? 0 : state < 10 ? state - 3 : state - 6;
      continue;
    }
    let len;
    if (bit(isRep, state)) {
      if (!at) fail('damaged stream');
      if (!bit(isRepG0, state)) {
        if (!bit(isRep0Long, (state << 4) + posState)) {
          state = state < 7 ? 9 : 11;
          grow(at + 1);
          out[at] = out[at - rep0 - 1];
          at++;
          continue;
        }
      } else {
        let distance;
        if (!bit(isRepG1, state)) {
          distance = rep1;
        } else {
          if (!bit(isRepG2, state)) {
            distance = rep2;
          } else {
            distance = rep3;
            rep3 = rep2;
          }
          rep2 = rep1;
        }
        rep1 = rep0;
        rep0 = distance;
      }
      len = length(repLengths, posState);
      state = state < 7 ? 8 : 11;
    } else {
      rep3 = rep2;
      rep2 = rep1;
      rep1 = rep0;
      len = length(lengths, posState);
      state = state < 7 ? 7 : 10;
      const slot = tree(slots, Math.min(len, 3) << 6, 6);
      if (slot < 4) {
        rep0 = slot;
      } else {
        const bits = (slot >> 1) - 1;
        rep0 = (2 | (slot & 1)) * 2 ** bits;
        if (slot < 14) rep0 += reverse(special, rep0 - slot, bits);
        else rep0 += direct(bits - 4) * 16 + reverse(align, 0, 4);
      }
      if (rep0 === 0xffffffff) {
        if (declared >= 0 && at !== declared) fail('ends early');
        break;
      }
    }
    len += 2;
    if (rep0 >= at) fail('damaged stream');
    if (declared >= 0 && at + len > declared) fail('longer than its header says');
    grow(at + len);
    for (let from = at - rep0 - 1; len--;) out[at++] = out[from++];
  }
  if (size && at !== size) fail(`${at} bytes, not ${size}`);
  return declared >= 0 ? out : out.subarray(0, at);
}
if (typeof module === 'object') {
  module.exports = unlzma;
} else if (typeof WorkerGlobalScope === 'function' && self instanceof WorkerGlobalScope) {
  // A worker of the page's: unpacks what it is sent, off the page's thread.
  self.onmessage = ({data}) => {
    let out;
    try {
      out = unlzma(data.bytes, data.size);
    } catch (error) {
      self.postMessage({error: error.message});
      return;
    }
    self.postMessage({out}, [out.buffer]);
  };
}
