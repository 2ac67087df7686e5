/*
 * Builds sounds as float waves at SampleRate and writes and reads them as 16-bit PCM WAV files.
 * Add mixes one Voice into a wave: each sample runs the pitch slide and vibrato, steps a wrapping
 * phase, picks the oscillator, smooths it through a one-pole low-pass and scales it by the
 * envelope. Crush, Room, Finish and FadeOut then reshape the mixed wave in place. Loudness
 * measures the loudest 200 ms window, and SetLoudness scales the wave towards a target level
 * without passing a peak ceiling.
 */
#include "sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace glimmet::tools {
namespace {

constexpr float TwoPi = 6.2831853f;

// Low byte first; a negative value keeps its two's-complement low 16 bits, so -1 is written as FF
// FF.
void Put16(std::string& out, int v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Little-endian: bytes are shifted in from the highest down; the caller keeps at + 3 inside s.
uint32_t Get32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<size_t>(i)]);
    return v;
}

// Linear attack from 0 to 1, then a linear decay to sustain, then held; after length, a linear
// release scales whatever level is reached. With attack 0.005, decay 0.1 and sustain 0.6, t =
// 0.055 gives 1 - 0.4 * 0.05 / 0.1 = 0.8.
float Envelope(const Voice& v, float t) {
    if (t < 0) return 0;
    float level;
    if (t < v.attack)
        level = t / v.attack;
    else if (t < v.attack + v.decay)
        level = 1 - (1 - v.sustain) * (t - v.attack) / v.decay;
    else
        level = v.sustain;
    if (t > v.length) level *= std::max(0.0f, 1 - (t - v.length) / v.release);
    return level;
}

} // namespace

bool WriteWav(const std::string& path, const Wave& w) {
    return WriteWav(path, w, 1, SampleRate);
}

bool WriteWav(const std::string& path, const std::vector<float>& samples, int channels, int rate) {
    std::string data;
    // Full scale maps to ±32767, so 1.0 and -1.0 give symmetric samples.
    for (float s : samples) Put16(data, static_cast<int>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)));
    std::string out = "RIFF";
    // The RIFF size counts the bytes after this field: 36 more header bytes plus the data.
    Put32(out, static_cast<uint32_t>(36 + data.size()));
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, channels);
    Put32(out, static_cast<uint32_t>(rate));
    // Bytes per second: mono at 22050 gives 44100.
    Put32(out, static_cast<uint32_t>(rate * channels * 2));
    Put16(out, channels * 2);
    Put16(out, 16);
    out += "data";
    Put32(out, static_cast<uint32_t>(data.size()));
    out += data;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

bool ReadWav(const std::string& path, Wave& w, int& rate) {
    w.clear();
    rate = 0;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::string s;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
    std::fclose(f);
    // Only the fixed 44-byte layout is accepted, with "fmt " at byte 12 and "data" at 36; a file
    // with any other chunk is rejected.
    if (s.size() < 44 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 8, "WAVEfmt ") != 0) return false;
    int format = static_cast<unsigned char>(s[20]) | (static_cast<unsigned char>(s[21]) << 8);
    int channels = static_cast<unsigned char>(s[22]) | (static_cast<unsigned char>(s[23]) << 8);
    int bits = static_cast<unsigned char>(s[34]) | (static_cast<unsigned char>(s[35]) << 8);
    if (format != 1 || channels != 1 || bits != 16 || s.compare(36, 4, "data") != 0) return false;
    size_t size = Get32(s, 40);
    if (44 + size > s.size()) return false;
    rate = static_cast<int>(Get32(s, 24));
    // Stops before an odd trailing byte.
    for (size_t i = 44; i + 1 < 44 + size; i += 2) {
        int v = static_cast<unsigned char>(s[i]) | (static_cast<unsigned char>(s[i + 1]) << 8);
        // Back to signed, so 65535 becomes -1; dividing by 32768 makes a written 32767 read back
        // just under 1.
        if (v >= 32768) v -= 65536;
        w.push_back(static_cast<float>(v) / 32768.0f);
    }
    return true;
}

Wave Silence(float seconds) {
    return Wave(static_cast<size_t>(seconds * SampleRate), 0.0f);
}

void Add(Wave& w, const Voice& v, uint32_t seed) {
    size_t begin = static_cast<size_t>(v.start * SampleRate);
    size_t count = static_cast<size_t>((v.length + v.release) * SampleRate);
    // Only grows the wave; later voices mix into the samples already there.
    if (w.size() < begin + count) w.resize(begin + count, 0.0f);
    // Only the fraction of v.phase is kept, so 1.25 starts at 0.25.
    float phase = v.phase - std::floor(v.phase), lp = 0, held = 0;
    // The same seed always gives the same noise, so equal voices give equal bytes.
    uint32_t rng = seed * 2654435761u + 1;
    // One-pole smoothing factor; with no cut-off alpha is 1 and lp follows s exactly.
    float alpha = v.lowpass > 0 ? 1 - std::exp(-TwoPi * v.lowpass / SampleRate) : 1;
    for (size_t i = 0; i < count; ++i) {
        float t = static_cast<float>(i) / SampleRate;
        float k = v.slide > 0 ? std::min(1.0f, t / v.slide) : 1.0f;
        // Exponential glide: halfway through a slide from 220 to 880 Hz, k = 0.5 gives 440 Hz.
        float f = v.f0 * std::pow(v.f1 / v.f0, k);
        if (v.vibrato > 0) f *= 1 + v.vibrato * std::sin(TwoPi * v.vibratoHz * t);
        float before = phase;
        phase += f / SampleRate;
        phase -= std::floor(phase);
        float s = 0;
        switch (v.osc) {
        case Osc::Square:
            // A pulse whose two levels balance over a period, so narrow pulses carry no DC offset.
            s = phase < v.duty ? 2 * (1 - v.duty) : -2 * v.duty;
            break;
        case Osc::Saw:
            s = 2 * phase - 1;
            break;
        case Osc::Triangle:
            s = phase < 0.5f ? 4 * phase - 1 : 3 - 4 * phase;
            break;
        case Osc::Sine:
            s = std::sin(TwoPi * phase);
            break;
        case Osc::Noise:
            // A new random value each period gives pitched noise; f sets its colour.
            if (phase < before) {
                rng = rng * 1664525u + 1013904223u;
                // The top 24 bits span 0..16777215; dividing by 2^23 and subtracting 1 gives
                // -1..1.
                held = static_cast<float>(rng >> 8) / 8388608.0f - 1.0f;
            }
            s = held;
            break;
        }
        lp += alpha * (s - lp);
        w[begin + i] += lp * v.volume * Envelope(v, t);
    }
}

