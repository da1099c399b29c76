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
    // The length of left is the length of the mix, and right is either empty or just as long.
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
        // Drops what falls past the end, so a note may ring longer than the mix. In Music the last
        // arpeggio note starts 0.25 s before the end and loses the final 0.07 s of its 0.32 s.
        if (i >= left.size()) {
            return;
        }
        if (right.empty()) {
            left[i] += v;
            return;
        }
        // The two shares add up to 1: pan 0.28 puts 72% on the left and 28% on the right.
        left[i] += v * (1.0 - pan);
        right[i] += v * pan;
    }
};

// the same noise on every build
class Noise {
public:
    // Multiplying spreads neighbouring seeds far apart, so seeds 20 and 21 do not start from
    // nearly the same state.
    explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    double Next() {
        // Relies on unsigned arithmetic wrapping at 2^32.
        state_ = state_ * 1664525u + 1013904223u;
        // Uses the upper 24 bits, since the low bits of such a generator repeat after short
        // periods. The result runs from -1 up to, but not including, 1.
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
    // A zero attack starts at full level, and testing for it first avoids a division by zero.
    double e = attack > 0 && t < attack ? t / attack : 1.0;
    if (decay > 0 && t > attack) {
        // The decay counts from the end of the attack, and one decay time later the level is down
        // to about 37%.
        e *= std::exp(-(t - attack) / decay);
    }
    double left = length - t;
    // The release scales whatever the decay has left, so the level reaches zero at the end either
    // way. A zero release is skipped, because left is above zero here.
    if (left < release) {
        e *= left / release;
    }
    return e;
}

// Times are in seconds and pitches in Hz. Callers name the fields they change, and those names
// must follow the order of declaration.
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
    // The phase is summed sample by sample because the pitch moves. Computing it from t and the
    // current pitch would bend a glide away from its target.
    double phase = 0;
    // Keeps the peak within amp however strong the harmonics are: h2 0.6 and h3 0.35 divide the
    // sum by 1.95.
    double norm = 1.0 / (1.0 + n.h2 + n.h3);
    for (size_t i = 0; i < count; ++i) {
        double t = double(i) / m.rate;
        // Equal times give equal pitch ratios: a glide from 1200 to 600 Hz passes 849 Hz halfway.
        // With end equal to hz the factor is 1.
        double hz = n.hz * std::pow(end / n.hz, t / n.length);
        if (n.vibratoDepth > 0) {
            hz *= 1.0 + n.vibratoDepth * std::sin(kTwoPi * n.vibratoHz * t);
        }
        phase += kTwoPi * hz / m.rate;
        // The harmonics are multiples of the same phase, so they follow glides and vibrato
        // exactly.
        double v = std::sin(phase) + n.h2 * std::sin(2 * phase) + n.h3 * std::sin(3 * phase);
        m.Add(first + i, n.amp * norm * v * Envelope(t, n.length, n.attack, n.decay, n.release), n.pan);
    }
}

// Unlike a Note, a Burst decays by default, so a held noise has to set decay to 0.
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
    // Turns a cut-off frequency into the share of the distance a one-pole filter covers in each
    // sample at this rate.
    double aHigh = 1.0 - std::exp(-kTwoPi * b.highHz / m.rate);
    double aLow = 1.0 - std::exp(-kTwoPi * b.lowHz / m.rate);
    double high = 0, low = 0;
    size_t first = size_t(b.start * m.rate);
    size_t count = size_t(b.length * m.rate);
    for (size_t i = 0; i < count; ++i) {
        double t = double(i) / m.rate;
        // high keeps what lies below highHz, and low then follows high and keeps what lies below
        // lowHz. Their difference is the band, so lowHz must be the smaller. low has to use the
        // value of high just updated.
        high += aHigh * (noise.Next() - high);
        low += aLow * (high - low);
        m.Add(first + i, 2.0 * b.amp * (high - low) * Envelope(t, b.length, b.attack, b.decay, b.release),
              b.pan);
    }
}

