// tools/movie/MovieWriter.cpp: the movie writer.
#include "tools/movie/MovieWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "engine/formats/GC_movie.h"
#include "platform/thp/THP.h"
#include "tools/audio/DspAdpcmEncoder.h"

namespace movie {

namespace {

// Encodes pictures and sound into one movie held in memory, and generates test content for it.
// WriteMovie joins each track into one stream, has AudioFrameCounts recut it and EncodeAudioTrack
// code it, then appends a JPEG and the audio blocks per frame behind space reserved for the
// headers. Sizes that depend on later frames, and the headers themselves, are filled in
// afterwards. Failure is an empty vector. The Put helpers overwrite bytes that already exist, so
// the buffer must be large enough first.
void PutBE32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = uint8_t(v >> 24);
    out[at + 1] = uint8_t(v >> 16);
    out[at + 2] = uint8_t(v >> 8);
    out[at + 3] = uint8_t(v);
}

// The cast to unsigned makes the shift take the plain bit pattern of a negative sample: -2 is
// stored as FF FE.
void PutBE16(std::vector<uint8_t>& out, size_t at, int16_t v) {
    out[at] = uint8_t(uint16_t(v) >> 8);
    out[at + 1] = uint8_t(v);
}

// The pointer goes stale as soon as the vector grows, so WriteMovie takes these after its last
// resize.
template <typename T>
T* At(std::vector<uint8_t>& out, size_t at) {
    return reinterpret_cast<T*>(out.data() + at);
}

// Rounds up to a multiple of unit, which need not be a power of two: with 32, 33 gives 64 and 32
// stays 32.
size_t Align(size_t n, size_t unit) {
    return (n + unit - 1) / unit * unit;
}

}  // namespace

std::vector<uint8_t> EncodeJpeg(const Picture& p, int quality) {
    // Chroma is halved both ways, so a coded block covers 16 by 16 luma samples. Whole blocks let
    // the loop below hand over full sets of rows without padding the edges.
    if (p.width == 0 || p.height == 0 || p.width % 16 || p.height % 16 ||
        p.y.size() != size_t(p.width) * p.height || p.u.size() != size_t(p.width / 2) * (p.height / 2) ||
        p.v.size() != p.u.size()) {
        return {};
    }
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // With a null pointer libjpeg allocates the buffer itself and sets out and outSize on
    // finishing; it has to be released with free.
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = p.width;
    info.image_height = p.height;
    info.input_components = 3;
    info.in_color_space = JCS_YCbCr;
    // The defaults depend on the input colour space set above and overwrite the other settings, so
    // the overrides follow them.
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, JCS_YCbCr);
    jpeg_set_quality(&info, quality, TRUE);
    info.write_JFIF_header = FALSE;
    // No restart markers inside the scan: the loop that removes stuffing relies on each 0xFF there
    // being followed by a zero.
    info.restart_interval = 0;
    // The planes are passed as they are, with no colour conversion or downsampling, so the
    // sampling factors must describe their real sizes: luma 2 by 2 against chroma 1 by 1.
    info.raw_data_in = TRUE;
    info.comp_info[0].h_samp_factor = 2;
    info.comp_info[0].v_samp_factor = 2;
    for (int c = 1; c < 3; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    const uint32_t half = p.width / 2;
    JSAMPROW yRows[16], uRows[8], vRows[8];
    JSAMPARRAY planes[3] = {yRows, uRows, vRows};
    for (uint32_t row = 0; row < p.height; row += 16) {
        for (uint32_t i = 0; i < 16; ++i) {
            yRows[i] = const_cast<uint8_t*>(&p.y[(row + i) * p.width]);
        }
        for (uint32_t i = 0; i < 8; ++i) {
            // 16 luma rows go with 8 chroma rows: at row 16 the chroma rows are 8 to 15.
            uRows[i] = const_cast<uint8_t*>(&p.u[(row / 2 + i) * half]);
            vRows[i] = const_cast<uint8_t*>(&p.v[(row / 2 + i) * half]);
        }
        jpeg_write_raw_data(&info, planes, 16);
    }
    jpeg_finish_compress(&info);
    // Copied before the buffer is freed below.
    std::vector<uint8_t> stuffed(out, out + outSize);
    jpeg_destroy_compress(&info);
    std::free(out);

    // the scan as movies keep it: every stuffed 0xFF 0x00 becomes a lone 0xFF
    u32 start = 0, end = 0;
    if (!THPFindScan(stuffed.data(), u32(stuffed.size()), &start, &end)) {
        return {};
    }
    std::vector<uint8_t> bytes(stuffed.begin(), stuffed.begin() + start);
    for (u32 i = start; i < end; ++i) {
        bytes.push_back(stuffed[i]);
        // After an 0xFF the next byte is skipped: 12 FF 00 34 becomes 12 FF 34. Bytes before start
        // and from end on are copied unchanged.
        i += stuffed[i] == 0xFF;
    }
    bytes.insert(bytes.end(), stuffed.begin() + end, stuffed.end());
    return bytes;
}

