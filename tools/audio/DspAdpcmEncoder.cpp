// tools/audio/DspAdpcmEncoder.cpp: DSP ADPCM encoding and the sound resource layouts.
#include "tools/audio/DspAdpcmEncoder.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/formats/GC_sound.h"

namespace audiotools {

namespace {

// Taken from the decoder's constants so that both sides agree on the frame: one byte for pair and
// scale, then two 4-bit codes to a byte.
constexpr int kFrameSamples = kDspAdpcmFrameSamples;
constexpr int kFrameBytes = kDspAdpcmFrameBytes;

// fixed predictors that suit most material (silence, steady, smooth, and sharper curves); the last
// pair is fitted to the whole signal
const int16_t kFixedCoefs[7][2] = {{0, 0},    {2048, 0},     {4096, -2048}, {1536, 512},
                                   {1920, 0}, {3680, -1664}, {3136, -1856}};

// the order-2 predictor that fits the signal best, in 5.11
void FitPair(const int16_t* pcm, size_t count, int16_t out[2]) {
    // Sums for a least-squares fit of each sample to the two before it, hence the start at 2.
    // Fewer than three samples leave every sum at zero.
    double r00 = 0, r01 = 0, r11 = 0, b0 = 0, b1 = 0;
    for (size_t i = 2; i < count; ++i) {
        double x1 = pcm[i - 1], x2 = pcm[i - 2], x = pcm[i];
        r00 += x1 * x1;
        r01 += x1 * x2;
        r11 += x2 * x2;
        b0 += x * x1;
        b1 += x * x2;
    }
    double det = r00 * r11 - r01 * r01;
    double c1 = 0, c2 = 0;
    // Silence or a constant signal makes the two equations dependent, and dividing by that
    // determinant would give nonsense. The pair then stays {0, 0} and the fixed ones do the work.
    // The limit scales with the signal's energy, so loudness does not decide it.
    if (std::fabs(det) > 1e-9 * (r00 * r11 + 1)) {
        c1 = (b0 * r11 - b1 * r01) / det;
        c2 = (b1 * r00 - b0 * r01) / det;
    }
    auto q = [](double c) {
        // In 5.11, 2048 stands for 1.0, so 1.9 becomes 3891. The clamp keeps an extreme fit within
        // 16 bits, just under 16.0.
        double v = std::lround(c * 2048.0);
        return int16_t(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
    };
    out[0] = q(c1);
    out[1] = q(c2);
}

// Encodes one frame with a pair and scale, decoding each code exactly as the decoder will; returns the
// squared error and fills codes and outputs. It gives up, returning at least bound, once the error
// reaches a bound that is already beaten.
double TryFrame(AdpcmPrediction prediction, const int16_t* x, int n, const int16_t* c, int scale, int32_t h1,
                int32_t h2, int32_t codes[kFrameSamples], int32_t outs[kFrameSamples], double bound) {
    double err = 0;
    for (int i = 0; i < kFrameSamples; ++i) {
        // Past the end of a short last frame the target is zero. Those codes are still produced,
        // to fill the frame, but their error is not counted.
        int32_t target = i < n ? x[i] : 0;
        // Needs 64 bits: two products of 16-bit values can add up to 2^31, one more than an
        // int32_t holds.
        int64_t pred = int64_t(c[0]) * h1 + int64_t(c[1]) * h2;
        // The code counts steps of 2^scale above the prediction. For a target of 1000, a predicted
        // 900 and scale 4, it is 100 / 16 = 6.25, so code 6.
        double want = (double(target) * 2048.0 - double(pred)) / double(int64_t(2048) << scale);
        int32_t code = int32_t(std::lround(want));
        code = code > 7 ? 7 : (code < -8 ? -8 : code);
        // Runs the decoder's own step, so rounding and limits are the same here as in playback and
        // the history cannot drift from it.
        int32_t v = DspAdpcmSample(prediction, code, scale, c[0], c[1], h1, h2);
        codes[i] = code;
        outs[i] = v;
        if (i < n) {
            double d = double(v) - target;
            err += d * d;
            // A negative bound means nothing has been tried yet. An early return leaves codes and
            // outs partly filled, which is harmless because the caller ignores a result that is
            // not below its best.
            if (bound >= 0 && err >= bound) {
                return err;
            }
        }
        // h2 has to take the old h1 before h1 is overwritten.
        h2 = h1;
        h1 = v;
    }
    return err;
}

// one header for an encoded channel
GC_sound_tag Header(const DspAdpcm& a, uint32_t flags, uint32_t rate, uint32_t sampleBytes) {
    // The memset also zeroes what is not set below, including the starting history, which the
    // encoder assumes to be zero. sampleBytes may include padding, while playableBytes is the size
    // of the encoded data.
    GC_sound_tag h;
    std::memset(&h, 0, sizeof h);
    h.flags = flags;
    h.sampleRate = rate;
    h.sampleBytes = sampleBytes;
    h.playableBytes = uint32_t(a.bytes.size());
    h.format = 0;
    for (int i = 0; i < 16; ++i) {
        h.coefs[i] = a.coefs[i];
    }
    // Repeats the first frame's pair and scale byte in the header, or 0 if there are no frames.
    h.predScale = a.bytes.empty() ? 0 : a.bytes[0];
    return h;
}

void Append(std::vector<uint8_t>& out, const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
}

// Rounds up to a multiple of 32: 33 gives 64, while 32 and 0 stay as they are.
size_t Pad32(size_t n) {
    return (n + 31) / 32 * 32;
}

}  // namespace

DspAdpcm EncodeDspAdpcm(const int16_t* pcm, size_t count, AdpcmPrediction prediction) {
    DspAdpcm a;
    int16_t pairs[8][2];
    // Fills rows 0 to 6, and FitPair writes row 7. Their order in a.coefs is what the pair number
    // in each frame refers to, so it must not change afterwards.
    std::memcpy(pairs, kFixedCoefs, sizeof kFixedCoefs);
    FitPair(pcm, count, pairs[7]);
    std::memcpy(a.coefs, pairs, sizeof pairs);
    a.samples = uint32_t(count);
    size_t frames = (count + kFrameSamples - 1) / kFrameSamples;
    a.bytes.assign(frames * kFrameBytes, 0);
    a.decoded.reserve(frames * kFrameSamples);
    int32_t h1 = 0, h2 = 0;
    for (size_t f = 0; f < frames; ++f) {
        const int16_t* x = pcm + f * kFrameSamples;
        // A last frame may be short: with 960 samples, frame 68 has 8 of its 14.
        int n = int(count - f * kFrameSamples < kFrameSamples ? count - f * kFrameSamples : kFrameSamples);
        double best = -1;
        int bestPair = 0, bestScale = 0;
        int32_t bestCodes[kFrameSamples] = {}, bestOuts[kFrameSamples] = {};
        // Tries the 8 pairs with 13 scales each, 104 in total, passing the best error so far to
        // cut losing tries short. On a tie the earlier one stays.
        for (int p = 0; p < 8; ++p) {
            for (int s = 0; s <= 12; ++s) {
                int32_t codes[kFrameSamples], outs[kFrameSamples];
                double e = TryFrame(prediction, x, n, pairs[p], s, h1, h2, codes, outs, best);
                if (best < 0 || e < best) {
                    best = e;
                    bestPair = p;
                    bestScale = s;
                    std::memcpy(bestCodes, codes, sizeof codes);
                    std::memcpy(bestOuts, outs, sizeof outs);
                }
            }
        }
        uint8_t* out = a.bytes.data() + f * kFrameBytes;
        // Pair in the high four bits and scale in the low four: pair 7 with scale 3 is 0x73.
        out[0] = uint8_t(bestPair << 4 | bestScale);
        for (int i = 0; i < kFrameSamples; ++i) {
            // Keeps the low four bits of the two's complement code, so -3 becomes 0xD. The earlier
            // sample goes into the high half of the byte, and the OR relies on the bytes having
            // been zeroed.
            uint8_t code = uint8_t(bestCodes[i] & 0xF);
            out[1 + i / 2] |= (i & 1) ? code : uint8_t(code << 4);
            a.decoded.push_back(int16_t(bestOuts[i]));
        }
        // The next frame predicts from what was decoded, not from the input, because that is all
        // the decoder will have.
        h1 = bestOuts[kFrameSamples - 1];
        h2 = bestOuts[kFrameSamples - 2];
    }
    // Drops the filler of the last frame, so decoded lines up with the input sample for sample.
    a.decoded.resize(count);
    return a;
}

// a mono sound and a mono stream are laid out alike: one header for both sides, then the samples
static std::vector<uint8_t> MonoResource(const DspAdpcm& samples, uint32_t sampleRate) {
    std::vector<uint8_t> out;
    // One header serves both sides, so it carries both flags. Its size excludes the padding added
    // below.
    GC_sound_tag h = Header(samples, kSoundLeft | kSoundRight, sampleRate, uint32_t(samples.bytes.size()));
    Append(out, &h, sizeof h);
    Append(out, samples.bytes.data(), samples.bytes.size());
    out.resize(Pad32(out.size()), 0);
    return out;
}

std::vector<uint8_t> BuildSoundResource(const std::vector<int16_t>& left, const std::vector<int16_t>* right,
                                        uint32_t sampleRate) {
    std::vector<uint8_t> out;
    DspAdpcm l = EncodeDspAdpcm(left.data(), left.size());
    if (!right) {
        return MonoResource(l, sampleRate);
    }
    DspAdpcm r = EncodeDspAdpcm(right->data(), right->size());
    // the left samples are padded so that the second header starts 32-byte aligned
    uint32_t leftBytes = uint32_t(Pad32(sizeof(GC_sound_tag) + l.bytes.size()) - sizeof(GC_sound_tag));
    // With a 128-byte header and 552 bytes of samples, 680 rounds up to 704, so leftBytes is 576
    // while playableBytes stays 552.
    GC_sound_tag hl = Header(l, kSoundHasSecondHeader | kSoundLeft, sampleRate, leftBytes);
    GC_sound_tag hr = Header(r, kSoundRight, sampleRate, uint32_t(r.bytes.size()));
    Append(out, &hl, sizeof hl);
    Append(out, l.bytes.data(), l.bytes.size());
    // Fills the space between the left samples and the second header, which must start exactly
    // leftBytes after the first.
    out.resize(sizeof(GC_sound_tag) + leftBytes, 0);
    Append(out, &hr, sizeof hr);
    Append(out, r.bytes.data(), r.bytes.size());
    out.resize(Pad32(out.size()), 0);
    return out;
}

std::vector<uint8_t> BuildStreamResource(const std::vector<int16_t>& left, const std::vector<int16_t>* right,
                                         uint32_t sampleRate) {
    std::vector<uint8_t> out;
    DspAdpcm l = EncodeDspAdpcm(left.data(), left.size());
    if (!right) {
        return MonoResource(l, sampleRate);
    }
    DspAdpcm r = EncodeDspAdpcm(right->data(), right->size());
    // both channels run the same length, so the blocks pair up
    size_t bytes = l.bytes.size() > r.bytes.size() ? l.bytes.size() : r.bytes.size();
    // Must come before the headers are built, so both record the same length. A frame of zero
    // bytes selects pair 0 with zero codes, so the shorter channel ends in silence.
    l.bytes.resize(bytes, 0);
    r.bytes.resize(bytes, 0);
    GC_sound_tag hl = Header(l, kSoundHasSecondHeader | kSoundLeft, sampleRate, uint32_t(bytes));
    GC_sound_tag hr = Header(r, kSoundRight, sampleRate, uint32_t(bytes));
    Append(out, &hl, sizeof hl);
    Append(out, &hr, sizeof hr);
    for (size_t at = 0; at < bytes; at += kStreamBlockBytes) {
        // The final pair of blocks is shorter but equal on both sides: 146304 bytes make four
        // blocks of 32768 and one of 15232.
        size_t n = bytes - at < kStreamBlockBytes ? bytes - at : kStreamBlockBytes;
        Append(out, l.bytes.data() + at, n);
        Append(out, r.bytes.data() + at, n);
    }
    out.resize(Pad32(out.size()), 0);
    return out;
}

std::vector<int16_t> Tone(double hz, double seconds, uint32_t rate, double amplitude) {
    // A fraction of a sample is cut off. amplitude is a share of full scale, with 1.0 reaching
    // 32767.
    std::vector<int16_t> out(size_t(seconds * rate));
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = int16_t(std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * hz * double(i) / rate)));
    }
    return out;
}

