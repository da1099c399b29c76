// tools/audio/SampleSounds.cpp: the sample disc's sounds, made from tones, glides and filtered noise.
#include "tools/audio/SampleSounds.h"

#include <cmath>
#include <cstddef>

#include "tools/audio/DspAdpcmEncoder.h"

namespace audiotools {

namespace {

constexpr uint32_t kEffectRate = 32000;
constexpr uint32_t kDogRate = 22050;  // barks play at a pitch ratio below 1, as recorded dogs would
constexpr uint32_t kMusicRate = 32000;
constexpr uint32_t kShortMusicRate = 16000;
constexpr uint32_t kVoiceRate = 16000;
constexpr size_t kStreamSampleUnit = 56;  // 4 ADPCM frames: 32 bytes, so stream blocks stay aligned
constexpr double kTwoPi = 6.283185307179586;

// a mono or stereo mix in floating point, -1..1
struct Mix {
    uint32_t rate;
    std::vector<double> left, right;  // right empty: mono

    Mix(double seconds, uint32_t sampleRate, bool stereo = false)
        : rate(sampleRate), left(size_t(seconds * sampleRate), 0.0) {
        if (stereo) {
            right.assign(left.size(), 0.0);
        }
    }
    // adds v at sample i; pan 0 is left, 1 right (a mono mix takes it whole)
    void Add(size_t i, double v, double pan) {
        if (i >= left.size()) {
            return;
        }
        if (right.empty()) {
            left[i] += v;
            return;
        }
        left[i] += v * (1.0 - pan);
        right[i] += v * pan;
    }
};

// the same noise on every build
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    double Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return double(state_ >> 8) / double(1u << 23) - 1.0;
    }

private:
    uint32_t state_;
};

// attack, then an exponential decay (0: held), and a short release into the end so nothing clicks
double Envelope(double t, double length, double attack, double decay, double release) {
    if (t < 0 || t >= length) {
        return 0;
    }
    double e = attack > 0 && t < attack ? t / attack : 1.0;
    if (decay > 0 && t > attack) {
        e *= std::exp(-(t - attack) / decay);
    }
    double left = length - t;
    if (left < release) {
        e *= left / release;
    }
    return e;
}

struct Note {
    double start = 0, length = 0.1;
    double hz = 440, endHz = 0;  // endHz 0: a steady pitch; else an exponential glide to it
    double amp = 0.5;
    double attack = 0.003, decay = 0, release = 0.004;
    double h2 = 0, h3 = 0;  // second and third harmonics, relative to the fundamental
    double vibratoHz = 0, vibratoDepth = 0;
    double pan = 0.5;
};

void AddNote(Mix& m, const Note& n) {
    size_t first = size_t(n.start * m.rate);
    size_t count = size_t(n.length * m.rate);
    double end = n.endHz > 0 ? n.endHz : n.hz;
    double phase = 0;
    double norm = 1.0 / (1.0 + n.h2 + n.h3);
    for (size_t i = 0; i < count; ++i) {
        double t = double(i) / m.rate;
        double hz = n.hz * std::pow(end / n.hz, t / n.length);
        if (n.vibratoDepth > 0) {
            hz *= 1.0 + n.vibratoDepth * std::sin(kTwoPi * n.vibratoHz * t);
        }
        phase += kTwoPi * hz / m.rate;
        double v = std::sin(phase) + n.h2 * std::sin(2 * phase) + n.h3 * std::sin(3 * phase);
        m.Add(first + i, n.amp * norm * v * Envelope(t, n.length, n.attack, n.decay, n.release), n.pan);
    }
}

struct Burst {
    double start = 0, length = 0.1;
    double lowHz = 200, highHz = 4000;  // the band the noise keeps
    double amp = 0.3;
    double attack = 0.002, decay = 0.05, release = 0.004;
    uint32_t seed = 1;
    double pan = 0.5;
};

// noise through two one-pole filters: the band between them
void AddBurst(Mix& m, const Burst& b) {
    Noise noise(b.seed);
    double aHigh = 1.0 - std::exp(-kTwoPi * b.highHz / m.rate);
    double aLow = 1.0 - std::exp(-kTwoPi * b.lowHz / m.rate);
    double high = 0, low = 0;
    size_t first = size_t(b.start * m.rate);
    size_t count = size_t(b.length * m.rate);
    for (size_t i = 0; i < count; ++i) {
        double t = double(i) / m.rate;
        high += aHigh * (noise.Next() - high);
        low += aLow * (high - low);
        m.Add(first + i, 2.0 * b.amp * (high - low) * Envelope(t, b.length, b.attack, b.decay, b.release),
              b.pan);
    }
}