std::vector<uint32_t> AudioFrameCounts(const std::vector<uint32_t>& given) {
    const uint64_t unit = kDspAdpcmFrameSamples;
    std::vector<uint32_t> counts;
    uint64_t sum = 0, cut = 0;
    for (size_t f = 0; f < given.size(); ++f) {
        sum += given[f];
        // Cuts the running total down to a whole ADPCM frame and carries the remainder on; the
        // last frame rounds up so nothing is lost. With a unit of 14, counts of 20, 20, 20 have
        // ends at 14, 28, 70 and give 14, 14, 42.
        const uint64_t end = f + 1 < given.size() ? sum / unit * unit : Align(sum, unit);
        counts.push_back(uint32_t(end - cut));
        cut = end;
    }
    return counts;
}

std::vector<std::vector<uint8_t>> EncodeAudioTrack(const std::vector<int16_t>& pcm, uint32_t channels,
                                                   const std::vector<uint32_t>& counts) {
    size_t total = 0;
    for (uint32_t n : counts) {
        total += n;
    }
    std::vector<audiotools::DspAdpcm> coded;
    for (uint32_t c = 0; c < channels; ++c) {
        // The zeros supply silence where the rounded-up total runs past the samples given. The
        // input is interleaved, so channel c is each channels-th value from c.
        std::vector<int16_t> side(total, 0);
        for (size_t i = 0; i < total && i * channels + c < pcm.size(); ++i) {
            side[i] = pcm[i * channels + c];
        }
        // Each channel is coded once over its whole length and cut into blocks afterwards, so one
        // set of coefficients serves every block and the prediction runs on across the cuts.
        coded.push_back(audiotools::EncodeDspAdpcm(side.data(), side.size(), AdpcmPrediction::Truncated));
    }
    std::vector<std::vector<uint8_t>> blocks;
    size_t first = 0;
    for (uint32_t n : counts) {
        const uint32_t channelSize = DspAdpcmBytesForSamples(n);
        std::vector<uint8_t> block(THPAudioTrackHeaderBytes(channels), 0);
        PutBE32(block, 0, channelSize);
        PutBE32(block, 4, n);
        for (uint32_t c = 0; c < channels; ++c) {
            const audiotools::DspAdpcm& a = coded[c];
            for (uint32_t k = 0; k < kThpAdpcmCoefs; ++k) {
                PutBE16(block, sizeof(THPAudioTrackHeader) + (c * kThpAdpcmCoefs + k) * 2, a.coefs[k]);
            }
            // The histories follow the coefficients of all channels, four bytes per channel with
            // the newest sample first.
            const size_t history = sizeof(THPAudioTrackHeader) + (channels * kThpAdpcmCoefs + c * 2) * 2;
            // Taken from the decoded samples, not the source, because a decoder predicts from its
            // own output. Before the start of the stream the history is zero.
            PutBE16(block, history, first >= 1 ? a.decoded[first - 1] : 0);
            PutBE16(block, history + 2, first >= 2 ? a.decoded[first - 2] : 0);
        }
        for (uint32_t c = 0; c < channels; ++c) {
            // Exact because the counts are whole ADPCM frames: with 14 samples in 8 bytes, sample
            // 28 starts at byte 16.
            const auto from = coded[c].bytes.begin() + first / kDspAdpcmFrameSamples * kDspAdpcmFrameBytes;
            block.insert(block.end(), from, from + channelSize);
        }
        blocks.push_back(std::move(block));
        first += n;
    }
    return blocks;
}

