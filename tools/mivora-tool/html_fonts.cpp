// The edition's fonts: HarfBuzz's subsetter keeps the characters the pages use and drops the
// hinting and the layout tables (the pages turn kerning and ligatures off); the glyphs are then
// stretched across when the engine draws the face stretched, the font is given a name of its
// own (the OFL keeps the Reserved Font Name from modified versions; copyright and licence
// strings stay), and the WOFF2 encoder packs it.
#include <fcntl.h>
#include <hb-subset.h>
#include <hb.h>
#include <unistd.h>
#include <woff2/encode.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "html.h"

namespace {

// The bytes go most significant first, so numeric order of tags equals byte order and a std::map
// keyed by tag iterates as the sfnt directory must be sorted. The uint8_t casts stop a negative
// char from spreading its sign over the higher bytes.
constexpr uint32_t Tag(const char (&name)[5])
{
    return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 |
           uint32_t(uint8_t(name[2])) << 8 | uint8_t(name[3]);
}

using Bytes = std::vector<uint8_t>;

// Big-endian read that yields 0 past the end instead of failing. Callers may therefore read a
// whole record first and test its bounds afterwards, as ReadSfnt and Rename do.
uint16_t U16(const Bytes& b, size_t at)
{
    return at + 2 <= b.size() ? uint16_t(b[at] << 8 | b[at + 1]) : 0;
}
int16_t S16(const Bytes& b, size_t at) { return int16_t(U16(b, at)); }
uint32_t U32(const Bytes& b, size_t at) { return uint32_t(U16(b, at)) << 16 | U16(b, at + 2); }
// Overwrites two bytes in place without a bounds check, so the caller must have checked the
// table's size. Only the low 16 bits are kept: -2 is stored as FF FE, which serves signed and
// unsigned fields alike.
void Put16(Bytes& b, size_t at, int32_t v)
{
    b[at] = uint8_t(v >> 8);
    b[at + 1] = uint8_t(v);
}
void Add16(Bytes& b, int32_t v)
{
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
void Add32(Bytes& b, uint32_t v)
{
    Add16(b, int32_t(v >> 16));
    Add16(b, int32_t(v & 0xFFFF));
}

// Thrown by the table code below and caught in Encode, which hands Why to its caller. Why is not
// owned; the throws pass string literals, which outlive the unwinding.
struct BadFont {
    const char* Why;
};

// Sum of big-endian 32-bit words, wrapping modulo 2^32. Missing bytes at the end count as zero, so
// the sum of an unpadded table equals that of the padded copy WriteSfnt puts in the file.
uint32_t Checksum(const Bytes& b)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < b.size(); i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k) word = word << 8 | (i + k < b.size() ? b[i + k] : 0);
        sum += word;
    }
    return sum;
}

// ---- The sfnt container --------------------------------------------------------------------
struct Sfnt {
    uint32_t Version = 0;
    std::map<uint32_t, Bytes> Tables;  // by tag, which is also the order the file wants

    // The reference points into the map, and std::map keeps it valid while other tables are added
    // or replaced. StretchFont relies on this to hold several tables at once.
    Bytes& Need(uint32_t tag)
    {
        auto found = Tables.find(tag);
        if (found == Tables.end()) throw BadFont{"a table the font needs is missing"};
        return found->second;
    }
};

Sfnt ReadSfnt(const Bytes& file)
{
    Sfnt font;
    font.Version = U32(file, 0);
    const int count = U16(file, 4);
    for (int i = 0; i < count; ++i) {
        const size_t record = 12 + 16 * size_t(i);
        const uint32_t offset = U32(file, record + 8), length = U32(file, record + 12);
        // The offset is tested before the subtraction, so size minus offset cannot wrap round. A
        // directory record beyond the end has read as zeros by now and is refused here too.
        if (record + 16 > file.size() || offset > file.size() || length > file.size() - offset)
            throw BadFont{"the subset is cut short"};
        font.Tables[U32(file, record)] =
            Bytes(file.begin() + offset, file.begin() + offset + length);
    }
    return font;
}