void Crush(Wave& w, int levels) {
    // With 4 levels, 0.3 rounds to 1/4 = 0.25.
    for (float& s : w) s = std::round(s * static_cast<float>(levels)) / static_cast<float>(levels);
}

void Room(Wave& w, float seconds, float level) {
    // Echoes are taken from this copy, so no echo is fed back into another.
    const Wave dry = w;
    w.resize(dry.size() + static_cast<size_t>(seconds * SampleRate), 0.0f);
    const float spread[12] = {0.09f, 0.15f, 0.22f, 0.3f,  0.37f, 0.45f,
                              0.52f, 0.61f, 0.69f, 0.77f, 0.86f, 0.95f};
    for (float at : spread) {
        auto delay = static_cast<size_t>(at * seconds * SampleRate);
        // Later echoes are quieter: at 0.09 the gain is about 0.70 of level, at 0.95 about 0.02.
        float gain = level * std::exp(-4 * at);
        float lp = 0;
        for (size_t i = 0; i < dry.size(); ++i) {
            lp += 0.3f * (dry[i] - lp); // each echo duller than the hit
            w[i + delay] += gain * lp;
        }
    }
}

void Finish(Wave& w, float peak) {
    // A one-pole DC blocker at about 20 Hz, well below any pitch here, then what mean is left.
    const float keep = std::exp(-TwoPi * 20.0f / SampleRate);
    float inPrev = 0, outPrev = 0;
    for (float& s : w) {
        float in = s;
        s = in - inPrev + keep * outPrev;
        inPrev = in;
        outPrev = s;
    }
    if (!w.empty()) {
        double sum = 0;
        for (float s : w) sum += s;
        auto mean = static_cast<float>(sum / static_cast<double>(w.size()));
        for (float& s : w) s -= mean;
    }
    float top = 0;
    for (float s : w) top = std::max(top, std::fabs(s));
    if (top > 0)
        for (float& s : w) s *= peak / top;
    // At most half the wave, so the fade-in and fade-out never overlap; at 22050 it is 110
    // samples.
    size_t fade = std::min(w.size() / 2, static_cast<size_t>(SampleRate / 200)); // 5 ms
    for (size_t i = 0; i < fade; ++i) {
        float g = static_cast<float>(i) / static_cast<float>(fade);
        w[i] *= g;
        w[w.size() - 1 - i] *= g;
    }
}

void FadeOut(Wave& w, float seconds) {
    size_t n = std::min(w.size(), static_cast<size_t>(seconds * SampleRate));
    for (size_t i = 0; i < n; ++i) {
        // At i = n/2 the gain is 0.5 cubed, 0.125.
        float g = static_cast<float>(i) / static_cast<float>(n); // 0 at the last sample
        w[w.size() - 1 - i] *= g * g * g;
    }
}

float Loudness(const Wave& w, float volume) {
    // 4410-sample windows stepped by 220 samples.
    const size_t window = SampleRate / 5, step = SampleRate / 100;
    // Running sums of squares, so each window costs two lookups.
    std::vector<double> energy(w.size() + 1, 0.0);
    for (size_t i = 0; i < w.size(); ++i) energy[i + 1] = energy[i] + static_cast<double>(w[i]) * w[i];
    double loudest = 0;
    for (size_t at = 0;; at += step) {
        size_t end = std::min(w.size(), at + window);
        loudest = std::max(loudest, energy[end] - energy[std::min(at, end)]);
        if (end == w.size()) break;
    }
    double rms = std::sqrt(loudest / static_cast<double>(window)) * volume;
    // Silence gets -200 dB instead of the logarithm of zero.
    return rms > 0 ? static_cast<float>(20 * std::log10(rms)) : -200.0f;
}

bool SetLoudness(Wave& w, float db, float volume, float ceiling) {
    float now = Loudness(w, volume), top = 0;
    for (float s : w) top = std::max(top, std::fabs(s));
    if (top <= 0) return false;
    // When the gain needed for db would push the peak past ceiling, the smaller gain is applied
    // and false is returned.
    float gain = std::pow(10.0f, (db - now) / 20), most = ceiling / top;
    for (float& s : w) s *= std::min(gain, most);
    return gain <= most;
}

} // namespace glimmet::tools