std::vector<uint8_t> WriteMovie(const MovieLayout& layout, const std::vector<MovieFrame>& frames,
                                std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) {
            *error = why;
        }
        return std::vector<uint8_t>();
    };
    if (frames.empty()) {
        return fail("a movie needs a frame");
    }
    // Zero channels means a silent movie, for which the track count and the frames' tracks are not
    // used.
    if (layout.channels > 2 || (layout.channels && layout.trackCount == 0)) {
        return fail("audio must be mono or stereo with at least one track");
    }
    const bool sound = layout.channels > 0;
    const uint32_t components = sound ? 2 : 1;

    // the sound of each track as one stream, cut anew at whole ADPCM frames
    std::vector<std::vector<std::vector<uint8_t>>> audio(layout.trackCount);
    std::vector<uint32_t> counts;
    if (sound) {
        std::vector<uint32_t> given;
        std::vector<std::vector<int16_t>> streams(layout.trackCount);
        for (size_t f = 0; f < frames.size(); ++f) {
            if (frames[f].tracks.size() != layout.trackCount) {
                return fail("frame " + std::to_string(f) + ": wrong number of audio tracks");
            }
            const size_t samples = frames[f].tracks[0].size() / layout.channels;
            for (uint32_t t = 0; t < layout.trackCount; ++t) {
                const std::vector<int16_t>& pcm = frames[f].tracks[t];
                // Also catches a track that is not whole: 5 stereo values make 2 samples, and 4 is
                // not 5.
                if (pcm.size() != samples * layout.channels) {
                    return fail("frame " + std::to_string(f) + ": tracks of different lengths");
                }
                streams[t].insert(streams[t].end(), pcm.begin(), pcm.end());
            }
            given.push_back(uint32_t(samples));
        }
        // One set of counts cuts all tracks, so their blocks cover the same samples in every
        // frame.
        counts = AudioFrameCounts(given);
        for (uint32_t t = 0; t < layout.trackCount; ++t) {
            audio[t] = EncodeAudioTrack(streams[t], layout.channels, counts);
        }
    }

    const size_t infoEnd = sizeof(GC_movieHeader) + sizeof(GC_movieComponents) + sizeof(GC_movieVideoInfo) +
                           (sound ? sizeof(GC_movieAudioInfo) : 0);
    // Zeroed room for the headers, rounded up so that the first frame starts on a 32-byte
    // boundary.
    std::vector<uint8_t> out(Align(infoEnd, 32), 0);
    // the frames first, then the header that sums them up; each frame is padded to the disc's transfer
    // unit, after its last component
    std::vector<size_t> frameStarts;
    uint32_t largestFrame = 0, largestSamples = 0, totalSamples = 0;
    for (size_t f = 0; f < frames.size(); ++f) {
        const MovieFrame& frame = frames[f];
        std::vector<uint8_t> picture = EncodeJpeg(frame.picture, layout.quality);
        if (picture.empty() || frame.picture.width != layout.width || frame.picture.height != layout.height) {
            return fail("frame " + std::to_string(f) + ": the picture does not fit the movie");
        }
        // Padded before its size is recorded, so a reader adding that size to the picture's start
        // lands on the audio.
        picture.resize(Align(picture.size(), 4), 0);
        std::vector<uint8_t> tracks;
        for (uint32_t t = 0; sound && t < layout.trackCount; ++t) {
            tracks.insert(tracks.end(), audio[t][f].begin(), audio[t][f].end());
        }
        const size_t start = out.size();
        // A frame opens with the next frame's size at 0 and the previous one's at 4, then one size
        // per component: picture at 8, audio at 12.
        const size_t headerSize = sizeof(GC_movieFrameHeader) + 4 * components;
        const size_t frameSize = Align(headerSize + picture.size() + tracks.size(), 32);
        out.resize(start + frameSize, 0);
        PutBE32(out, start + 8, uint32_t(picture.size()));
        std::memcpy(&out[start + headerSize], picture.data(), picture.size());
        if (sound) {
            PutBE32(out, start + 12, uint32_t(tracks.size()));
            std::memcpy(&out[start + headerSize + picture.size()], tracks.data(), tracks.size());
            largestSamples = std::max(largestSamples, counts[f]);
            totalSamples += counts[f];
        }
        frameStarts.push_back(start);
        largestFrame = std::max(largestFrame, uint32_t(frameSize));
    }
    // each frame names the size of its neighbours; the last one's next is the first, for looping
    auto sizeOf = [&](size_t f) {
        size_t end = f + 1 < frameStarts.size() ? frameStarts[f + 1] : out.size();
        return uint32_t(end - frameStarts[f]);
    };
    for (size_t f = 0; f < frameStarts.size(); ++f) {
        PutBE32(out, frameStarts[f], sizeOf(f + 1 < frameStarts.size() ? f + 1 : 0));
        // The first frame has no previous one and stores 0. In a movie of one frame the next size
        // is its own.
        PutBE32(out, frameStarts[f] + 4, f ? sizeOf(f - 1) : 0);
    }

    auto* header = At<GC_movieHeader>(out, 0);
    std::memcpy(header->magic, kMovieMagic, 4);
    header->version = kMovieVersion;
    header->largestFrameSize = largestFrame;
    header->largestSampleCount = largestSamples;
    header->frameRate = layout.frameRate;
    header->frameCount = uint32_t(frames.size());
    header->firstFrameSize = sizeOf(0);
    header->allFramesSize = uint32_t(out.size() - frameStarts[0]);
    header->componentTableOffset = sizeof(GC_movieHeader);
    // No offset table is written; the sizes stored in the frames lead from one to the next.
    header->frameOffsetTableOffset = 0;
    header->firstFrameOffset = uint32_t(frameStarts.front());
    header->lastFrameOffset = uint32_t(frameStarts.back());
    size_t at = sizeof(GC_movieHeader);
    auto* table = At<GC_movieComponents>(out, at);
    table->count = components;
    // Unused slots read as none. The order of the kinds, picture then audio, is the order of the
    // sizes in each frame's header.
    std::memset(table->kinds, kMovieComponentNone, sizeof table->kinds);
    table->kinds[0] = kMovieComponentVideo;
    at += sizeof(GC_movieComponents);
    auto* video = At<GC_movieVideoInfo>(out, at);
    video->width = layout.width;
    video->height = layout.height;
    video->fieldCoding = 0;
    at += sizeof(GC_movieVideoInfo);
    if (sound) {
        table->kinds[1] = kMovieComponentAudio;
        auto* info = At<GC_movieAudioInfo>(out, at);
        info->channels = layout.channels;
        info->sampleRate = layout.sampleRate;
        // Samples per channel of one track, including the silence added by the last rounding.
        info->sampleCount = totalSamples;
        info->trackCount = layout.trackCount;
    }
    return out;
}