// Changes the font as well as reading it: the checksum adjustment in head is cleared first,
// because both head's own checksum and the whole-file sum are defined with that field at zero. All
// edits to tables must be finished before this call.
Bytes WriteSfnt(Sfnt& font)
{
    Bytes& head = font.Need(Tag("head"));
    if (head.size() < 54) throw BadFont{"head table too short"};
    Put16(head, 8, 0);
    Put16(head, 10, 0);
    const int count = int(font.Tables.size());
    // The largest power of two not above the table count, and its logarithm, for the directory's
    // binary search fields. Ten tables give power 8 and log 3, so the fields become 128, 3 and 160
    // - 128 = 32.
    int power = 1, log = 0;
    while (power * 2 <= count) power *= 2, ++log;
    Bytes out;
    Add32(out, font.Version);
    Add16(out, count);
    Add16(out, 16 * power);
    Add16(out, log);
    Add16(out, 16 * count - 16 * power);
    size_t offset = 12 + 16 * size_t(count), headAt = 0;
    for (const auto& [tag, data] : font.Tables) {
        Add32(out, tag);
        Add32(out, Checksum(data));
        Add32(out, uint32_t(offset));
        Add32(out, uint32_t(data.size()));
        // Offsets advance by the length rounded up to four, while the directory holds the unpadded
        // length. A 10-byte table takes 12 bytes. The writing loop below must pad in the same way,
        // or the offsets would no longer match.
        offset += (data.size() + 3) & ~size_t(3);
    }
    for (const auto& [tag, data] : font.Tables) {
        if (tag == Tag("head")) headAt = out.size();
        out.insert(out.end(), data.begin(), data.end());
        out.resize((out.size() + 3) & ~size_t(3));
    }
    // The unsigned subtraction wraps, so that the whole file including this field sums to the
    // constant. It is patched into the output at head's position, since the sum exists only once
    // everything else is written.
    const uint32_t adjustment = 0xB1B0AFBA - Checksum(out);
    Put16(out, headAt + 8, int32_t(adjustment >> 16));
    Put16(out, headAt + 10, int32_t(adjustment & 0xFFFF));
    return out;
}

// ---- Stretching the glyphs across ----------------------------------------------------------
int32_t Stretched(int32_t x, double stretch) { return int32_t(std::lround(x * stretch)); }

// Horizontal extent of one glyph, passed back to StretchFont. Empty stays true when there are no
// points, and then XMin and XMax must not enter the font-wide extremes.
struct Box {
    int32_t XMin = 0, XMax = 0;
    bool Empty = true;
};