std::vector<int16_t> Pcm(const std::vector<double>& v, size_t unit) {
    std::vector<int16_t> out((v.size() + unit - 1) / unit * unit, 0);
    for (size_t i = 0; i < v.size(); ++i) {
        double s = std::lround(v[i] * 32767.0);
        out[i] = int16_t(s > 32767 ? 32767 : (s < -32768 ? -32768 : s));
    }
    return out;
}

SampleResource Sound(const Mix& m) {
    SampleResource r;
    r.type = kSampleTypeSound;
    std::vector<int16_t> left = Pcm(m.left, 1);
    if (m.right.empty()) {
        r.bytes = BuildSoundResource(left, nullptr, m.rate);
    } else {
        std::vector<int16_t> right = Pcm(m.right, 1);
        r.bytes = BuildSoundResource(left, &right, m.rate);
    }
    return r;
}

// a streamed sound whose channel data is a whole number of 32-byte units, so the stereo blocks and
// every read stay aligned and the resource needs no padding
SampleResource Stream(const Mix& m) {
    SampleResource r;
    r.type = kSampleTypeStream;
    std::vector<int16_t> left = Pcm(m.left, kStreamSampleUnit);
    if (m.right.empty()) {
        r.bytes = BuildStreamResource(left, nullptr, m.rate);
        r.streamHeaders = 128;
    } else {
        std::vector<int16_t> right = Pcm(m.right, kStreamSampleUnit);
        r.bytes = BuildStreamResource(left, &right, m.rate);
        r.streamHeaders = 256;
        r.flags = 0x40;
    }
    return r;
}

// ---- dogs

// a dog's voice: body types and dogs differ in pitch
double DogPitch(int dog) {
    static const double kPitch[] = {470, 560, 400, 640, 360};
    return kPitch[unsigned(dog) % 5];
}

// a bark: a noisy burst under a falling, growling pitch, about 0.3 s
void AddBark(Mix& m, double at, int dog, double amp) {
    double pitch = DogPitch(dog);
    Note n;
    n.start = at;
    n.length = 0.26;
    n.hz = pitch * 1.5;
    n.endHz = pitch * 0.7;
    n.amp = 0.55 * amp;
    n.attack = 0.008;
    n.decay = 0.08;
    n.h2 = 0.6;
    n.h3 = 0.35;
    AddNote(m, n);
    Burst b;
    b.start = at;
    b.length = 0.22;
    b.lowHz = 300;
    b.highHz = 3200;
    b.amp = 0.45 * amp;
    b.attack = 0.003;
    b.decay = 0.05;
    b.seed = uint32_t(dog + 7);
    AddBurst(m, b);
}

void AddHowl(Mix& m, double at, int dog, double amp) {
    Note n;
    n.start = at;
    n.length = 1.6;
    n.hz = DogPitch(dog) * 0.8;
    n.endHz = DogPitch(dog) * 1.25;
    n.amp = 0.5 * amp;
    n.attack = 0.25;
    n.release = 0.45;
    n.h2 = 0.3;
    n.h3 = 0.1;
    n.vibratoHz = 5.5;
    n.vibratoDepth = 0.02;
    AddNote(m, n);
}

SampleResource Bark(int dog) {
    Mix m(0.3, kDogRate);
    AddBark(m, 0, dog, 1.0);
    return Sound(m);
}

SampleResource TripleBark(int dog) {
    Mix m(0.95, kDogRate);
    for (int i = 0; i < 3; ++i) {
        AddBark(m, 0.32 * i, dog, 1.0 - 0.1 * i);
    }
    return Sound(m);
}

SampleResource Howl(int dog) {
    Mix m(1.6, kDogRate);
    AddHowl(m, 0, dog, 1.0);
    return Sound(m);
}

// ---- voices: syllables of a buzzing voice shaped by two formants

struct Vowel {
    double f1, f2;
};
const Vowel kVowels[] = {{800, 1200}, {500, 1900}, {300, 2300}, {500, 900}, {350, 800}};

double Formant(double hz, double centre, double width) {
    double d = (hz - centre) / width;
    return std::exp(-d * d);
}

