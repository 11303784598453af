// Composes tunes: instruments synthesised here, harmony from fixed chord progressions, melodies
// grown from seeded motifs. Same output on every run.
#include "music.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "xm.h"

namespace gen {
namespace {

// Builds six tunes as XM module bytes, from raw waveforms up to pattern cells. A tune starts as a
// SongPlan of chord progressions, sections and style numbers plus an instrument list from
// Instruments; Compose joins the two and xm::Write encodes the result. Compose turns each section
// into one 64-row pattern of four bars with one chord per bar, and carries the pad voicing, the
// last melody degree and the stored phrases from section to section. Random choices come from
// locally seeded generators, so adding, removing or reordering a draw changes what follows it.
// Cells name instruments by number, so the order of the instrument list has to match the Ins enum.
constexpr double kRate = 33452.0;  // C-4 plays the sample at this rate (relative note +24)
constexpr double kPi = 3.14159265358979323846;
// Four bars of 16 rows. Phrase and Compose write the 4 and the 16 as plain numbers, so this can't
// be changed alone.
constexpr int kRows = 64;
constexpr int kChannels = 8;

// A xorshift generator. A zero state would stay zero for ever, so the + 7 gives seed 0 a usable
// start, and the multiplication spreads small neighbouring seeds far apart.
struct Random {
    uint64_t s;
    explicit Random(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 7) {}
    uint32_t Next()
    {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        // Keeps bits 20 to 51 of the state and drops the rest.
        return static_cast<uint32_t>(s >> 20);
    }
    // Steps of one millionth in [0, 1), so 1.0 itself is not returned.
    double Unit() { return static_cast<double>(Next() % 1000000) / 1000000.0; }
    // n must be positive, since zero would divide by zero. Phrase passes list sizes, so each
    // rhythm list needs at least one entry.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
    bool Chance(double p) { return Unit() < p; }
};

// ------------------------------------------------------------------ instruments

std::vector<int16_t> ToPcm(const std::vector<double>& x, double peak)
{
    // The tiny floor keeps the division below defined when the input is silent. Otherwise the
    // loudest sample lands on peak: 0.85 gives 0.85 * 32767, about 27852. A peak above 1 would not
    // fit in 16 bits.
    double m = 1e-9;
    for (double v : x) m = std::max(m, std::fabs(v));
    std::vector<int16_t> out(x.size());
    for (size_t i = 0; i < x.size(); ++i) out[i] = static_cast<int16_t>(std::lround(x[i] / m * peak * 32767.0));
    return out;
}

// Relative note for a sample whose content sounds at XM note `base` when played at kRate.
int RelNote(int base) { return 24 + (49 - base); }

// Samples per period for C notes: 128 at C-4, doubling per octave down.
int Period(int base) { return static_cast<int>(std::lround(128.0 * std::pow(2.0, (49 - base) / 12.0))); }

// A sustained tone: every partial completes whole cycles in the loop, so the loop is seamless.
// `layers` detune copies by whole cycles per loop (a slow chorus).
xm::Instrument Pad(const std::string& name, int base, int periodsInLoop, const std::vector<double>& harmonics,
                   const std::vector<std::pair<int, double>>& layers, uint64_t seed)
{
    Random rnd(seed);
    const int period = Period(base);
    const int loop = period * periodsInLoop;
    std::vector<double> x(static_cast<size_t>(loop), 0.0);
    for (size_t h = 0; h < harmonics.size(); ++h)
        for (const auto& [extra, gain] : layers) {
            // Whole cycles in the loop are what make its end meet its start. With 128 periods and
            // an extra of 1, the fundamental makes 129 cycles where the plain layer makes 128, so
            // the two drift apart and meet again once per loop of 16384 samples, about half a
            // second. periodsInLoop + extra must stay positive.
            const double cycles = static_cast<double>((h + 1) * static_cast<size_t>(periodsInLoop + extra));
            // One draw per partial and layer, so the partials don't all start at zero together.
            // Swapping the two loops would hand out different phases.
            const double phase = rnd.Unit() * 2 * kPi;
            for (int t = 0; t < loop; ++t)
                x[static_cast<size_t>(t)] += harmonics[h] * gain * std::sin(2 * kPi * cycles * t / loop + phase);
        }
    xm::Instrument in;
    in.name = name;
    in.data = ToPcm(x, 0.85);
    // Type 1 is the XM forward loop. It covers the whole sample, as there is no attack part to
    // skip.
    in.loopType = 1;
    in.loopStart = 0;
    in.loopLength = static_cast<uint32_t>(loop);
    in.relativeNote = RelNote(base);
    return in;
}

// A tone whose upper partials fall from `attack` to `sustain` levels over `attackPeriods`,
// then loops one period. `breath` adds a puff of noise at the start.
xm::Instrument Tone(const std::string& name, int base, const std::vector<double>& attack,
                    const std::vector<double>& sustain, int attackPeriods, double breath, uint64_t seed)
{
    Random rnd(seed);
    const int period = Period(base);
    // The one period beyond the attack is the loop. For the bass, a period of 512 and 24 attack
    // periods put the knee at 12288 and the end at 12800.
    const int total = period * (attackPeriods + 1);
    const int knee = period * attackPeriods;
    std::vector<double> x(static_cast<size_t>(total), 0.0);
    double lp = 0;
    for (int t = 0; t < total; ++t) {
        // Runs from 1 down to 0 at the knee and stays 0 through the loop, so the looped period
        // holds the plain sustain spectrum without noise. The t < knee test also avoids dividing
        // by a zero knee.
        const double u = t < knee ? 1.0 - static_cast<double>(t) / knee : 0.0;
        double v = 0;
        for (size_t h = 0; h < sustain.size(); ++h) {
            // The square makes the brightness drop quickly at first. Halfway through the attack u
            // * u is 0.25, so a partial going from 0.9 to 0.3 stands at 0.45. The loop counts by
            // sustain, so attack needs at least as many entries.
            const double a = sustain[h] + (attack[h] - sustain[h]) * u * u;
            v += a * std::sin(2 * kPi * static_cast<double>(h + 1) * t / period);
        }
        // A one-pole low-pass takes the hiss out of the noise. The draw happens even when breath
        // is 0.
        lp += 0.2 * ((rnd.Unit() * 2 - 1) - lp);
        v += breath * lp * u * u;
        // A 40-sample ramp against a click at the start. It has to end before the knee, or the
        // loop would contain part of it.
        v *= std::min(1.0, t / 40.0);
        x[static_cast<size_t>(t)] = v;
    }
    xm::Instrument in;
    in.name = name;
    in.data = ToPcm(x, 0.85);
    in.loopType = 1;
    in.loopStart = static_cast<uint32_t>(knee);
    in.loopLength = static_cast<uint32_t>(period);
    in.relativeNote = RelNote(base);
    return in;
}

// Two-operator FM, decaying: electric piano (ratio 1) or bell (ratio 3.5).
xm::Instrument Fm(const std::string& name, double ratio, double index, double indexDecay, double decay, double seconds)
{
    // The same pitch as a one-period tone at note 49: 33452 / 128, about 261.3 Hz.
    const double f = kRate / Period(49);
    const int n = static_cast<int>(seconds * kRate);
    std::vector<double> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = i / kRate;
        // An exponential decay with a 3 ms rise and a fall to zero over the last 80 ms. The sample
        // isn't looped, so it must end in silence by itself.
        const double env = std::exp(-t / decay) * std::min(1.0, t / 0.003) * std::min(1.0, (seconds - t) / 0.08);
        // The modulation depth decays on its own, usually faster time constant, so the strike is
        // bright and the tail mellow. The 0.15 keeps a little colour to the end.
        const double mod = (index * std::exp(-t / indexDecay) + 0.15) * std::sin(2 * kPi * ratio * f * t);
        x[static_cast<size_t>(i)] = env * (std::sin(2 * kPi * f * t + mod) + 0.12 * std::sin(4 * kPi * f * t));
    }
    xm::Instrument in;
    in.name = name;
    in.data = ToPcm(x, 0.9);
    in.relativeNote = RelNote(49);
    return in;
}

// Plucked string (Karplus-Strong) with a softened excitation.
xm::Instrument Pluck(const std::string& name, double damping, double seconds, uint64_t seed)
{
    Random rnd(seed);
    const int period = Period(49);
    const int n = static_cast<int>(seconds * kRate);
    std::vector<double> x(static_cast<size_t>(n));
    double lp = 0;
    // One period of low-passed noise is the string's starting shape, and the recursion below
    // repeats it. The sample must therefore be at least one period long.
    for (int i = 0; i < period; ++i) {
        lp += 0.5 * ((rnd.Unit() * 2 - 1) - lp);
        x[static_cast<size_t>(i)] = lp;
    }
    // Each sample is the damped average of two neighbours one period earlier. Averaging wears down
    // the high partials first, and damping sets the overall decay per period, so 0.994 dies sooner
    // than 0.997. At i == period the second index would be -1 and is held at 0.
    for (int i = period; i < n; ++i)
        x[static_cast<size_t>(i)] = damping * 0.5 * (x[static_cast<size_t>(i - period)] + x[static_cast<size_t>(i - period - 1 < 0 ? 0 : i - period - 1)]);
    // Fades the last 50 ms, because the string may still be ringing where the sample is cut.
    for (int i = 0; i < n; ++i) x[static_cast<size_t>(i)] *= std::min(1.0, (n - i) / (0.05 * kRate));
    xm::Instrument in;
    in.name = name;
    in.data = ToPcm(x, 0.9);
    in.relativeNote = RelNote(49);
    return in;
}

// MakeDrum picks length, waveform and peak level from this.
enum class Drum { Kick, Snare, Hat, Shaker };

// Runs one loop for all kinds; each case uses the filter and phase variables it needs, which carry
// over from sample to sample. The results are not looped, and Compose plays them at note 49, where
// the sample runs at kRate.
xm::Instrument MakeDrum(const std::string& name, Drum kind, uint64_t seed)
{
    Random rnd(seed);
    const double seconds = kind == Drum::Kick ? 0.45 : kind == Drum::Snare ? 0.3 : kind == Drum::Hat ? 0.12 : 0.16;
    const int n = static_cast<int>(seconds * kRate);
    std::vector<double> x(static_cast<size_t>(n));
    double phase = 0, lp = 0, lp2 = 0, hpPrev = 0, hp = 0;
    for (int i = 0; i < n; ++i) {
        const double t = i / kRate;
        const double noise = rnd.Unit() * 2 - 1;
        double v = 0;
        switch (kind) {
        case Drum::Kick:
            // The phase is summed up step by step because the frequency moves, from 148 Hz at the
            // start towards 48 Hz. Computing sin(2 * pi * f * t) with a changing f would bend the
            // pitch wrongly.
            phase += 2 * kPi * (48 + 100 * std::exp(-t / 0.035)) / kRate;
            v = std::sin(phase) * std::exp(-t / 0.22) + 0.15 * noise * std::exp(-t / 0.004);
            break;
        case Drum::Snare:
            // The difference of a fast and a slow low-pass leaves a middle band of the noise. A
            // short 185 Hz tone below gives it body.
            lp += 0.35 * (noise - lp);
            lp2 += 0.08 * (lp - lp2);
            phase += 2 * kPi * 185 / kRate;
            v = (lp - lp2) * 1.6 * std::exp(-t / 0.08) + 0.5 * std::sin(phase) * std::exp(-t / 0.04);
            break;
        case Drum::Hat:
            // A one-pole high-pass, which needs the previous noise value as well as its own last
            // output. The update of hpPrev must come after this line.
            hp = 0.9 * (hp + noise - hpPrev);
            hpPrev = noise;
            v = hp * std::exp(-t / 0.022);
            break;
        case Drum::Shaker:
            hp = 0.85 * (hp + noise - hpPrev);
            hpPrev = noise;
            lp += 0.5 * (hp - lp);
            // The 20 ms rise gives a soft swell in place of a sharp hit.
            v = lp * std::min(1.0, t / 0.02) * std::exp(-t / 0.045);
            break;
        }
        // Brings the last 200 samples down almost to zero, so the cut end doesn't click.
        x[static_cast<size_t>(i)] = v * std::min(1.0, (n - i) / 200.0);
    }
    xm::Instrument in;
    in.name = name;
    in.data = ToPcm(x, kind == Drum::Kick ? 0.95 : 0.8);
    in.relativeNote = RelNote(49);
    return in;
}

// `sustain` is an index into points, counted from 0: with 2 the envelope holds at the third point
// until a key-off, after which `fadeout` takes the volume down, faster for larger values. The
// plucked, struck and drum sounds go without this, as their decay is in the sample.
void Envelope(xm::Instrument& in, std::vector<xm::EnvelopePoint> points, int sustain, int fadeout)
{
    in.envelope = std::move(points);
    in.sustainPoint = sustain;
    in.fadeout = fadeout;
}

// ------------------------------------------------------------------ harmony and melody

struct Scale {
    // Degree 0 sounds at this note, and 49 is C-4, so 51 is D-4.
    int key;  // XM note of the tonic
    std::vector<int> steps;
    int Pitch(int degree) const
    {
        // Floor division, so degrees below the tonic work too. Degree -1 gives octave -1 and step
        // 6, which in a major key is key + 11 - 12, one semitone under the tonic; degree -7 gives
        // octave -1 and step 0. A scale needs exactly seven steps.
        const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
        return key + steps[static_cast<size_t>(degree - octave * 7)] + 12 * octave;
    }
};

const std::vector<int> kMajor = {0, 2, 4, 5, 7, 9, 11};
const std::vector<int> kMinor = {0, 2, 3, 5, 7, 8, 10};

// Chords are triads named by the degree of their root, and octaves don't matter. The second + 7
// handles negative remainders: degree -2 against chord 3 gives -5, then 2, the third of the chord.
bool IsChordTone(int degree, int chord)
{
    const int d = ((degree - chord) % 7 + 7) % 7;
    return d == 0 || d == 2 || d == 4;
}

// Searches outwards, trying the bias side first, so the bias decides ties. For degree 1 over chord
// 0, an upward bias gives 2 and a downward one 0. A degree already in the chord comes back
// unchanged. Triad tones lie at most three degrees apart, so a match turns up by k = 1.
int NearestChordTone(int degree, int chord, int bias)
{
    for (int k = 0; k < 7; ++k) {
        const int a = degree + (bias >= 0 ? k : -k), b = degree - (bias >= 0 ? k : -k);
        if (IsChordTone(a, chord)) return a;
        if (IsChordTone(b, chord)) return b;
    }
    return degree;
}

// row counts from the start of the pattern and length is in rows. The degree becomes a pitch in
// Compose, through the tune's scale.
struct Note {
    int row, length, degree, volume;
};

// One bar of rhythm: onsets and lengths in rows (16 rows per bar).
using Rhythm = std::vector<std::pair<int, int>>;

// rhythms feed the first three bars of a phrase and cadences the fourth. The range low to high
// must span at least seven degrees, or the octave shifts in Phrase could leave a note outside it.
struct MelodyStyle {
    std::vector<Rhythm> rhythms;
    std::vector<Rhythm> cadences;
    int low, high;  // degree range
};

// Four bars over four chords: a motif, its sequence on the next chord, a contrast, a cadence.
std::vector<Note> Phrase(Random& rnd, const std::vector<int>& chords, const MelodyStyle& st, int& degree)
{
    std::vector<Note> out;
    const Rhythm& motif = st.rhythms[static_cast<size_t>(rnd.Below(static_cast<int>(st.rhythms.size())))];
    const Rhythm& contrast = st.rhythms[static_cast<size_t>(rnd.Below(static_cast<int>(st.rhythms.size())))];
    const Rhythm& cadence = st.cadences[static_cast<size_t>(rnd.Below(static_cast<int>(st.cadences.size())))];
    // The direction the line is currently moving in. It lasts across bars and turns at random or
    // at the edges of the range.
    int dir = rnd.Chance(0.5) ? 1 : -1;
    std::vector<int> motifIntervals;
    auto clampDeg = [&](int d) {
        while (d > st.high) d -= 7;
        while (d < st.low) d += 7;
        return d;
    };
    // degree belongs to the caller and is updated throughout, so a new phrase continues from where
    // the last one composed ended.
    for (int bar = 0; bar < 4; ++bar) {
        const int chord = chords[static_cast<size_t>(bar)];
        const Rhythm& r = bar < 2 ? motif : (bar == 2 ? contrast : cadence);
        int first = 0;
        for (size_t i = 0; i < r.size(); ++i) {
            const int row = r[i].first;
            // Rows 0 and 8 of a bar are the strong beats, where the melody is tied to the chord.
            const bool strong = row % 8 == 0;
            if (bar == 1 && i < motifIntervals.size()) {
                // The motif again, moved onto this chord.
                if (i == 0) degree = NearestChordTone(degree, chord, dir);
                else degree = first + motifIntervals[i];
                // The copied interval may miss the new chord, as the triad's shape can sit
                // differently under it. Strong beats are corrected; weak ones keep the motif's
                // contour.
                if (strong && !IsChordTone(degree, chord)) degree = NearestChordTone(degree, chord, dir);
            } else if (bar == 3 && i + 1 == r.size()) {
                // Land on the chord's root or third.
                degree = NearestChordTone(degree, chord, -1);
                // A remainder of 4 is the fifth, and two degrees down is the third. The octave
                // shift below can't undo this, as it keeps the chord tone.
                if (((degree - chord) % 7 + 7) % 7 == 4) degree -= 2;
            } else if (strong || i == 0) {
                // The turn is drawn before the step, so it affects this note and the following
                // ones.
                if (rnd.Chance(0.35)) dir = -dir;
                degree = NearestChordTone(degree + dir, chord, dir);
            } else {
                // Weak notes walk through the scale, by one degree four times in five and
                // otherwise by two, without regard to the chord.
                degree += dir * (rnd.Chance(0.8) ? 1 : 2);
            }
            // Folds by whole octaves and turns the line back inwards. With high at 11, degree 12
            // becomes 5 and the direction goes down.
            if (degree > st.high) {
                dir = -1;
                degree = clampDeg(degree);
            }
            if (degree < st.low) {
                dir = 1;
                degree = clampDeg(degree);
            }
            if (i == 0) first = degree;
            // Stored after folding, relative to the bar's first note, so bar 1 repeats the shape
            // that is really heard.
            if (bar == 0) motifIntervals.push_back(degree - first);
            out.push_back({bar * 16 + row, r[i].second, degree, strong ? 44 : 36});
        }
    }
    return out;
}

// ------------------------------------------------------------------ arrangement

enum Ins { kPadIns = 1, kBassIns, kLeadIns, kBellIns, kPluckIns, kKickIns, kSnareIns, kHatIns, kShakerIns };
// One sounding note per channel, so kick and snare cut each other off. The three pad channels must
// stay consecutive, as Compose adds the voice number to kPad1, and the order here is also that of
// kPan.
enum Chan { kDrumCh = 0, kHatCh, kBassCh, kPad1, kPad2, kPad3, kArpCh, kLeadCh };

// One pattern's worth of music; the plans fill it by position, so the field order matters.
// Sections sharing a phrase number should also share a progression, because the stored notes were
// fitted to the chords of the first section that played them. A section with melody 0 leaves its
// phrase number unused.
struct Section {
    int progression;
    bool pad, arp, bass;
    int drums;   // 0 none, 1 light, 2 full
    int melody;  // 0 none, 1 lead, 2 bell
    int phrase;  // which phrase (equal numbers repeat)
    bool fadeOut = false;
    bool fill = false;
};

// Chords in progressions are scale degrees from 0, four to a progression. The seed drives the
// melodies alone, as the instruments carry seeds of their own.
struct SongPlan {
    std::string title;
    int bpm;
    Scale scale;
    std::vector<std::vector<int>> progressions;
    std::vector<Section> sections;
    MelodyStyle melody;
    int arpStyle;    // 0 rising eighths, 1 sixteenths, 2 slow broken chords
    int drumStyle;   // 0 gentle groove, 1 lantern groove, 2 night shaker
    int bassStyle;   // 0 root and fifth, 1 syncopated, 2 long
    // Index of the section where playback resumes after the last one.
    int restart;
    uint64_t seed;
};

// Writes note, instrument and volume but leaves the effect alone, so the panning on row 0
// survives. A later call for the same cell replaces the earlier note. The volume column starts at
// 0x10, so 46 is stored as 0x3E; a negative vol leaves the column untouched.
void Put(xm::Pattern& p, int row, int ch, int note, int ins, int vol)
{
    if (row < 0 || row >= p.rows) return;
    xm::Cell& c = p.At(row, ch);
    c.note = static_cast<uint8_t>(note);
    c.instrument = static_cast<uint8_t>(ins);
    if (vol >= 0) c.volume = static_cast<uint8_t>(0x10 + std::clamp(vol, 0, 64));
}

// Gives way to a note already in the cell, but a Put made later still overwrites the key-off. Rows
// past the pattern end are dropped, so a note lasting to row 64 rings into the next pattern.
void KeyOff(xm::Pattern& p, int row, int ch)
{
    if (row < 0 || row >= p.rows || p.At(row, ch).note != 0) return;
    p.At(row, ch).note = xm::kKeyOff;
}

// Three pad voices in close position, moving as little as possible from the last chord.
std::vector<int> Voice(const Scale& sc, int chord, const std::vector<int>& previous)
{
    std::vector<int> tones;  // chord-tone degrees, rising
    for (int d = chord - 14; d <= chord + 21; ++d)
        if (IsChordTone(d, chord)) tones.push_back(d);
    std::vector<int> best;
    int bestCost = 1 << 30;
    // Three neighbouring chord tones are the triad or one of its inversions. Candidates must lie
    // between key - 9 and key + 11, and one must fit for every chord, since Compose reads three
    // voices from the result.
    for (size_t i = 0; i + 2 < tones.size(); ++i) {
        const std::vector<int> v = {sc.Pitch(tones[i]), sc.Pitch(tones[i + 1]), sc.Pitch(tones[i + 2])};
        if (v[0] < sc.key - 9 || v[2] > sc.key + 11) continue;
        int cost = 0;
        // The cost is the total movement in semitones; with no previous chord it is measured from
        // key - 3, key + 1 and key + 5. In D major (51) these are 48, 52 and 56, and the first
        // chord becomes 46, 51, 55 at a cost of 4. On a tie the lower voicing stays.
        for (size_t k = 0; k < 3; ++k) cost += std::abs(v[k] - (previous.empty() ? sc.key - 3 + 4 * static_cast<int>(k) : previous[k]));
        if (cost < bestCost) {
            bestCost = cost;
            best = v;
        }
    }
    return best;
}

xm::Module Compose(const SongPlan& s, std::vector<xm::Instrument> instruments)
{
    xm::Module m;
    m.name = s.title;
    m.channels = kChannels;
    // Six ticks per row with four rows to a beat make the XM tempo equal to beats per minute. At
    // 96 a row lasts 0.156 s and a pattern 10 s.
    m.speed = 6;
    m.bpm = s.bpm;
    m.restart = s.restart;
    m.instruments = std::move(instruments);

    Random rnd(s.seed);
    std::map<int, std::vector<Note>> phrases;
    std::vector<int> voicing, padHeld;
    // The first phrase starts from the middle of its range: 3 to 11 gives 7.
    int melodyDegree = (s.melody.low + s.melody.high) / 2;
    static const int kPan[kChannels] = {0x80, 0xA8, 0x78, 0x48, 0x80, 0xB8, 0x58, 0x98};

    for (size_t si = 0; si < s.sections.size(); ++si) {
        const Section& sec = s.sections[si];
        const std::vector<int>& chords = s.progressions[static_cast<size_t>(sec.progression)];
        xm::Pattern p(kRows, kChannels);
        for (int ch = 0; ch < kChannels; ++ch) {
            // Effect 8 sets the panning, 0x80 being the centre. Repeating it in each pattern keeps
            // the stereo places right wherever playback enters.
            p.At(0, ch).effect = 8;
            p.At(0, ch).param = static_cast<uint8_t>(kPan[ch]);
        }
        for (int bar = 0; bar < 4; ++bar) {
            const int chord = chords[static_cast<size_t>(bar)];
            const int r0 = bar * 16;
            // Updated even when the pad is silent, because the arpeggio is built from the same
            // voices and the next chord must lead on from them.
            voicing = Voice(s.scale, chord, voicing);
            // Common tones ring on across the bar line; only moving voices strike again.
            if (sec.pad) {
                // In Morning Ink the first chord is 46, 51, 55 and the second 46, 50, 53, so the
                // lowest voice rings on and the other two strike. A fading section strikes all
                // three in each bar, since the fade works through the volumes of struck notes.
                for (int k = 0; k < 3; ++k)
                    if (sec.fadeOut || padHeld.size() != 3 || padHeld[static_cast<size_t>(k)] != voicing[static_cast<size_t>(k)])
                        Put(p, r0, kPad1 + k, voicing[static_cast<size_t>(k)], kPadIns, 26);
                padHeld = voicing;
            } else {
                // Forgets the held notes, so the pad strikes in full when it returns.
                padHeld.clear();
            }
            // Fourteen degrees are two octaves, so in D major the root of chord 0 is 51 - 24 = 27.
            const int root = s.scale.Pitch(chord - 14);
            const int fifth = s.scale.Pitch(chord + 4 - 14);
            if (sec.bass) {
                if (s.bassStyle == 0) {
                    Put(p, r0, kBassCh, root, kBassIns, 46);
                    Put(p, r0 + 6, kBassCh, root, kBassIns, 34);
                    Put(p, r0 + 8, kBassCh, fifth, kBassIns, 40);
                    // Two rows of silence separate this bar's fifth from the next root.
                    KeyOff(p, r0 + 14, kBassCh);
                } else if (s.bassStyle == 1) {
                    Put(p, r0, kBassCh, root, kBassIns, 46);
                    KeyOff(p, r0 + 3, kBassCh);
                    Put(p, r0 + 6, kBassCh, root + 12, kBassIns, 32);
                    KeyOff(p, r0 + 8, kBassCh);
                    Put(p, r0 + 10, kBassCh, fifth, kBassIns, 40);
                    KeyOff(p, r0 + 15, kBassCh);
                } else {
                    Put(p, r0, kBassCh, root, kBassIns, 40);
                    // No key-offs in this style: each bass note rings until the next one on the
                    // channel.
                    if (bar % 2 == 1) Put(p, r0 + 8, kBassCh, fifth, kBassIns, 32);
                }
            }
            if (sec.arp) {
                std::vector<int> tones = voicing;
                // Gives the order tables a fourth note, index 3: the lowest voice an octave up.
                // The whole figure is then played an octave above the pad.
                tones.push_back(voicing[0] + 12);
                if (s.arpStyle == 0) {
                    static const int order[8] = {0, 1, 2, 3, 2, 1, 2, 1};
                    for (int k = 0; k < 8; ++k)
                        Put(p, r0 + 2 * k, kArpCh, tones[static_cast<size_t>(order[k])] + 12, kPluckIns, k % 2 ? 22 : 30);
                } else if (s.arpStyle == 1) {
                    static const int order[16] = {0, 2, 1, 3, 2, 1, 3, 2, 0, 2, 1, 3, 2, 3, 1, 2};
                    for (int k = 0; k < 16; ++k)
                        if (k % 4 != 3 || bar % 2 == 0)
                            Put(p, r0 + k, kArpCh, tones[static_cast<size_t>(order[k])] + 12, kPluckIns, k % 4 == 0 ? 30 : 18);
                } else {
                    static const int order[4] = {0, 2, 3, 1};
                    for (int k = 0; k < 4; ++k)
                        Put(p, r0 + 4 * k, kArpCh, tones[static_cast<size_t>(order[k])] + 12, kPluckIns, 26 - 3 * k);
                }
            }
            if (sec.drums > 0) {
                // Light drums keep the kick and the hat or shaker; the snare needs the full
                // setting.
                const bool full = sec.drums == 2;
                if (s.drumStyle == 0) {
                    Put(p, r0, kDrumCh, 49, kKickIns, 52);
                    if (full) Put(p, r0 + 4, kDrumCh, 49, kSnareIns, 30);
                    Put(p, r0 + 8, kDrumCh, 49, kKickIns, 44);
                    if (full && bar % 2 == 1) Put(p, r0 + 10, kDrumCh, 49, kKickIns, 34);
                    if (full) Put(p, r0 + 12, kDrumCh, 49, kSnareIns, 32);
                    for (int k = 0; k < 16; k += 2) Put(p, r0 + k, kHatCh, 49, kHatIns, k % 4 == 0 ? 22 : 14);
                } else if (s.drumStyle == 1) {
                    Put(p, r0, kDrumCh, 49, kKickIns, 52);
                    Put(p, r0 + 6, kDrumCh, 49, kKickIns, 36);
                    if (full) Put(p, r0 + 4, kDrumCh, 49, kSnareIns, 30);
                    Put(p, r0 + 8, kDrumCh, 49, kKickIns, 44);
                    if (full) Put(p, r0 + 12, kDrumCh, 49, kSnareIns, 34);
                    for (int k = 0; k < 16; ++k) Put(p, r0 + k, kHatCh, 49, kShakerIns, k % 4 == 2 ? 26 : (k % 2 ? 10 : 16));
                } else {
                    if (bar % 2 == 0) Put(p, r0, kDrumCh, 49, kKickIns, 36);
                    if (full && bar % 2 == 1) Put(p, r0 + 12, kDrumCh, 49, kSnareIns, 18);
                    for (int k = 0; k < 16; k += 2) Put(p, r0 + k, kHatCh, 49, kShakerIns, k % 4 == 2 ? 20 : 12);
                }
            }
        }
        // Comes after the bars are written so that it wins over them. In the first drum style with
        // full drums, rows 58 and 60 already hold a kick and a snare from the last bar, and the
        // fill replaces both.
        if (sec.fill) {
            Put(p, 58, kDrumCh, 49, kSnareIns, 22);
            Put(p, 60, kDrumCh, 49, kSnareIns, 28);
            Put(p, 62, kDrumCh, 49, kSnareIns, 34);
        }
        if (sec.melody > 0) {
            auto it = phrases.find(sec.phrase);
            // A phrase is composed at its first use and then kept, so a repeated number brings
            // back the same notes without further random draws. Reordering the sections can
            // therefore change the melodies.
            if (it == phrases.end()) it = phrases.emplace(sec.phrase, Phrase(rnd, chords, s.melody, melodyDegree)).first;
            const std::vector<Note>& notes = it->second;
            const int ins = sec.melody == 1 ? kLeadIns : kBellIns;
            for (size_t i = 0; i < notes.size(); ++i) {
                const Note& n = notes[i];
                Put(p, n.row, kLeadCh, s.scale.Pitch(n.degree), ins, sec.melody == 1 ? n.volume : n.volume + 6);
                const int end = n.row + n.length;
                // True when the next note starts before or just as this one ends and so cuts it
                // off by itself. A key-off is needed where a rest follows, and for the looped lead
                // alone, as the bell dies away unaided.
                const bool next = i + 1 < notes.size() && notes[i + 1].row <= end;
                if (sec.melody == 1 && !next) KeyOff(p, end, kLeadCh);
            }
        }
        // Must follow all the writing above, since it scales the finished volumes. Row 0 keeps its
        // level and row 32 has half; the pad's 26 becomes 26, 19, 13 and 6 over the four bars.
        // Empty volume columns fall outside the range and are left alone.
        if (sec.fadeOut)
            for (int row = 0; row < kRows; ++row)
                for (int ch = 0; ch < kChannels; ++ch) {
                    xm::Cell& c = p.At(row, ch);
                    if (c.volume >= 0x10 && c.volume <= 0x50)
                        c.volume = static_cast<uint8_t>(0x10 + (c.volume - 0x10) * (kRows - row) / kRows);
                }
        m.patterns.push_back(p);
        // One pattern per section, played in sequence. The order entry is a byte, which limits a
        // tune to 256 sections.
        m.order.push_back(static_cast<uint8_t>(si));
    }
    return m;
}

// ------------------------------------------------------------------ the three tunes

std::vector<xm::Instrument> Instruments(int flavour)
{
    // The push order sets the instrument numbers and must follow Ins, pad first as number 1. The
    // flavour alters the pad, the bell and the pluck; the bass, flute and drums are the same in
    // all tunes.
    std::vector<xm::Instrument> v;
    // Pad: soft saw-like spectrum, three detuned layers.
    std::vector<double> padHarm;
    // A steeper fall for flavour 2 makes a darker pad: its second partial is 0.27 of the first,
    // against 0.35 in the others.
    for (int h = 1; h <= 10; ++h) padHarm.push_back(std::pow(h, flavour == 2 ? -1.9 : -1.5));
    v.push_back(Pad("Velvet pad", 49, 128, padHarm, {{0, 1.0}, {1, 0.7}, {-1, 0.5}}, 11 + flavour));
    Envelope(v.back(), {{0, 0}, {8, 50}, {40, 44}}, 2, 500);
    v.push_back(Tone("Round bass", 25, {1, 0.9, 0.5, 0.35, 0.2, 0.1}, {1, 0.3, 0.1, 0.04, 0.02, 0.01}, 24, 0.0, 3));
    Envelope(v.back(), {{0, 64}, {8, 50}, {30, 42}}, 2, 1800);
    v.push_back(Tone("Breath flute", 61, {1, 0.4, 0.2, 0.08}, {1, 0.18, 0.07, 0.02}, 48, 0.35, 5));
    Envelope(v.back(), {{0, 0}, {4, 60}, {12, 50}}, 2, 900);
    // Vibrato that belongs to the instrument, so the lead notes need no effect in their cells. The
    // sweep brings it in gradually.
    v.back().vibratoDepth = 3;
    v.back().vibratoRate = 18;
    v.back().vibratoSweep = 60;
    if (flavour == 0) v.push_back(Fm("Tine piano", 1.0, 1.6, 0.25, 0.8, 1.8));
    else v.push_back(Fm("Glass bell", 3.5, 1.3, 0.12, 0.7, 1.8));
    v.push_back(Pluck("Nylon pluck", flavour == 1 ? 0.994 : 0.997, 1.4, 17 + flavour));
    v.push_back(MakeDrum("Soft kick", Drum::Kick, 21));
    v.push_back(MakeDrum("Brush snare", Drum::Snare, 22));
    v.push_back(MakeDrum("Closed hat", Drum::Hat, 23));
    v.push_back(MakeDrum("Shaker", Drum::Shaker, 24));
    return v;
}

// Each pair is onset and length. The last bar starts on row 2, so a first note need not fall on a
// strong beat; Phrase fits first notes to the chord in any case.
const std::vector<Rhythm> kFlowing = {
    {{0, 4}, {4, 2}, {6, 2}, {8, 6}, {14, 2}},
    {{0, 6}, {6, 2}, {8, 4}, {12, 4}},
    {{0, 2}, {2, 2}, {4, 4}, {8, 4}, {12, 4}},
    {{2, 2}, {4, 4}, {8, 6}, {14, 2}},
};
// Each bar ends in a note of at least eight rows that lasts to the bar's end, the one Phrase lands
// on the chord's root or third.
const std::vector<Rhythm> kCadence = {{{0, 4}, {4, 12}}, {{0, 8}, {8, 8}}, {{0, 2}, {2, 2}, {4, 12}}};
const std::vector<Rhythm> kSparse = {
    {{0, 8}, {8, 8}},
    {{0, 12}, {12, 4}},
    {{4, 4}, {8, 8}},
};
const std::vector<Rhythm> kSparseCadence = {{{0, 16}}, {{0, 4}, {4, 12}}};

SongPlan MorningInk()
{
    SongPlan s;
    s.title = "Morning Ink";
    s.bpm = 96;
    s.scale = {51, kMajor};  // D major
    // The first row is the degrees 0, 4, 5, 3, which in D are the chords D, A, B minor and G.
    s.progressions = {{0, 4, 5, 3}, {5, 3, 0, 4}, {3, 4, 2, 5}, {1, 4, 0, 0}};
    s.sections = {
        {0, true, true, false, 0, 0, 0},  {0, true, true, true, 1, 0, 0, false, true},
        {0, true, true, true, 2, 1, 0},   {1, true, true, true, 2, 1, 1},
        {2, true, true, true, 2, 2, 2},   {3, true, true, true, 2, 2, 3, false, true},
        {0, true, false, true, 0, 2, 0},  {1, true, true, false, 1, 2, 1},
        {0, true, true, true, 2, 1, 0},   {1, true, true, true, 2, 1, 1},
        {2, true, true, true, 2, 1, 4},   {3, true, true, true, 2, 1, 3},
        {0, true, true, false, 0, 0, 0, true},
    };
    // Degrees 3 to 11 of D major are the notes 56 to 70, G-4 to A-5.
    s.melody = {kFlowing, kCadence, 3, 11};
    s.arpStyle = 0;
    s.drumStyle = 0;
    s.bassStyle = 0;
    // The first two sections are an introduction; the repeat enters at the third, where the melody
    // begins.
    s.restart = 2;
    s.seed = 1001;
    return s;
}

SongPlan PaperLanterns()
{
    SongPlan s;
    s.title = "Paper Lanterns";
    s.bpm = 108;
    s.scale = {46, kMinor};  // A minor
    s.progressions = {{0, 5, 2, 6}, {3, 0, 4, 0}, {5, 6, 0, 0}, {5, 3, 6, 4}};
    s.sections = {
        {0, true, true, false, 0, 0, 0},  {0, true, true, true, 1, 0, 0},
        {0, true, true, true, 2, 2, 0},   {1, true, true, true, 2, 2, 1, false, true},
        {0, true, true, true, 2, 2, 0},   {2, true, true, true, 2, 2, 2},
        {3, true, true, true, 2, 1, 3},   {2, true, true, true, 2, 1, 2, false, true},
        {0, true, false, true, 0, 2, 4},  {1, true, true, false, 1, 2, 1},
        {0, true, true, true, 2, 2, 0},   {1, true, true, true, 2, 2, 1},
        {3, true, true, true, 2, 1, 3},   {2, true, true, true, 2, 2, 2},
        {0, true, true, false, 0, 0, 0, true},
    };
    // Higher degrees than in Morning Ink make up for the lower tonic: 5 to 13 here are the notes
    // 54 to 68, F-4 to G-5.
    s.melody = {kFlowing, kCadence, 5, 13};
    s.arpStyle = 1;
    s.drumStyle = 1;
    s.bassStyle = 1;
    s.restart = 1;
    s.seed = 2002;
    return s;
}

SongPlan NightReader()
{
    SongPlan s;
    s.title = "Night Reader";
    s.bpm = 72;
    s.scale = {54, kMajor};  // F# major, soft and dark on this pad
    s.progressions = {{0, 2, 3, 3}, {5, 3, 0, 4}, {3, 4, 5, 5}, {1, 4, 0, 0}};
    s.sections = {
        {0, true, false, false, 0, 0, 0}, {0, true, true, true, 0, 0, 0},
        {0, true, true, true, 1, 2, 0},   {1, true, true, true, 1, 2, 1},
        {2, true, true, true, 2, 1, 2},   {3, true, true, true, 2, 1, 3},
        {0, true, true, false, 0, 2, 0},  {1, true, true, true, 1, 2, 1},
        {0, true, false, false, 0, 0, 0, true},
    };
    // The sparse rhythms hold two notes to a bar, and a cadence may be one note of 16 rows.
    s.melody = {kSparse, kSparseCadence, 2, 10};
    s.arpStyle = 2;
    s.drumStyle = 2;
    s.bassStyle = 2;
    s.restart = 1;
    s.seed = 3003;
    return s;
}

// Three short tunes for a new issue, on the same instruments: a morning walk, a minor waltz of
// sorts, a slow night piece; each a minute or less, looping from its second pattern.
SongPlan FirstPage()
{
    SongPlan s;
    s.title = "First Page";
    s.bpm = 100;
    s.scale = {53, kMajor};  // E major
    s.progressions = {{0, 3, 4, 0}, {5, 3, 4, 4}};
    s.sections = {
        {0, true, true, false, 0, 0, 0},
        {0, true, true, true, 2, 1, 0},
        {1, true, true, true, 2, 1, 1},
        {0, true, true, true, 1, 2, 0},
        {0, true, false, false, 0, 0, 0, true},
    };
    s.melody = {kFlowing, kCadence, 3, 11};
    s.arpStyle = 0;
    s.drumStyle = 0;
    s.bassStyle = 0;
    s.restart = 1;
    s.seed = 4004;
    return s;
}

SongPlan MarginNotes()
{
    SongPlan s;
    s.title = "Margin Notes";
    s.bpm = 112;
    s.scale = {48, kMinor};  // B minor
    s.progressions = {{0, 5, 3, 4}, {0, 6, 5, 4}};
    s.sections = {
        {0, true, true, false, 1, 0, 0},
        {0, true, true, true, 2, 2, 0},
        {1, true, true, true, 2, 1, 1, false, true},
        {0, true, true, true, 2, 2, 0},
        {0, true, true, false, 0, 0, 0, true},
    };
    // The same degree range as Paper Lanterns, the other minor tune, and the same arpeggio, drum
    // and bass styles.
    s.melody = {kFlowing, kCadence, 5, 13};
    s.arpStyle = 1;
    s.drumStyle = 1;
    s.bassStyle = 1;
    s.restart = 1;
    s.seed = 5005;
    return s;
}

SongPlan LastLine()
{
    SongPlan s;
    s.title = "Last Line";
    s.bpm = 76;
    s.scale = {50, kMajor};  // C# major
    s.progressions = {{0, 5, 3, 4}, {3, 4, 0, 0}};
    s.sections = {
        {0, true, false, false, 0, 0, 0},
        {0, true, true, true, 0, 2, 0},
        {1, true, true, true, 2, 2, 1},
        {0, true, false, false, 0, 0, 0, true},
    };
    s.melody = {kSparse, kSparseCadence, 2, 10};
    s.arpStyle = 2;
    s.drumStyle = 2;
    s.bassStyle = 2;
    s.restart = 1;
    s.seed = 6006;
    return s;
}

}  // namespace

std::vector<std::vector<uint8_t>> SampleTunes()
{
    // The flavour passed to Instruments is not part of the plan, so it has to be paired with the
    // right tune here: 0 brings the electric piano, 1 and 2 the bell, and 2 also the darker pad.
    return {xm::Write(Compose(MorningInk(), Instruments(0))), xm::Write(Compose(PaperLanterns(), Instruments(1))),
            xm::Write(Compose(NightReader(), Instruments(2)))};
}

std::vector<std::vector<uint8_t>> StarterTunes()
{
    // Uses the same three flavours in the same order as SampleTunes, with each tune sharing the
    // styles of its counterpart there.
    return {xm::Write(Compose(FirstPage(), Instruments(0))), xm::Write(Compose(MarginNotes(), Instruments(1))),
            xm::Write(Compose(LastLine(), Instruments(2)))};
}

}  // namespace gen