// One simple glyph with every x scaled; its box is measured again from the points.
Bytes StretchSimple(const Bytes& glyph, double stretch, Box* box)
{
    const int contours = S16(glyph, 0);
    size_t at = 10;
    std::vector<uint16_t> ends(contours);
    for (int i = 0; i < contours; ++i, at += 2) ends[i] = U16(glyph, at);
    // Contour ends are point indices counted from zero through the whole glyph, so the last one
    // plus one is the number of points. With no contours the vector is empty and must not be asked
    // for its last element.
    const size_t points = contours ? size_t(ends.back()) + 1 : 0;
    at += 2 + U16(glyph, at);  // the instructions, dropped below
    std::vector<uint8_t> flags;
    // Flags are run-length packed: bit 0x08 means the next byte says how many further times the
    // flag applies. They are unpacked to one per point because the coordinate arrays that follow
    // can be read only with each point's flag known.
    while (flags.size() < points) {
        if (at >= glyph.size()) throw BadFont{"glyph flags cut short"};
        const uint8_t flag = glyph[at++];
        flags.push_back(flag);
        if (flag & 0x08) {
            if (at >= glyph.size()) throw BadFont{"glyph flags cut short"};
            for (int repeat = glyph[at++]; repeat > 0 && flags.size() < points; --repeat)
                flags.push_back(flag);
        }
    }
    std::vector<int32_t> xs(points), ys(points);
    // All x deltas come before all y deltas, so at runs on from the first pass into the second.
    // The two passes differ only in which flag bits they consult.
    for (int axis = 0; axis < 2; ++axis) {
        const uint8_t shortBit = axis ? 0x04 : 0x02, sameBit = axis ? 0x20 : 0x10;
        int32_t value = 0;
        for (size_t i = 0; i < points; ++i) {
            if (flags[i] & shortBit) {
                if (at >= glyph.size()) throw BadFont{"glyph points cut short"};
                // A short delta is one byte of magnitude, with the other bit as its sign: set for
                // plus, clear for minus. Without the short bit, that same bit means the coordinate
                // is unchanged and takes no bytes at all.
                value += flags[i] & sameBit ? glyph[at] : -glyph[at];
                at += 1;
            } else if (!(flags[i] & sameBit)) {
                if (at + 2 > glyph.size()) throw BadFont{"glyph points cut short"};
                value += S16(glyph, at);
                at += 2;
            }
            (axis ? ys : xs)[i] = value;
        }
    }
    // The old vertical bounds serve only a glyph without points; the first point replaces them.
    int32_t yMin = S16(glyph, 4), yMax = S16(glyph, 8);
    for (size_t i = 0; i < points; ++i) {
        // Absolute positions are scaled, not deltas, so rounding errors do not add up along the
        // outline. At stretch 0.8, deltas 3, 3, 3 give positions 3, 6, 9 and then 2, 5, 7; scaling
        // each delta would end at 6.
        xs[i] = Stretched(xs[i], stretch);
        if (box->Empty) box->XMin = box->XMax = xs[i], yMin = yMax = ys[i], box->Empty = false;
        box->XMin = std::min(box->XMin, xs[i]), box->XMax = std::max(box->XMax, xs[i]);
        yMin = std::min(yMin, ys[i]), yMax = std::max(yMax, ys[i]);
    }
    Bytes out;
    Add16(out, contours);
    Add16(out, box->XMin);
    Add16(out, yMin);
    Add16(out, box->XMax);
    Add16(out, yMax);
    for (uint16_t end : ends) Add16(out, end);
    // Instruction length zero. The old instructions were skipped when reading, and the flags must
    // follow this field directly.
    Add16(out, 0);
    // Flags again (on-curve and overlap kept, the rest follows the new deltas), then the deltas.
    std::vector<uint8_t> newFlags(points);
    for (size_t i = 0; i < points; ++i) {
        uint8_t flag = flags[i] & 0x41;
        // The first point is measured from the origin. Stretching changes the size of the x
        // deltas, so their encoding is chosen afresh: 0 takes no bytes, -5 takes one byte with
        // 0x02 alone, 5 adds 0x10 for the sign, and 300 takes two bytes with neither bit.
        const int32_t dx = xs[i] - (i ? xs[i - 1] : 0), dy = ys[i] - (i ? ys[i - 1] : 0);
        if (dx == 0)
            flag |= 0x10;
        else if (dx > -256 && dx < 256)
            flag |= 0x02 | (dx > 0 ? 0x10 : 0);
        if (dy == 0)
            flag |= 0x20;
        else if (dy > -256 && dy < 256)
            flag |= 0x04 | (dy > 0 ? 0x20 : 0);
        newFlags[i] = flag;
    }
    for (size_t i = 0; i < points;) {
        // A run stops at 256 because the repeat byte counts the copies after the first and holds
        // at most 255. Five equal flags become the flag with 0x08 and the byte 4. The flags
        // compared never carry 0x08 themselves, since the mask above removed it.
        size_t run = 1;
        while (i + run < points && newFlags[i + run] == newFlags[i] && run < 256) ++run;
        if (run > 1) {
            out.push_back(newFlags[i] | 0x08);
            out.push_back(uint8_t(run - 1));
        } else {
            out.push_back(newFlags[i]);
        }
        i += run;
    }
    // The deltas are written in the order the reader above expects, x first, and their width is
    // taken from newFlags, so the bytes agree with the flags already written.
    for (int axis = 0; axis < 2; ++axis)
        for (size_t i = 0; i < points; ++i) {
            const std::vector<int32_t>& v = axis ? ys : xs;
            const int32_t d = v[i] - (i ? v[i - 1] : 0);
            const uint8_t shortBit = axis ? 0x04 : 0x02, sameBit = axis ? 0x20 : 0x10;
            if (newFlags[i] & shortBit)
                out.push_back(uint8_t(std::abs(d)));
            else if (!(newFlags[i] & sameBit))
                Add16(out, d);
        }
    return out;
}

