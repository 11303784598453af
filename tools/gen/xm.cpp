// Packing patterns, instruments and samples into an XM 1.04 file.
#include "xm.h"

#include <algorithm>
#include <stdexcept>

namespace xm {

namespace {
// Serialises a Module to bytes in one forward pass. Write checks the counts, then appends header,
// patterns and instruments to a single Out and returns its buffer. Out stores numbers low byte
// first whatever the host's byte order and keeps only the low bits, so a finetune of -16 goes out
// as 0xF0. A size precedes its data, so PackPattern builds each pattern apart before its length is
// written.
struct Out {
    std::vector<uint8_t> b;
    void U8(int v) { b.push_back(static_cast<uint8_t>(v & 0xFF)); }
    void U16(int v)
    {
        U8(v);
        U8(v >> 8);
    }
    void U32(uint32_t v)
    {
        U16(static_cast<int>(v & 0xFFFF));
        U16(static_cast<int>(v >> 16));
    }
    void Text(const std::string& s, size_t n, char pad)
    {
        for (size_t i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(i < s.size() ? s[i] : pad));
    }
};

std::vector<uint8_t> PackPattern(const Pattern& p)
{
    std::vector<uint8_t> d;
    for (const Cell& c : p.cells) {
        uint8_t mask = 0x80;
        if (c.note) mask |= 1;
        if (c.instrument) mask |= 2;
        if (c.volume) mask |= 4;
        if (c.effect) mask |= 8;
        if (c.param) mask |= 16;
        // With all five fields present the mask is left out: a note is at most 97, so a first byte
        // with bit 7 set can only be a mask. Note 49 with instrument 1 alone becomes 0x83, 49, 1,
        // and an empty cell is the single byte 0x80.
        if (mask == 0x9F) {
            d.insert(d.end(), {c.note, c.instrument, c.volume, c.effect, c.param});
            continue;
        }
        d.push_back(mask);
        if (c.note) d.push_back(c.note);
        if (c.instrument) d.push_back(c.instrument);
        if (c.volume) d.push_back(c.volume);
        if (c.effect) d.push_back(c.effect);
        if (c.param) d.push_back(c.param);
    }
    return d;
}
}  // namespace

std::vector<uint8_t> Write(const Module& m)
{
    if (m.order.empty() || m.order.size() > 256 || m.patterns.size() > 256 || m.instruments.size() > 128)
        throw std::runtime_error("module out of range");
    Out o;
    o.Text("Extended Module: ", 17, ' ');
    o.Text(m.name, 20, ' ');
    o.U8(0x1A);
    o.Text("Mivora composer", 20, ' ');
    o.U16(0x0104);
    // The header size counts from this field: 4 bytes here, 16 for the eight words below, 256 for
    // the order table.
    o.U32(276);
    o.U16(static_cast<int>(m.order.size()));
    o.U16(m.restart);
    o.U16(m.channels);
    o.U16(static_cast<int>(m.patterns.size()));
    o.U16(static_cast<int>(m.instruments.size()));
    o.U16(1);  // linear frequency table
    o.U16(m.speed);
    o.U16(m.bpm);
    for (int i = 0; i < 256; ++i) o.U8(i < static_cast<int>(m.order.size()) ? m.order[static_cast<size_t>(i)] : 0);

    for (const Pattern& p : m.patterns) {
        const std::vector<uint8_t> data = PackPattern(p);
        o.U32(9);
        o.U8(0);
        o.U16(p.rows);
        o.U16(static_cast<int>(data.size()));
        o.b.insert(o.b.end(), data.begin(), data.end());
    }

    for (const Instrument& in : m.instruments) {
        const size_t start = o.b.size();
        o.U32(263);
        o.Text(in.name, 22, '\0');
        o.U8(0);
        o.U16(1);
        o.U32(40);
        for (int i = 0; i < 96; ++i) o.U8(0);
        for (size_t i = 0; i < 12; ++i) {
            o.U16(i < in.envelope.size() ? in.envelope[i].tick : 0);
            o.U16(i < in.envelope.size() ? in.envelope[i].value : 0);
        }
        for (int i = 0; i < 12; ++i) {
            o.U16(0);
            o.U16(32);
        }
        o.U8(static_cast<int>(std::min<size_t>(12, in.envelope.size())));
        o.U8(0);
        o.U8(std::max(0, in.sustainPoint));
        o.U8(0);
        o.U8(0);
        o.U8(0);
        o.U8(0);
        o.U8(0);
        o.U8(in.envelope.empty() ? 0 : (1 | (in.sustainPoint >= 0 ? 2 : 0)));
        o.U8(0);
        o.U8(0);  // sine vibrato
        o.U8(in.vibratoSweep);
        o.U8(in.vibratoDepth);
        o.U8(in.vibratoRate);
        o.U16(in.fadeout);
        // The fields so far come to 243 bytes, and zeros fill the rest of the 263 declared above.
        o.U16(0);
        while (o.b.size() - start < 263) o.U8(0);

        o.U32(static_cast<uint32_t>(in.data.size() * 2));
        // Instrument counts loops in samples, the file in bytes, two to a sample.
        o.U32(in.loopType ? in.loopStart * 2 : 0);
        o.U32(in.loopType ? in.loopLength * 2 : 0);
        o.U8(in.volume);
        o.U8(in.finetune);
        o.U8((in.loopType & 3) | 0x10);
        o.U8(in.panning);
        o.U8(in.relativeNote);
        o.U8(0);
        o.Text(in.name, 22, '\0');
        int16_t prev = 0;
        for (int16_t s : in.data) {
            // Each sample is stored as its difference from the one before, modulo 65536: 100, 300,
            // -200 becomes 100, 200, -500. Unsigned arithmetic lets a jump from 32767 to -32768
            // wrap to 1, which a reader's 16-bit addition undoes.
            o.U16(static_cast<uint16_t>(static_cast<uint16_t>(s) - static_cast<uint16_t>(prev)));
            prev = s;
        }
    }
    return o.b;
}

}  // namespace xm