std::vector<int16_t> Pcm(const std::vector<double>& v, size_t unit) {
    // Rounds the length up to a multiple of unit and leaves the added samples silent: with unit
    // 56, 256000 samples become 256032. Unit 1 keeps the length.
    std::vector<int16_t> out((v.size() + unit - 1) / unit * unit, 0);
    for (size_t i = 0; i < v.size(); ++i) {
        double s = std::lround(v[i] * 32767.0);
        // Overlapping notes can add up to more than 1. The clamp flattens such peaks, where a bare
        // conversion could wrap to the opposite sign.
        out[i] = int16_t(s > 32767 ? 32767 : (s < -32768 ? -32768 : s));
    }
    return out;
}

// Leaves the id for the caller to set. Whether the result is mono follows from an empty right
// channel.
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
        // The number of bytes that stay in memory after a load: one 128-byte header here, two for
        // stereo.
        r.streamHeaders = 128;
    } else {
        std::vector<int16_t> right = Pcm(m.right, kStreamSampleUnit);
        r.bytes = BuildStreamResource(left, &right, m.rate);
        r.streamHeaders = 256;
        // Tells the archive that the stream is stereo. It must agree with the second-header flag
        // that BuildStreamResource puts into the data.
        r.flags = 0x40;
    }
    return r;
}

// ---- dogs

// a dog's voice: body types and dogs differ in pitch
double DogPitch(int dog) {
    static const double kPitch[] = {470, 560, 400, 640, 360};
    // Numbers past 4 start again, so dog 7 sounds like dog 2. The unsigned conversion keeps a
    // negative number from giving a negative index.
    return kPitch[unsigned(dog) % 5];
}

// a bark: a noisy burst under a falling, growling pitch, about 0.3 s
void AddBark(Mix& m, double at, int dog, double amp) {
    double pitch = DogPitch(dog);
    // Dog 1, at 560 Hz, falls from 840 to 392 Hz. The noise below rises faster than this tone and
    // ends sooner, so it forms the start of the bark.
    AddNote(m, {.start = at,
                .length = 0.26,
                .hz = pitch * 1.5,
                .endHz = pitch * 0.7,
                .amp = 0.55 * amp,
                .attack = 0.008,
                .decay = 0.08,
                .h2 = 0.6,
                .h3 = 0.35});
    AddBurst(m, {.start = at,
                 .length = 0.22,
                 .lowHz = 300,
                 .highHz = 3200,
                 .amp = 0.45 * amp,
                 .attack = 0.003,
                 .decay = 0.05,
                 .seed = uint32_t(dog + 7)});
}

void AddHowl(Mix& m, double at, int dog, double amp) {
    // The pitch rises here, for dog 1 from 448 to 700 Hz. Without a decay the howl holds its level
    // between the slow attack and the long release.
    AddNote(m, {.start = at,
                .length = 1.6,
                .hz = DogPitch(dog) * 0.8,
                .endHz = DogPitch(dog) * 1.25,
                .amp = 0.5 * amp,
                .attack = 0.25,
                .release = 0.45,
                .h2 = 0.3,
                .h3 = 0.1,
                .vibratoHz = 5.5,
                .vibratoDepth = 0.02});
}

SampleResource Bark(int dog) {
    Mix m(0.3, kDogRate);
    AddBark(m, 0, dog, 1.0);
    return Sound(m);
}

SampleResource TripleBark(int dog) {
    Mix m(0.95, kDogRate);
    // The barks start at 0, 0.32 and 0.64 s, each a tenth of full level softer than the last. The
    // third ends at 0.9 s, inside the mix.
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
    // The centres, in Hz, of the two bands in which the vowel's harmonics are strongest.
    double f1, f2;
};
// AddSpeech's choice of a vowel is scaled to these five entries, so a change in their number has
// to be made there too.
const Vowel kVowels[] = {{800, 1200}, {500, 1900}, {300, 2300}, {500, 900}, {350, 800}};