// A composite glyph: its parts' offsets scaled, a 2 x 2 transform made to commute with the
// stretch, the instructions dropped.
Bytes StretchComposite(const Bytes& glyph, double stretch, Box* box)
{
    Bytes out(glyph.begin(), glyph.begin() + 10);
    box->XMin = Stretched(S16(glyph, 2), stretch), box->XMax = Stretched(S16(glyph, 6), stretch);
    box->Empty = false;
    Put16(out, 2, box->XMin);
    Put16(out, 6, box->XMax);
    size_t at = 10;
    for (bool more = true; more;) {
        if (at + 4 > glyph.size()) throw BadFont{"composite glyph cut short"};
        uint16_t flags = U16(glyph, at);
        const uint16_t part = U16(glyph, at + 2);
        at += 4;
        // This bit announces another part. Whatever follows the last one is not copied, which is
        // how the instructions are dropped.
        more = flags & 0x0020;
        int32_t a1, a2;
        if (flags & 0x0001) {
            // With 0x0002 the two arguments are signed x and y offsets; without it they are point
            // numbers to be matched, which are unsigned and must not be scaled.
            a1 = flags & 0x0002 ? S16(glyph, at) : U16(glyph, at);
            a2 = flags & 0x0002 ? S16(glyph, at + 2) : U16(glyph, at + 2);
            at += 4;
        } else {
            a1 = flags & 0x0002 ? int8_t(glyph[at]) : glyph[at];
            a2 = flags & 0x0002 ? int8_t(glyph[at + 1]) : glyph[at + 1];
            at += 2;
        }
        if (flags & 0x0002) a1 = Stretched(a1, stretch);
        // A part carries one common scale, separate x and y scales, or a full matrix. The first
        // two are diagonal and give the same result before or after a horizontal stretch, so only
        // the matrix needs changing.
        const int scales = flags & 0x0008 ? 1 : flags & 0x0040 ? 2 : flags & 0x0080 ? 4 : 0;
        if (at + 2 * size_t(scales) > glyph.size()) throw BadFont{"composite glyph cut short"};
        int32_t scale[4];
        for (int i = 0; i < scales; ++i) scale[i] = S16(glyph, at + 2 * size_t(i));
        at += 2 * size_t(scales);
        if (scales == 4) {  // x' = a x + c y, y' = b x + d y: c grows by the stretch, b shrinks
            // The part's own outline is already stretched, so the matrix has to undo that,
            // transform, and stretch again. At stretch 0.8, b = 8192 becomes 10240 and c = 8192
            // becomes 6554. The clamp keeps the results within the signed 16-bit field.
            scale[1] = std::clamp(int32_t(std::lround(scale[1] / stretch)), -32768, 32767);
            scale[2] = std::clamp(Stretched(scale[2], stretch), -32768, 32767);
        }
        // Arguments are always written as words, since a stretched offset can outgrow a byte: 120
        // at 1.2 becomes 144. Clearing 0x0100 tells readers that no instructions follow.
        flags = (flags | 0x0001) & ~0x0100;
        Add16(out, flags);
        Add16(out, part);
        Add16(out, a1);
        Add16(out, a2);
        for (int i = 0; i < scales; ++i) Add16(out, scale[i]);
    }
    return out;
}