// syllables spoken at pitch f0 (a rising last one asks a question); seed picks the vowels
void AddSpeech(Mix& m, double at, uint32_t seed, int syllables, double f0, bool question) {
    Noise pick(seed);
    const double kSyllable = 0.12, kGap = 0.04;
    for (int s = 0; s < syllables; ++s) {
        const Vowel& v = kVowels[uint32_t((pick.Next() + 1.0) * 2.5) % 5];
        double start = at + s * (kSyllable + kGap);
        double from = f0 * (1.05 - 0.04 * s), to = f0 * (1.0 - 0.04 * s);
        if (question && s == syllables - 1) {
            from = f0;
            to = f0 * 1.45;
        }
        size_t first = size_t(start * m.rate);
        size_t count = size_t(kSyllable * m.rate);
        double phase = 0;
        for (size_t i = 0; i < count; ++i) {
            double t = double(i) / m.rate;
            double hz = from * std::pow(to / from, t / kSyllable);
            phase += kTwoPi * hz / m.rate;
            double sum = 0;
            for (int k = 1; k * hz < 3800 && k * hz < m.rate / 2.0; ++k) {
                double a = (Formant(k * hz, v.f1, 180) + 0.5 * Formant(k * hz, v.f2, 300) + 0.05) / k;
                sum += a * std::sin(k * phase);
            }
            m.Add(first + i, 0.5 * sum * Envelope(t, kSyllable, 0.015, 0, 0.03), 0.5);
        }
    }
}

double SpeechSeconds(int syllables) {
    return syllables * 0.16;
}

SampleResource Voice(uint32_t seed, int syllables, double f0) {
    Mix m(SpeechSeconds(syllables), kVoiceRate);
    AddSpeech(m, 0, seed, syllables, f0, false);
    return Stream(m);
}

// ---- music: a bar per chord, an arpeggio over a bass and a soft held chord

struct Song {
    int root;        // the key's tonic, as a note number (60 middle C)
    int degrees[4];  // the chords, as degrees of the major scale (0 the tonic)
    int bars;        // at 120 beats a minute: 2 s a bar
    uint32_t rate;
};

double NoteHz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

int ScaleNote(int root, int degree) {
    static const int kMajor[] = {0, 2, 4, 5, 7, 9, 11};
    return root + kMajor[degree % 7] + 12 * (degree / 7);
}

SampleResource Music(const Song& song) {
    const double kBar = 2.0, kEighth = 0.25;
    Mix m(kBar * song.bars, song.rate, true);
    static const int kArpeggio[8] = {0, 1, 2, 3, 2, 1, 0, 1};  // chord tones; 3 the octave
    for (int bar = 0; bar < song.bars; ++bar) {
        int degree = song.degrees[bar % 4];
        int chord[4] = {ScaleNote(song.root, degree), ScaleNote(song.root, degree + 2),
                        ScaleNote(song.root, degree + 4), ScaleNote(song.root, degree) + 12};
        double at = bar * kBar;
        for (int i = 0; i < 8; ++i) {
            Note n;
            n.start = at + i * kEighth;
            n.length = 0.32;
            n.hz = NoteHz(chord[kArpeggio[i]]);
            n.amp = 0.2;
            n.decay = 0.22;
            n.h2 = 0.25;
            n.pan = i % 2 ? 0.72 : 0.28;
            AddNote(m, n);
        }
        for (int beat = 0; beat < 4; beat += 2) {
            Note bass;
            bass.start = at + beat * 0.5;
            bass.length = 0.95;
            bass.hz = NoteHz(chord[0] - 24);
            bass.amp = 0.3;
            bass.attack = 0.01;
            bass.decay = 0.45;
            bass.release = 0.05;
            bass.h2 = 0.4;
            AddNote(m, bass);
        }
        for (int k = 0; k < 3; ++k) {
            Note pad;
            pad.start = at;
            pad.length = kBar;
            pad.hz = NoteHz(chord[k] - 12);
            pad.amp = 0.05;
            pad.attack = 0.25;
            pad.release = 0.3;
            pad.vibratoHz = 4.0 + k;
            pad.vibratoDepth = 0.002;
            pad.pan = 0.3 + 0.2 * k;
            AddNote(m, pad);
        }
    }
    return Stream(m);
}

// ---- effects

SampleResource Glide(double seconds, double from, double to, double amp, double decay, double h2 = 0.2) {
    Mix m(seconds, kEffectRate);
    Note n;
    n.length = seconds;
    n.hz = from;
    n.endHz = to;
    n.amp = amp;
    n.decay = decay;
    n.h2 = h2;
    AddNote(m, n);
    return Sound(m);
}