Picture GeneratePicture(const MovieLayout& layout, uint32_t frame) {
    Picture p;
    p.width = layout.width;
    p.height = layout.height;
    p.y.resize(size_t(p.width) * p.height);
    p.u.resize(size_t(p.width / 2) * (p.height / 2));
    p.v.resize(p.u.size());
    for (uint32_t y = 0; y < p.height; ++y) {
        for (uint32_t x = 0; x < p.width; ++x) {
            // Diagonal stripes with values from 32 to 221 that shift 4 pixels a frame and repeat
            // every 16 frames.
            p.y[y * p.width + x] = uint8_t(32 + ((x + y + frame * 4) % 64) * 3);
        }
    }
    for (size_t i = 0; i < p.u.size(); ++i) {
        // The two chroma planes move in opposite directions and repeat every 8 frames: frame 3 has
        // 112 and 144.
        p.u[i] = uint8_t(64 + (frame * 16) % 128);
        p.v[i] = uint8_t(192 - (frame * 16) % 128);
    }
    return p;
}

Picture GenerateGrainPicture(uint32_t width, uint32_t height, uint32_t seed) {
    Picture p;
    p.width = width;
    p.height = height;
    uint32_t state = seed * 2654435761u + 1;
    auto grain = [&](int base) {
        // Unsigned wraparound is part of the generator. The same seed and size give the same
        // picture, provided the calls keep their order, since all planes draw on one state.
        state = state * 1664525u + 1013904223u;
        // The top byte adds -128 to 127 to the base; the clamp keeps the sum from wrapping when
        // narrowed to a byte.
        return uint8_t(std::clamp(base + int(state >> 24) - 128, 0, 255));
    };
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            p.y.push_back(grain(int(40 + (x * 160) / width + y)));
        }
    }
    for (uint32_t i = 0; i < (width / 2) * (height / 2); ++i) {
        p.u.push_back(grain(110));
        p.v.push_back(grain(150));
    }
    return p;
}

std::vector<MovieFrame> GenerateFrames(const MovieLayout& layout, uint32_t frameCount) {
    std::vector<MovieFrame> frames(frameCount);
    // Rounded down: 32000 samples at 29.97 frames a second give 1067. A rate of zero gives no
    // samples instead of a division by zero.
    uint32_t perFrame = layout.frameRate > 0 ? uint32_t(layout.sampleRate / layout.frameRate) : 0;
    for (uint32_t f = 0; f < frameCount; ++f) {
        frames[f].picture = GeneratePicture(layout, f);
        if (!layout.channels) {
            continue;
        }
        for (uint32_t t = 0; t < layout.trackCount; ++t) {
            std::vector<int16_t> pcm(size_t(perFrame) * layout.channels);
            for (uint32_t i = 0; i < perFrame; ++i) {
                // Time counts from the start of the movie, not of the frame, so the tone runs on
                // smoothly across frame borders.
                double time = double(f * perFrame + i) / layout.sampleRate;
                // Track 0 sounds at 440 Hz, track 1 at 880 and so on; a second channel gets the
                // same tone at half the level.
                int16_t s = int16_t(8000 * std::sin(2 * M_PI * 440.0 * (t + 1) * time));
                for (uint32_t c = 0; c < layout.channels; ++c) {
                    pcm[i * layout.channels + c] = c == 0 ? s : int16_t(s / 2);
                }
            }
            frames[f].tracks.push_back(std::move(pcm));
        }
    }
    return frames;
}

}  // namespace movie