// A bell curve: 1 at the centre and about 0.37 one width away on either side.
double Formant(double hz, double centre, double width) {
    double d = (hz - centre) / width;
    return std::exp(-d * d);
}

// syllables spoken at pitch f0 (a rising last one asks a question); seed picks the vowels
void AddSpeech(Mix& m, double at, uint32_t seed, int syllables, double f0, bool question) {
    Noise pick(seed);
    const double kSyllable = 0.12, kGap = 0.04;
    for (int s = 0; s < syllables; ++s) {
        // Next() + 1 lies in 0 to 2, so the product lies in 0 to 5: a value of 0.3 gives 3.25 and
        // picks vowel 3.
        const Vowel& v = kVowels[uint32_t((pick.Next() + 1.0) * 2.5) % 5];
        double start = at + s * (kSyllable + kGap);
        // Pitch falls by 5% of f0 within a syllable and each one starts 4% of f0 lower. At 150 Hz
        // the second goes from 151.5 to 144 Hz.
        double from = f0 * (1.05 - 0.04 * s), to = f0 * (1.0 - 0.04 * s);
        // Replaces the fall of the last syllable with a rise of 45%, so from 190 to 275.5 Hz.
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
            // Adds harmonics up to 3800 Hz, 18 of them at a pitch of 210 Hz. The second limit
            // stops at half the sample rate, above which they would fold back as wrong tones.
            for (int k = 1; k * hz < 3800 && k * hz < m.rate / 2.0; ++k) {
                // The 0.05 keeps harmonics audible between the two formants, and dividing by k
                // makes the higher ones weaker.
                double a = (Formant(k * hz, v.f1, 180) + 0.5 * Formant(k * hz, v.f2, 300) + 0.05) / k;
                sum += a * std::sin(k * phase);
            }
            m.Add(first + i, 0.5 * sum * Envelope(t, kSyllable, 0.015, 0, 0.03), 0.5);
        }
    }
}