// notes of one length and decay, each start apart
SampleResource Notes(std::vector<double> hz, double apart, double length, double decay, double amp) {
    Mix m(apart * double(hz.size() - 1) + length, kEffectRate);
    for (size_t i = 0; i < hz.size(); ++i) {
        Note n;
        n.start = apart * double(i);
        n.length = length;
        n.hz = hz[i];
        n.amp = amp;
        n.decay = decay;
        n.h2 = 0.3;
        AddNote(m, n);
    }
    return Sound(m);
}

SampleResource Hammer() {
    Mix m(0.22, kEffectRate);
    Burst b;
    b.length = 0.2;
    b.lowHz = 80;
    b.highHz = 2500;
    b.amp = 0.6;
    b.decay = 0.03;
    AddBurst(m, b);
    Note n;
    n.length = 0.2;
    n.hz = 160;
    n.endHz = 110;
    n.amp = 0.5;
    n.decay = 0.05;
    AddNote(m, n);
    return Sound(m);
}

SampleResource Screwdriver() {
    Mix m(0.4, kEffectRate);
    for (int i = 0; i < 6; ++i) {
        Burst b;
        b.start = 0.06 * i;
        b.length = 0.03;
        b.lowHz = 1500;
        b.highHz = 6000;
        b.amp = 0.5;
        b.decay = 0.006;
        b.seed = uint32_t(20 + i);
        AddBurst(m, b);
    }
    return Sound(m);
}

SampleResource Tape() {
    Mix m(0.45, kEffectRate);
    Noise crackle(5);
    for (int i = 0; i < 36; ++i) {
        Burst b;
        b.start = 0.012 * i;
        b.length = 0.02;
        b.lowHz = 500;
        b.highHz = 6000;
        b.amp = 0.2 + 0.15 * crackle.Next();
        b.decay = 0.008;
        b.seed = uint32_t(40 + i);
        AddBurst(m, b);
    }
    return Sound(m);
}

SampleResource Snap() {
    Mix m(0.06, kEffectRate);
    Note hi;
    hi.length = 0.03;
    hi.hz = 3000;
    hi.amp = 0.4;
    hi.decay = 0.004;
    AddNote(m, hi);
    Note lo;
    lo.length = 0.06;
    lo.hz = 900;
    lo.amp = 0.45;
    lo.decay = 0.012;
    AddNote(m, lo);
    return Sound(m);
}

SampleResource Accident() {
    Mix m(0.6, kEffectRate);
    Burst b;
    b.length = 0.6;
    b.lowHz = 150;
    b.highHz = 900;
    b.amp = 0.35;
    b.attack = 0.05;
    b.decay = 0.3;
    b.seed = 3;
    AddBurst(m, b);
    Note n;
    n.length = 0.5;
    n.hz = 180;
    n.endHz = 120;
    n.amp = 0.3;
    n.decay = 0.25;
    n.vibratoHz = 9;
    n.vibratoDepth = 0.06;
    AddNote(m, n);
    return Sound(m);
}

// the rescue vehicle's engine; leaving it rises and fades, turning back it falls
SampleResource Engine(bool leaving) {
    double seconds = leaving ? 1.4 : 1.0;
    Mix m(seconds, kEffectRate);
    Note n;
    n.length = seconds;
    n.hz = leaving ? 70 : 140;
    n.endHz = leaving ? 140 : 80;
    n.amp = 0.35;
    n.attack = leaving ? 0.05 : 0.3;
    n.decay = leaving ? 0.7 : 0;
    n.release = 0.3;
    n.h2 = 0.6;
    n.h3 = 0.4;
    AddNote(m, n);
    Burst b;
    b.length = seconds;
    b.lowHz = 60;
    b.highHz = 600;
    b.amp = 0.15;
    b.attack = n.attack;
    b.decay = leaving ? 0.6 : 0;
    b.release = 0.3;
    b.seed = leaving ? 11 : 12;
    AddBurst(m, b);
    return Sound(m);
}

SampleResource GadgetComplete() {
    Mix m(1.3, kEffectRate);
    const double kHz[] = {523.25, 659.25, 783.99, 1046.5};
    for (int i = 0; i < 4; ++i) {
        Note n;
        n.start = 0.1 * i;
        n.length = 0.2;
        n.hz = kHz[i];
        n.amp = 0.3;
        n.decay = 0.12;
        n.h2 = 0.3;
        AddNote(m, n);
        Note chord = n;
        chord.start = 0.45;
        chord.length = 0.85;
        chord.amp = 0.18;
        chord.decay = 0.45;
        AddNote(m, chord);
    }
    return Sound(m);
}