// Rebuilds glyf, loca and hmtx together in one pass over the glyphs, then corrects the summary
// fields in head, hhea and OS/2. The glyph count and order stay the same, so the character map and
// the composites' part numbers still hold.
void StretchFont(Sfnt& font, double stretch)
{
    Bytes& head = font.Need(Tag("head"));
    Bytes& hhea = font.Need(Tag("hhea"));
    Bytes& hmtx = font.Need(Tag("hmtx"));
    Bytes& loca = font.Need(Tag("loca"));
    Bytes& glyf = font.Need(Tag("glyf"));
    const Bytes& maxp = font.Need(Tag("maxp"));
    if (head.size() < 54 || hhea.size() < 36 || maxp.size() < 6)
        throw BadFont{"a table is cut short"};
    const int glyphs = U16(maxp, 4), metrics = U16(hhea, 34);
    const bool longLoca = S16(head, 50) == 1;
    // These sizes are checked once so that the loop can index hmtx and loca freely. At least one
    // full metric is needed, because later glyphs borrow the last one's advance, and loca has one
    // entry more than there are glyphs.
    if (metrics == 0 || metrics > glyphs ||
        hmtx.size() < 4 * size_t(metrics) + 2 * size_t(glyphs - metrics) ||
        loca.size() < (longLoca ? 4 : 2) * (size_t(glyphs) + 1))
        throw BadFont{"metrics and glyph count disagree"};
    auto offset = [&](int i) {
        // The short form of loca stores offsets halved; doubling gives bytes.
        return longLoca ? U32(loca, 4 * size_t(i)) : 2u * U16(loca, 2 * size_t(i));
    };

    Bytes newGlyf, newLoca, newHmtx;
    int32_t xMin = INT32_MAX, xMax = INT32_MIN, widest = 0, minLeft = INT32_MAX,
            minRight = INT32_MAX, extent = INT32_MIN;
    for (int i = 0; i < glyphs; ++i) {
        // The start is recorded before the glyph is appended. A glyph that adds nothing thus
        // shares its offset with the next one, which is how loca marks an empty glyph.
        Add32(newLoca, uint32_t(newGlyf.size()));
        const uint32_t from = offset(i), to = offset(i + 1);
        if (from > to || to > glyf.size()) throw BadFont{"glyph outside the glyph table"};
        Box box;
        if (to - from >= 10) {
            const Bytes glyph(glyf.begin() + from, glyf.begin() + to);
            const Bytes stretched = S16(glyph, 0) >= 0 ? StretchSimple(glyph, stretch, &box)
                                                       : StretchComposite(glyph, stretch, &box);
            newGlyf.insert(newGlyf.end(), stretched.begin(), stretched.end());
            newGlyf.resize((newGlyf.size() + 3) & ~size_t(3));
        }
        // The first entries hold an advance and a left bearing, the rest a bearing alone. With
        // three full metrics, glyph 5 has its bearing at 12 + 4 = 16 and takes its advance from
        // the third entry, at 8.
        const size_t metric =
            i < metrics ? 4 * size_t(i) : 4 * size_t(metrics) + 2 * size_t(i - metrics);
        const int32_t advance = Stretched(U16(hmtx, 4 * size_t(std::min(i, metrics - 1))), stretch);
        // A glyph with an outline gets its new left edge as bearing, so the two cannot drift apart
        // through separate rounding. A blank one, such as a space, has no edge and keeps its
        // scaled bearing.
        const int32_t left =
            box.Empty ? Stretched(S16(hmtx, metric + (i < metrics ? 2 : 0)), stretch) : box.XMin;
        if (i < metrics) Add16(newHmtx, advance);
        Add16(newHmtx, left);
        widest = std::max(widest, advance);
        // Blank glyphs count towards the widest advance but not towards the extremes of the
        // outlines.
        if (box.Empty) continue;
        xMin = std::min(xMin, box.XMin), xMax = std::max(xMax, box.XMax);
        minLeft = std::min(minLeft, left);
        // What remains of the advance to the right of the outline. Advance 500 with a box from 40
        // to 460 leaves 500 - 40 - 420 = 40, and the extent is 460.
        minRight = std::min(minRight, advance - left - (box.XMax - box.XMin));
        extent = std::max(extent, left + (box.XMax - box.XMin));
    }
    // The closing entry marks the end of the last glyph, as the reader's offset(i + 1) requires.
    Add32(newLoca, uint32_t(newGlyf.size()));
    // The old tables may go only now: the offset lambda and the metric reads in the loop worked on
    // them through these references.
    glyf = std::move(newGlyf);
    loca = std::move(newLoca);
    hmtx = std::move(newHmtx);
    // The new loca was written with 32-bit offsets whatever the old form was, so head has to say
    // so.
    Put16(head, 50, 1);
    // When no glyph had an outline the extremes still hold their starting values, and the old
    // fields are left alone.
    if (xMin <= xMax) {
        Put16(head, 36, xMin);
        Put16(head, 40, xMax);
        Put16(hhea, 12, minLeft);
        Put16(hhea, 14, minRight);
        Put16(hhea, 16, extent);
    }
    Put16(hhea, 10, widest);
    auto os2 = font.Tables.find(Tag("OS/2"));
    if (os2 != font.Tables.end() && os2->second.size() >= 4)
        Put16(os2->second, 2, Stretched(S16(os2->second, 2), stretch));
}