bool ReadWav(const std::string& path, std::vector<int16_t>* left, std::vector<int16_t>* right, uint32_t* rate,
             std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        *error = "cannot open " + path;
        return false;
    }
    std::vector<uint8_t> b;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        b.insert(b.end(), buf, buf + n);
    }
    std::fclose(f);
    // Reads a little-endian value of up to four bytes. It does no range check, so callers test the
    // size first.
    auto le = [&](size_t at, int bytes) {
        uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) {
            v = v << 8 | b[at + i];
        }
        return v;
    };
    // The length test comes first so that both comparisons stay inside the data.
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4)) {
        *error = path + " is not a WAV file";
        return false;
    }
    int channels = 0, bits = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t size = le(at + 4, 4);
        // Subtracting keeps the test from overflowing on a huge size. The loop condition already
        // ensures that at + 8 does not exceed the file.
        if (size > b.size() - at - 8) {
            *error = path + ": a chunk runs past the end";
            return false;
        }
        if (!std::memcmp(b.data() + at, "fmt ", 4) && size >= 16) {
            if (le(at + 8, 2) != 1) {
                *error = path + ": only PCM is read";
                return false;
            }
            channels = int(le(at + 10, 2));
            *rate = le(at + 12, 4);
            bits = int(le(at + 22, 2));
        } else if (!std::memcmp(b.data() + at, "data", 4)) {
            // Also refuses a file whose data chunk comes before its format chunk, since bits is
            // still 0 then.
            if (bits != 16 || channels < 1 || channels > 2) {
                *error = path + ": only 16-bit mono or stereo is read";
                return false;
            }
            size_t frames = size / (2 * size_t(channels));
            left->resize(frames);
            // With a null right, a stereo file yields its left channel only. For a mono file,
            // right is emptied.
            if (right) {
                right->resize(channels == 2 ? frames : 0);
            }
            for (size_t i = 0; i < frames; ++i) {
                (*left)[i] = int16_t(le(at + 8 + i * 2 * channels, 2));
                if (right && channels == 2) {
                    (*right)[i] = int16_t(le(at + 8 + i * 4 + 2, 2));
                }
            }
            return true;
        }
        // Chunks start on even offsets, so an odd size is followed by a pad byte: a size of 5
        // moves on by 14.
        at += 8 + size + (size & 1);
    }
    *error = path + ": no sound data";
    return false;
}

}  // namespace audiotools