// gadget i: a fifth over a pitch of its own, a semitone apart from gadget to gadget
SampleResource GadgetSound(int i) {
    Mix m(0.45, kEffectRate);
    double base = 220.0 * std::pow(2.0, i / 12.0);
    for (int k = 0; k < 2; ++k) {
        Note n;
        n.start = 0.15 * k;
        n.length = 0.3;
        n.hz = base * (k ? 1.5 : 1.0);
        n.amp = 0.35;
        n.decay = 0.15;
        n.h2 = 0.1 * (i % 4);
        n.h3 = 0.05 * (i % 3);
        AddNote(m, n);
    }
    return Sound(m);
}

SampleResource WhatsThat() {
    Mix m(SpeechSeconds(3), kDogRate);
    AddSpeech(m, 0, 484, 3, 190, true);
    return Sound(m);
}

// the alley: wind and a far hum; a dog barks nearer or further (distance 0-5), or none (-1)
SampleResource Alley(int distance) {
    Mix m(2.0, kDogRate);
    Burst wind;
    wind.length = 2.0;
    wind.lowHz = 60;
    wind.highHz = 500;
    wind.amp = 0.25;
    wind.attack = 0.6;
    wind.release = 0.6;
    wind.decay = 0;
    wind.seed = uint32_t(90 + distance);
    AddBurst(m, wind);
    Note hum;
    hum.length = 2.0;
    hum.hz = 55 + 3 * (distance + 1);
    hum.amp = 0.08;
    hum.attack = 0.5;
    hum.release = 0.5;
    hum.h2 = 0.5;
    AddNote(m, hum);
    if (distance >= 0) {
        AddBark(m, 0.5, 4, 0.7 * (1.0 - distance / 6.5));
        AddBark(m, 1.1, 4, 0.6 * (1.0 - distance / 6.5));
    }
    return Sound(m);
}

SampleResource Group(std::vector<SampleResource> members) {
    SampleResource g;
    g.type = kSampleTypeGroup;
    for (size_t i = 0; i < members.size(); ++i) {
        members[i].id = uint32_t(i);
    }
    g.members = std::move(members);
    return g;
}

// a voice group: count recordings of one speaker
SampleResource VoiceGroup(uint32_t id, int count, double f0, int syllables) {
    std::vector<SampleResource> members;
    for (int k = 0; k < count; ++k) {
        members.push_back(Voice(id * 31 + uint32_t(k), syllables + k % 2, f0 * (1.0 + 0.03 * k)));
    }
    return Group(std::move(members));
}

}  // namespace

std::vector<uint8_t> ClickSound() {
    Mix m(0.03, kEffectRate);
    Note n;
    n.length = 0.03;
    n.hz = 2000;
    n.amp = 0.7;
    n.attack = 0.0005;
    n.decay = 0.007;
    n.release = 0.002;
    AddNote(m, n);
    return Sound(m).bytes;
}

std::vector<uint8_t> RefusalSound() {
    Mix m(0.25, kEffectRate);
    Note high;
    high.length = 0.12;
    high.hz = 400;
    high.amp = 0.5;
    high.attack = 0.005;
    high.release = 0.01;
    high.h2 = 0.2;
    high.h3 = 0.15;
    AddNote(m, high);
    Note low = high;
    low.start = 0.125;
    low.length = 0.125;
    low.hz = 250;
    low.release = 0.03;
    AddNote(m, low);
    return Sound(m).bytes;
}

std::vector<uint8_t> BarkSound(int dog) {
    return Bark(dog).bytes;
}