// ---- A name of its own -----------------------------------------------------------------------
std::string Hex(const std::string& text)
{
    uint64_t hash = 14695981039346656037ull;
    for (char c : text) hash = (hash ^ uint8_t(c)) * 1099511628211ull;
    char out[9];
    std::snprintf(out, sizeof out, "%08x", uint32_t(hash ^ hash >> 32));
    return out;
}

// The family, full, unique and PostScript names replaced; the others (copyright, style,
// version, licence) as the subset kept them.
void Rename(Sfnt& font, const std::string& name)
{
    // This refers to the live table, which is replaced at the very end; until then the records
    // hold their own copies of the texts.
    const Bytes& old = font.Need(Tag("name"));
    const int count = U16(old, 2);
    const size_t strings = U16(old, 4);
    const std::string family = "Mivora Web " + Hex(name);
    struct Record {
        uint16_t Platform, Encoding, Language, Id;
        Bytes Text;
    };
    std::vector<Record> records;
    std::string style = "Regular";
    for (int i = 0; i < count; ++i) {
        const size_t at = 6 + 12 * size_t(i);
        Record r{U16(old, at), U16(old, at + 2), U16(old, at + 4), U16(old, at + 6), {}};
        const size_t length = U16(old, at + 8), from = strings + U16(old, at + 10);
        if (at + 12 > old.size() || from + length > old.size())
            throw BadFont{"name table cut short"};
        r.Text.assign(old.begin() + from, old.begin() + from + length);
        // The style is taken from the Windows record, whose text is UTF-16BE, by keeping the low
        // byte of each pair: 00 42 00 6F gives "Bo". If several languages have one, the last wins;
        // if none has, it stays "Regular".
        if (r.Id == 2 && r.Platform == 3) {
            style.clear();
            for (size_t k = 1; k < r.Text.size(); k += 2) style += char(r.Text[k]);
        }
        records.push_back(r);
    }
    // Spaces are not allowed in a PostScript name, so they are taken out of family and style
    // alike.
    std::string postscript = family + "-" + style;
    postscript.erase(std::remove(postscript.begin(), postscript.end(), ' '), postscript.end());
    // Only texts change here. Platform, encoding, language and id keep their values and order, so
    // the records remain sorted as they came.
    for (Record& r : records) {
        std::string text;
        if (r.Id == 1 || r.Id == 16)
            text = family;
        else if (r.Id == 3)
            text = family + " " + style + "; subset for a web edition";
        else if (r.Id == 4)
            text = family + " " + style;
        else if (r.Id == 6)
            text = postscript;
        else
            continue;
        r.Text.clear();
        for (char c : text) {
            if (r.Platform != 1) r.Text.push_back(0);  // UTF-16BE; the Macintosh's are bytes
            r.Text.push_back(uint8_t(c));
        }
    }
    Bytes out;
    Add16(out, 0);
    Add16(out, int32_t(records.size()));
    // Where the strings begin: after the six header bytes and twelve bytes for each record. The
    // text offsets below count from this point.
    Add16(out, int32_t(6 + 12 * records.size()));
    Bytes texts;
    for (const Record& r : records) {
        // The size of texts is read before this record's text is appended, which makes it the
        // text's own offset.
        for (uint16_t v : {r.Platform, r.Encoding, r.Language, r.Id, uint16_t(r.Text.size()),
                           uint16_t(texts.size())})
            Add16(out, v);
        texts.insert(texts.end(), r.Text.begin(), r.Text.end());
    }
    out.insert(out.end(), texts.begin(), texts.end());
    font.Tables[Tag("name")] = std::move(out);
}

}  // namespace

