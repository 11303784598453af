// A minimal writer of FastTracker 2 modules (XM 1.04): patterns, one-sample instruments with
// 16-bit delta-encoded sample data, volume envelopes and loops.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace xm {

constexpr int kKeyOff = 97;

struct Cell {
    uint8_t note = 0;  // 1 = C-0 ... 96, 97 key off
    uint8_t instrument = 0;
    uint8_t volume = 0;  // volume column byte (0x10 + 0..64 sets the volume)
    uint8_t effect = 0;
    uint8_t param = 0;
};

struct Pattern {
    int rows = 64;
    int channels = 8;
    std::vector<Cell> cells;
    Pattern(int r, int ch) : rows(r), channels(ch), cells(static_cast<size_t>(r) * ch) {}
    Cell& At(int row, int ch) { return cells[static_cast<size_t>(row) * channels + ch]; }
};

struct EnvelopePoint {
    uint16_t tick, value;  // value 0..64
};

struct Instrument {
    std::string name;
    std::vector<int16_t> data;
    int loopType = 0;  // 0 none, 1 forward
    uint32_t loopStart = 0, loopLength = 0;  // in samples
    int volume = 64;
    int finetune = 0;
    int relativeNote = 0;
    int panning = 128;
    std::vector<EnvelopePoint> envelope;  // empty: no envelope
    int sustainPoint = -1;
    int fadeout = 0;
    int vibratoDepth = 0, vibratoRate = 0, vibratoSweep = 0;
};

struct Module {
    std::string name;
    int channels = 8;
    int speed = 6, bpm = 125;
    int restart = 0;
    std::vector<uint8_t> order;
    std::vector<Pattern> patterns;
    std::vector<Instrument> instruments;
};

std::vector<uint8_t> Write(const Module& m);

}  // namespace xm