std::vector<SampleResource> BuildSampleSounds(int bodyTypes) {
    std::vector<SampleResource> out;
    auto add = [&](uint32_t id, SampleResource r) {
        r.id = id;
        out.push_back(std::move(r));
    };
    auto sound = [](std::vector<uint8_t> bytes) {
        SampleResource r;
        r.type = kSampleTypeSound;
        r.bytes = std::move(bytes);
        return r;
    };

    add(456, Bark(1));
    add(457, [] {
        Mix m(1.05, kDogRate);
        for (int i = 0; i < 3; ++i) {
            AddBark(m, 0.36 * i, 2 + i, 1.0);
        }
        return Sound(m);
    }());
    add(459, TripleBark(1));
    add(461, Glide(0.12, 1200, 600, 0.45, 0.08));
    add(462, Glide(0.12, 600, 1200, 0.45, 0.08));
    add(465, Howl(1));
    add(468, sound(ClickSound()));
    add(469, Accident());
    add(475, Hammer());
    add(478, Screwdriver());
    add(480, Tape());
    add(482, Snap());
    add(483, Notes({1300, 1300}, 0.07, 0.03, 0.006, 0.4));
    add(484, WhatsThat());
    add(485, Notes({660, 880}, 0.12, 0.3, 0.18, 0.4));
    add(486, Glide(0.15, 700, 500, 0.4, 0.08));
    add(487, Engine(true));
    add(488, Engine(false));
    add(489, Notes({523.25, 659.25, 783.99}, 0.07, 0.15, 0.1, 0.35));
    add(490, GadgetComplete());
    add(491, sound(RefusalSound()));
    for (int i = 0; i <= 14; ++i) {
        add(uint32_t(492 + i), GadgetSound(i));
    }
    // body type 0 is the human one: a word in place of a bark
    std::vector<SampleResource> barks, triples, howls;
    for (int body = 0; body < bodyTypes; ++body) {
        if (body == 0) {
            Mix m(SpeechSeconds(1), kDogRate);
            AddSpeech(m, 0, 508, 1, 150, false);
            barks.push_back(Sound(m));
            Mix three(SpeechSeconds(3), kDogRate);
            AddSpeech(three, 0, 509, 3, 150, false);
            triples.push_back(Sound(three));
            Mix long_(SpeechSeconds(2), kDogRate);
            AddSpeech(long_, 0, 510, 2, 140, true);
            howls.push_back(Sound(long_));
        } else {
            barks.push_back(Bark(body));
            triples.push_back(TripleBark(body));
            howls.push_back(Howl(body));
        }
    }
    add(508, Group(std::move(barks)));
    add(509, Group(std::move(triples)));
    add(510, Group(std::move(howls)));

    // the two hotel tunes run 8 s at full rate; the other pieces are shorter loops
    add(514, Music({60, {0, 4, 5, 3}, 2, kShortMusicRate}));
    add(515, Music({65, {0, 5, 3, 4}, 4, kMusicRate}));
    add(516, Music({55, {0, 3, 5, 4}, 4, kMusicRate}));
    add(517, Music({62, {0, 3, 0, 4}, 2, kShortMusicRate}));
    add(518, Music({60, {5, 3, 0, 4}, 2, kShortMusicRate}));
    add(519, Music({63, {0, 3, 4, 3}, 2, kShortMusicRate}));
    add(520, Music({65, {5, 1, 3, 4}, 2, kShortMusicRate}));
    add(521, Music({60, {3, 4, 2, 5}, 2, kShortMusicRate}));
    add(522, Music({58, {0, 3, 0, 4}, 2, kShortMusicRate}));
    add(523, Music({57, {0, 5, 1, 4}, 2, kShortMusicRate}));
    for (int k = 0; k <= 5; ++k) {
        add(uint32_t(527 + k), Alley(k));
    }
    add(533, Alley(-1));

    // the five people: confirmations at odd ids 535-543, the other commands at the even ids after
    const double kPeople[] = {210, 120, 140, 200, 105};  // Tamsin, Corwin, Ferris, Lorna, Oswin
    for (int p = 0; p < 5; ++p) {
        add(uint32_t(535 + 2 * p), VoiceGroup(uint32_t(535 + 2 * p), 2, kPeople[p], 2));
        add(uint32_t(536 + 2 * p), VoiceGroup(uint32_t(536 + 2 * p), 2, kPeople[p], 3));
    }
    add(545, VoiceGroup(545, 2, 120, 3));
    add(547, VoiceGroup(547, 2, 120, 2));
    add(549, VoiceGroup(549, 2, 120, 4));
    const uint32_t kEvents[] = {550, 551, 552, 553, 554, 555, 556};
    for (uint32_t id : kEvents) {
        add(id, VoiceGroup(id, 2, 160 + 10.0 * (id % 5), 3));
    }
    // every help message 0-28 has its voice, so no member is streamed from nothing
    add(557, VoiceGroup(557, 29, 210, 2));
    add(558, VoiceGroup(558, 2, 140, 3));
    add(559, VoiceGroup(559, 2, 200, 3));
    return out;
}

}  // namespace audiotools