double SpeechSeconds(int syllables) {
    // 0.16 is the syllable plus its gap in AddSpeech, and the three values must change together.
    // If the mix were shorter, the last syllables would be cut off.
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

// Note 69 is 440 Hz and 12 notes make an octave, so note 60 is about 261.6 Hz.
double NoteHz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

int ScaleNote(int root, int degree) {
    static const int kMajor[] = {0, 2, 4, 5, 7, 9, 11};
    // Degrees past 6 continue an octave up: in the key of 60, degree 9 is 60 + 4 + 12 = 76.
    return root + kMajor[degree % 7] + 12 * (degree / 7);
}

SampleResource Music(const Song& song) {
    const double kBar = 2.0, kEighth = 0.25;
    Mix m(kBar * song.bars, song.rate, true);
    static const int kArpeggio[8] = {0, 1, 2, 3, 2, 1, 0, 1};  // chord tones; 3 the octave
    for (int bar = 0; bar < song.bars; ++bar) {
        // The four chords repeat every four bars. A song of two bars plays the first two only.
        int degree = song.degrees[bar % 4];
        // Stacks every second step of the scale and adds the octave: degree 0 in the key of 60
        // gives 60, 64, 67 and 72.
        int chord[4] = {ScaleNote(song.root, degree), ScaleNote(song.root, degree + 2),
                        ScaleNote(song.root, degree + 4), ScaleNote(song.root, degree) + 12};
        double at = bar * kBar;
        // Eight notes fill the 2 s bar. Each lasts 0.32 s and so overlaps the next by 0.07 s, and
        // they alternate between left and right.
        for (int i = 0; i < 8; ++i) {
            AddNote(m, {.start = at + i * kEighth,
                        .length = 0.32,
                        .hz = NoteHz(chord[kArpeggio[i]]),
                        .amp = 0.2,
                        .decay = 0.22,
                        .h2 = 0.25,
                        .pan = i % 2 ? 0.72 : 0.28});
        }
        // The bass sounds at 0 and 1 s of the bar, two octaves below the chord. At 0.95 s long,
        // each note ends just before the next.
        for (int beat = 0; beat < 4; beat += 2) {
            AddNote(m, {.start = at + beat * 0.5,
                        .length = 0.95,
                        .hz = NoteHz(chord[0] - 24),
                        .amp = 0.3,
                        .attack = 0.01,
                        .decay = 0.45,
                        .release = 0.05,
                        .h2 = 0.4});
        }
        // Holds the three chord tones an octave down for the whole bar. Their vibrato runs at 4, 5
        // and 6 Hz and they sit at different places in the stereo image, so they do not move as
        // one.
        for (int k = 0; k < 3; ++k) {
            AddNote(m, {.start = at,
                        .length = kBar,
                        .hz = NoteHz(chord[k] - 12),
                        .amp = 0.05,
                        .attack = 0.25,
                        .release = 0.3,
                        .vibratoHz = 4.0 + k,
                        .vibratoDepth = 0.002,
                        .pan = 0.3 + 0.2 * k});
        }
    }
    return Stream(m);
}

// ---- effects

SampleResource Glide(double seconds, double from, double to, double amp, double decay, double h2 = 0.2) {
    Mix m(seconds, kEffectRate);
    AddNote(m, {.length = seconds, .hz = from, .endHz = to, .amp = amp, .decay = decay, .h2 = h2});
    return Sound(m);
}

// notes of one length and decay, each start apart
SampleResource Notes(std::vector<double> hz, double apart, double length, double decay, double amp) {
    // Ends with the last note: two notes 0.12 s apart and 0.3 s long take 0.42 s. The list needs
    // at least one pitch, since size() - 1 wraps around for an empty one.
    Mix m(apart * double(hz.size() - 1) + length, kEffectRate);
    for (size_t i = 0; i < hz.size(); ++i) {
        AddNote(m, {.start = apart * double(i),
                    .length = length,
                    .hz = hz[i],
                    .amp = amp,
                    .decay = decay,
                    .h2 = 0.3});
    }
    return Sound(m);
}

SampleResource Hammer() {
    // The low thud and the falling tone both last 0.2 s, leaving 20 ms of silence at the end.
    Mix m(0.22, kEffectRate);
    AddBurst(m, {.length = 0.2, .lowHz = 80, .highHz = 2500, .amp = 0.6, .decay = 0.03});
    AddNote(m, {.length = 0.2, .hz = 160, .endHz = 110, .amp = 0.5, .decay = 0.05});
    return Sound(m);
}

SampleResource Screwdriver() {
    Mix m(0.4, kEffectRate);
    // Six separate clicks, 60 ms apart and 30 ms long. Each has its own seed, so they are not
    // copies of one another.
    for (int i = 0; i < 6; ++i) {
        AddBurst(m, {.start = 0.06 * i,
                     .length = 0.03,
                     .lowHz = 1500,
                     .highHz = 6000,
                     .amp = 0.5,
                     .decay = 0.006,
                     .seed = uint32_t(20 + i)});
    }
    return Sound(m);
}

SampleResource Tape() {
    Mix m(0.45, kEffectRate);
    Noise crackle(5);
    // Bursts of 20 ms start every 12 ms, so they run into one another as one tearing noise. A
    // second generator varies their level between 0.05 and 0.35, and its fixed seed keeps the
    // sound the same on every build.
    for (int i = 0; i < 36; ++i) {
        AddBurst(m, {.start = 0.012 * i,
                     .length = 0.02,
                     .lowHz = 500,
                     .highHz = 6000,
                     .amp = 0.2 + 0.15 * crackle.Next(),
                     .decay = 0.008,
                     .seed = uint32_t(40 + i)});
    }
    return Sound(m);
}

SampleResource Snap() {
    // A bright tone that dies within a few milliseconds lies over a lower one that rings three
    // times as long.
    Mix m(0.06, kEffectRate);
    AddNote(m, {.length = 0.03, .hz = 3000, .amp = 0.4, .decay = 0.004});
    AddNote(m, {.length = 0.06, .hz = 900, .amp = 0.45, .decay = 0.012});
    return Sound(m);
}

SampleResource Accident() {
    Mix m(0.6, kEffectRate);
    AddBurst(
        m,
        {.length = 0.6, .lowHz = 150, .highHz = 900, .amp = 0.35, .attack = 0.05, .decay = 0.3, .seed = 3});
    // The pitch sinks while the vibrato swings it by 6% nine times a second, over noise that
    // outlasts the tone by 0.1 s.
    AddNote(m, {.length = 0.5,
                .hz = 180,
                .endHz = 120,
                .amp = 0.3,
                .decay = 0.25,
                .vibratoHz = 9,
                .vibratoDepth = 0.06});
    return Sound(m);
}

// the rescue vehicle's engine; leaving it rises and fades, turning back it falls
SampleResource Engine(bool leaving) {
    // Leaving climbs from 70 to 140 Hz and decays. Turning back starts slowly, falls from 140 to
    // 80 Hz and, with decay 0, holds its level until the release. The noise shares the attack and
    // release so that both parts swell and fade together.
    double seconds = leaving ? 1.4 : 1.0;
    Mix m(seconds, kEffectRate);
    double attack = leaving ? 0.05 : 0.3;
    AddNote(m, {.length = seconds,
                .hz = leaving ? 70.0 : 140.0,
                .endHz = leaving ? 140.0 : 80.0,
                .amp = 0.35,
                .attack = attack,
                .decay = leaving ? 0.7 : 0.0,
                .release = 0.3,
                .h2 = 0.6,
                .h3 = 0.4});
    AddBurst(m, {.length = seconds,
                 .lowHz = 60,
                 .highHz = 600,
                 .amp = 0.15,
                 .attack = attack,
                 .decay = leaving ? 0.6 : 0.0,
                 .release = 0.3,
                 .seed = leaving ? 11u : 12u});
    return Sound(m);
}

SampleResource GadgetComplete() {
    Mix m(1.3, kEffectRate);
    const double kHz[] = {523.25, 659.25, 783.99, 1046.5};
    // Each pass adds one note of the run and one note of the closing chord. The chord starts at
    // 0.45 s, just before the fourth run note ends at 0.5 s, and lasts to the end of the mix.
    for (int i = 0; i < 4; ++i) {
        AddNote(m, {.start = 0.1 * i, .length = 0.2, .hz = kHz[i], .amp = 0.3, .decay = 0.12, .h2 = 0.3});
        AddNote(m, {.start = 0.45, .length = 0.85, .hz = kHz[i], .amp = 0.18, .decay = 0.45, .h2 = 0.3});
    }
    return Sound(m);
}

// gadget i: a fifth over a pitch of its own, a semitone apart from gadget to gadget
SampleResource GadgetSound(int i) {
    Mix m(0.45, kEffectRate);
    // Gadget 0 starts at 220 Hz and gadget 12 an octave above it, at 440 Hz.
    double base = 220.0 * std::pow(2.0, i / 12.0);
    for (int k = 0; k < 2; ++k) {
        // The second note starts halfway through the first. The harmonics change with i in cycles
        // of four and three, so neighbouring gadgets differ in tone colour as well as in pitch.
        AddNote(m, {.start = 0.15 * k,
                    .length = 0.3,
                    .hz = base * (k ? 1.5 : 1.0),
                    .amp = 0.35,
                    .decay = 0.15,
                    .h2 = 0.1 * (i % 4),
                    .h3 = 0.05 * (i % 3)});
    }
    return Sound(m);
}

SampleResource WhatsThat() {
    // Three syllables with a rising end, stored as a whole sound and not as a stream like the
    // voices built by Voice.
    Mix m(SpeechSeconds(3), kDogRate);
    AddSpeech(m, 0, 484, 3, 190, true);
    return Sound(m);
}

// the alley: wind and a far hum; a dog barks nearer or further (distance 0-5), or none (-1)
SampleResource Alley(int distance) {
    Mix m(2.0, kDogRate);
    // decay is set to 0 to replace the default of 0.05, which would silence the wind almost at
    // once. The long attack and release bring it from and back to silence.
    AddBurst(m, {.length = 2.0,
                 .lowHz = 60,
                 .highHz = 500,
                 .amp = 0.25,
                 .attack = 0.6,
                 .decay = 0,
                 .release = 0.6,
                 .seed = uint32_t(90 + distance)});
    // The hum rises 3 Hz with each step of distance, from 55 Hz without a dog to 73 Hz at distance
    // 5.
    AddNote(m, {.length = 2.0,
                .hz = 55.0 + 3 * (distance + 1),
                .amp = 0.08,
                .attack = 0.5,
                .release = 0.5,
                .h2 = 0.5});
    // Dividing by 6.5 keeps the furthest dog audible: the first bark has level 0.7 at distance 0
    // and about 0.16 at distance 5.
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
        // A member's id is its position in the group and replaces any id it had before.
        members[i].id = uint32_t(i);
    }
    g.members = std::move(members);
    return g;
}