// One opened font file, shared by all the stretches asked of it. The HarfBuzz objects are owned
// here and released in the reverse order of their creation.
struct WebFonts::Face {
    hb_blob_t* Blob = nullptr;
    hb_face_t* HbFace = nullptr;
    hb_font_t* Font = nullptr;
    double Upem = 1000;
    // Unstretched advances in font units by character, filled by Width on demand. Keeping them
    // unstretched lets fonts of different stretch use the same cache.
    std::map<uint32_t, int32_t> Advances;

    ~Face()
    {
        hb_font_destroy(Font);
        hb_face_destroy(HbFace);
        hb_blob_destroy(Blob);
    }
};

// Defined here because Face is complete only in this file, and destroying the unique_ptrs in
// faces_ needs the complete type.
WebFonts::WebFonts() = default;
WebFonts::~WebFonts() = default;

WebFonts::Face& WebFonts::FaceOf(const std::string& file)
{
    // Indexing inserts a null pointer for a new file, and the reference lets the code below fill
    // that same slot.
    std::unique_ptr<Face>& face = faces_[file];
    if (!face) {
        face = std::make_unique<Face>();
        face->Blob = hb_blob_create_from_file(file.c_str());
        face->HbFace = hb_face_create(face->Blob, 0);
        face->Font = hb_font_create(face->HbFace);
        face->Upem = hb_face_get_upem(face->HbFace);
        // With the scale equal to the units per em, HarfBuzz returns advances in font units, as
        // Stretched and Width expect.
        hb_font_set_scale(face->Font, int(face->Upem), int(face->Upem));
    }
    return *face;
}

WebFont& WebFonts::Get(const std::string& file, double stretch)
{
    // Stretch is held to four decimals, so values that differ only by noise share a font: 0.85 and
    // 0.850001 both give 8500 and the suffix "-x8500". Exactly 10000 steps divides back to 1,
    // which Encode compares against.
    const long steps = std::lround(stretch * 10000);
    std::string name = SafeName(std::filesystem::path(file).stem().string());
    if (steps != 10000) name += "-x" + std::to_string(steps);
    auto found = fonts_.find(name);
    // Two files in different directories can share a stem. The later one gets a hash of its path
    // added to the name, and the lookup is repeated under that name.
    if (found != fonts_.end() && found->second.File != file)
        name += "-" + Hex(file), found = fonts_.find(name);
    if (found == fonts_.end())
        found = fonts_.emplace(name, WebFont{file, steps / 10000.0, name, {}}).first;
    return found->second;
}

