// A tiny XM module made on the spot for the music tests and the benchmark: two channels,
// one 16-row pattern (about two seconds at speed 6, 125 BPM) and one looping 8-bit sample.
// Variant 0 is a saw-wave arpeggio, variant 1 a square-wave tune of other notes.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

inline std::vector<uint8_t> MakeTestXm(int variant)
{
    std::vector<uint8_t> out;
    auto bytes = [&](const void* p, size_t n) {
        auto* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    };
    auto u8 = [&](unsigned v) { out.push_back(static_cast<uint8_t>(v)); };
    auto u16 = [&](unsigned v) { u8(v & 0xFF); u8(v >> 8); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    auto text = [&](const char* s, size_t n) {
        std::string t(s);
        t.resize(n, ' ');
        bytes(t.data(), n);
    };

    const int rows = 16;
    const int channels = 2;
    text("Extended Module: ", 17);
    text(variant == 0 ? "saw arpeggio" : "square tune", 20);
    u8(0x1A);
    text("mivora tests", 20);
    u16(0x0104);
    u32(276);               // header size from this field on
    u16(1);                 // song length
    u16(0);                 // restart position
    u16(channels);
    u16(1);                 // patterns
    u16(1);                 // instruments
    u16(1);                 // linear frequencies
    u16(6);                 // speed
    u16(125);               // BPM
    for (int i = 0; i < 256; ++i) u8(0);  // order table: pattern 0

    // Notes per row for channel 0 and 1 (0: empty). 49 is C-4.
    const int melody0[rows] = {49, 0, 0, 0, 53, 0, 0, 0, 56, 0, 0, 0, 61, 0, 97, 0};
    const int bass0[rows] = {25, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0, 0, 0, 0, 0, 0};
    const int melody1[rows] = {46, 0, 58, 0, 51, 0, 46, 0, 54, 0, 58, 0, 51, 0, 0, 0};
    const int bass1[rows] = {22, 0, 0, 0, 22, 0, 0, 0, 27, 0, 0, 0, 27, 0, 0, 0};
    const int* melody = variant == 0 ? melody0 : melody1;
    const int* bass = variant == 0 ? bass0 : bass1;
    std::vector<uint8_t> packed;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < channels; ++c) {
            int note = c == 0 ? melody[r] : bass[r];
            if (note == 0) {
                packed.push_back(0x80);
            } else if (note == 97) {  // key off
                packed.push_back(0x81);
                packed.push_back(97);
            } else {
                packed.push_back(0x83);  // note and instrument follow
                packed.push_back(static_cast<uint8_t>(note));
                packed.push_back(1);
            }
        }
    }
    u32(9);                 // pattern header size
    u8(0);                  // packing type
    u16(rows);
    u16(static_cast<unsigned>(packed.size()));
    bytes(packed.data(), packed.size());

    // Instrument with one sample, no envelopes.
    const uint32_t sampleLength = 32;
    u32(263);
    text(variant == 0 ? "saw" : "square", 22);
    u8(0);
    u16(1);
    u32(40);                // sample header size
    for (int i = 0; i < 96 + 48 + 48; ++i) u8(0);  // keymap, envelopes
    for (int i = 0; i < 2 + 3 + 3 + 2 + 4; ++i) u8(0);  // point counts, loops, types, vibrato
    u16(0);                 // fadeout
    for (int i = 0; i < 22; ++i) u8(0);

    u32(sampleLength);
    u32(0);                 // loop start
    u32(sampleLength);      // loop length
    u8(48);                 // volume
    u8(0);                  // finetune
    u8(1);                  // forward loop, 8-bit
    u8(128);                // panning
    u8(0);                  // relative note
    u8(0);
    text(variant == 0 ? "saw" : "square", 22);
    // 8-bit sample data, stored as deltas.
    int previous = 0;
    for (uint32_t i = 0; i < sampleLength; ++i) {
        int value = variant == 0 ? -96 + static_cast<int>(i) * 6 : (i < sampleLength / 2 ? 80 : -80);
        u8(static_cast<unsigned>((value - previous) & 0xFF));
        previous = value;
    }
    return out;
}