// a voice group: count recordings of one speaker
SampleResource VoiceGroup(uint32_t id, int count, double f0, int syllables) {
    std::vector<SampleResource> members;
    for (int k = 0; k < count; ++k) {
        // Seeds start 31 apart from group to group, so with at most 31 members neighbouring groups
        // share none. Odd members are one syllable longer, and each member is 3% of f0 higher than
        // the one before.
        members.push_back(Voice(id * 31 + uint32_t(k), syllables + k % 2, f0 * (1.0 + 0.03 * k)));
    }
    return Group(std::move(members));
}

}  // namespace

std::vector<uint8_t> ClickSound() {
    Mix m(0.03, kEffectRate);
    // The 0.5 ms attack is much shorter than the default, and with a 7 ms decay the tone has
    // nearly died out when the release begins.
    AddNote(m, {.length = 0.03, .hz = 2000, .amp = 0.7, .attack = 0.0005, .decay = 0.007, .release = 0.002});
    return Sound(m).bytes;
}

std::vector<uint8_t> RefusalSound() {
    Mix m(0.25, kEffectRate);
    // This tone ends 5 ms before the next one starts, which leaves a short gap between the two
    // pitches.
    AddNote(m,
            {.length = 0.12, .hz = 400, .amp = 0.5, .attack = 0.005, .release = 0.01, .h2 = 0.2, .h3 = 0.15});
    AddNote(m, {.start = 0.125,
                .length = 0.125,
                .hz = 250,
                .amp = 0.5,
                .attack = 0.005,
                .release = 0.03,
                .h2 = 0.2,
                .h3 = 0.15});
    return Sound(m).bytes;
}