// Adds up plain advances without shaping, which matches the encoded font because its kerning and
// ligature tables are dropped.
double WebFonts::Width(const WebFont& font, const std::u32string& text, double emPixels)
{
    Face& face = FaceOf(font.File);
    int64_t units = 0;
    for (char32_t c : text) {
        auto found = face.Advances.find(c);
        if (found == face.Advances.end()) {
            // A character the font lacks leaves glyph 0, so the width of the missing-glyph shape
            // is counted and cached for it.
            hb_codepoint_t glyph = 0;
            hb_font_get_nominal_glyph(face.Font, c, &glyph);
            found = face.Advances.emplace(c, hb_font_get_glyph_h_advance(face.Font, glyph)).first;
        }
        // Rounded per character, as StretchFont rounds each advance, not once for the sum. Ten
        // characters of advance 501 at 0.9 make 10 x 451 = 4510 units, or 90.2 pixels at 20 pixels
        // per em with 1000 units.
        units += Stretched(found->second, font.Stretch);
    }
    return double(units) * emPixels / face.Upem;
}

// Returns an empty vector on failure and puts the reason in why; on success why is left untouched.
std::vector<uint8_t> WebFonts::Encode(const WebFont& font, std::string* why)
{
    Face& face = FaceOf(font.File);
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (!input) {
        *why = "out of memory";
        return {};
    }
    for (uint32_t c : font.Characters) hb_set_add(hb_subset_input_unicode_set(input), c);
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_NO_HINTING);
    for (const char* table :
         {"GSUB", "GPOS", "GDEF", "kern", "DSIG", "hdmx", "VDMX", "LTSH", "gasp", "BASE", "JSTF"})
        hb_set_add(hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG),
                   hb_tag_from_string(table, 4));
    // Adds the licence text and licence address to the name records the subsetter keeps, so that
    // Rename finds them and carries them over.
    for (unsigned id : {13u, 14u})
        hb_set_add(hb_subset_input_set(input, HB_SUBSET_SETS_NAME_ID), id);
    hb_face_t* subset = hb_subset_or_fail(face.HbFace, input);
    hb_subset_input_destroy(input);
    if (!subset) {
        *why = "the subsetter refuses the face";
        return {};
    }
    hb_blob_t* blob = hb_face_reference_blob(subset);
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    // The bytes are copied because data belongs to the blob, which is released on the next line.
    const Bytes file(data, data + length);
    hb_blob_destroy(blob);
    hb_face_destroy(subset);
    Bytes ttf;
    try {
        // TrueType outlines only: they can be stretched, and their name is all in the name
        // table (CFF outlines carry one of their own).
        Sfnt sfnt = ReadSfnt(file);
        if (!sfnt.Tables.count(Tag("glyf"))) throw BadFont{"not TrueType outlines"};
        // A stretch of exactly 1 skips the rebuild, leaving outlines and metrics as the subsetter
        // made them.
        if (font.Stretch != 1) StretchFont(sfnt, font.Stretch);
        Rename(sfnt, font.Name);
        ttf = WriteSfnt(sfnt);
    } catch (const BadFont& bad) {
        *why = bad.Why;
        return {};
    }
    // The buffer takes the encoder's upper bound. size goes in as the capacity and comes back as
    // the length written, to which the vector is cut at the end.
    Bytes out(woff2::MaxWOFF2CompressedSize(ttf.data(), ttf.size()));
    size_t size = out.size();
    // The encoder reports every font's sizes on stderr; the tool's own lines are what count.
    std::fflush(stderr);
    // Descriptor 2 itself is redirected, since the encoder writes there directly; the flush before
    // it sends earlier text to the real stderr. If either call fails, the encoder still runs, only
    // without being silenced.
    const int saved = ::dup(2), null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0) ::dup2(null, 2);
    const bool encoded = woff2::ConvertTTFToWOFF2(ttf.data(), ttf.size(), out.data(), &size);
    if (saved >= 0 && null >= 0) ::dup2(saved, 2);
    for (int fd : {saved, null})
        if (fd >= 0) ::close(fd);
    if (!encoded) {
        *why = "the WOFF2 encoder refuses the subset";
        return {};
    }
    out.resize(size);
    return out;
}