std::vector<uint8_t> BarkSound(int dog) {
    return Bark(dog).bytes;
}

SampleResource DialogueVoice(int line) {
    // Tamsin speaks the tutorial; a longer line for every fourth number
    SampleResource r = Voice(uint32_t(570 + line) * 31, 4 + line % 4, 210);
    r.id = uint32_t(570 + line);
    return r;
}

std::vector<SampleResource> BuildSampleSounds(int bodyTypes) {
    std::vector<SampleResource> out;
    // Only appends, so the calls below must stay in rising order of id for the list to be sorted.
    auto add = [&](uint32_t id, SampleResource r) {
        r.id = id;
        out.push_back(std::move(r));
    };
    // Wraps finished resource bytes again, for the sounds that are also offered on their own as
    // plain bytes.
    auto sound = [](std::vector<uint8_t> bytes) {
        SampleResource r;
        r.type = kSampleTypeSound;
        r.bytes = std::move(bytes);
        return r;
    };

    add(456, Bark(1));
    // Three different dogs, 2 to 4, bark 0.36 s apart. The last tone ends at 0.98 s, within the
    // 1.05 s mix.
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
    // The same pitch twice makes two separate ticks, as each lasts 0.03 s and the second starts at
    // 0.07 s.
    add(483, Notes({1300, 1300}, 0.07, 0.03, 0.006, 0.4));
    add(484, WhatsThat());
    add(485, Notes({660, 880}, 0.12, 0.3, 0.18, 0.4));
    add(486, Glide(0.15, 700, 500, 0.4, 0.08));
    add(487, Engine(true));
    add(488, Engine(false));
    add(489, Notes({523.25, 659.25, 783.99}, 0.07, 0.15, 0.1, 0.35));
    add(490, GadgetComplete());
    add(491, sound(RefusalSound()));
    // Fifteen gadgets take ids 492 to 506.
    for (int i = 0; i <= 14; ++i) {
        add(uint32_t(492 + i), GadgetSound(i));
    }
    // body type 0 is the human one: a word in place of a bark
    std::vector<SampleResource> barks, triples, howls;
    // A member's position is its body type, so each pass must add exactly one entry to all three
    // lists.
    for (int body = 0; body < bodyTypes; ++body) {
        if (body == 0) {
            // One syllable stands in for the bark, three for the triple bark and two with a rising
            // end for the howl, at the dogs' sample rate.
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
    // Four bars of 2 s play each of the four chords once.
    add(515, Music({65, {0, 5, 3, 4}, 4, kMusicRate}));
    add(516, Music({55, {0, 3, 5, 4}, 4, kMusicRate}));
    // Two bars last 4 s, and at half the sample rate such a piece takes about a quarter of the
    // space of a hotel tune.
    add(517, Music({62, {0, 3, 0, 4}, 2, kShortMusicRate}));
    add(518, Music({60, {5, 3, 0, 4}, 2, kShortMusicRate}));
    add(519, Music({63, {0, 3, 4, 3}, 2, kShortMusicRate}));
    add(520, Music({65, {5, 1, 3, 4}, 2, kShortMusicRate}));
    add(521, Music({60, {3, 4, 2, 5}, 2, kShortMusicRate}));
    add(522, Music({58, {0, 3, 0, 4}, 2, kShortMusicRate}));
    add(523, Music({57, {0, 5, 1, 4}, 2, kShortMusicRate}));
    // Distances 0 to 5 take ids 527 to 532, and 533 is the alley without a dog.
    for (int k = 0; k <= 5; ++k) {
        add(uint32_t(527 + k), Alley(k));
    }
    add(533, Alley(-1));

    // the five people: confirmations at odd ids 535-543, the other commands at the even ids after
    const double kPeople[] = {210, 120, 140, 200, 105};  // Tamsin, Corwin, Ferris, Lorna, Oswin
    // Person p takes two neighbouring ids: for p = 2 these are 539 and 540, both at 140 Hz, with
    // the second group one syllable longer.
    for (int p = 0; p < 5; ++p) {
        add(uint32_t(535 + 2 * p), VoiceGroup(uint32_t(535 + 2 * p), 2, kPeople[p], 2));
        add(uint32_t(536 + 2 * p), VoiceGroup(uint32_t(536 + 2 * p), 2, kPeople[p], 3));
    }
    // Ids 546 and 548 are left out on purpose, and the tests expect them to be absent.
    add(545, VoiceGroup(545, 2, 120, 3));
    add(547, VoiceGroup(547, 2, 120, 2));
    add(549, VoiceGroup(549, 2, 120, 4));
    const uint32_t kEvents[] = {550, 551, 552, 553, 554, 555, 556};
    for (uint32_t id : kEvents) {
        // The pitch follows the id in a cycle of five: 550 speaks at 160 Hz, 554 at 200 Hz and 555
        // at 160 Hz again.
        add(id, VoiceGroup(id, 2, 160 + 10.0 * (id % 5), 3));
    }
    // every help message 0-28 has its voice, so no member is streamed from nothing
    add(557, VoiceGroup(557, 29, 210, 2));
    add(558, VoiceGroup(558, 2, 140, 3));
    add(559, VoiceGroup(559, 2, 200, 3));
    return out;
}

}  // namespace audiotools
