// tools/movie/MovieWriter.cpp: the movie writer.
#include "tools/movie/MovieWriter.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "engine/formats/GC_movie.h"
#include "platform/thp/THP.h"

namespace movie {

const int16_t kAdpcmCoefs[16] = {0,    0,     2048, 0,     4096, -2048, 3840, -1792,
                                 3968, -1984, 3072, -1024, 1024, 0,     2560, -512};

std::vector<uint8_t> EncodeJpeg(const Picture& p, int quality) {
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
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = p.width;
    info.image_height = p.height;
    info.input_components = 3;
    info.in_color_space = JCS_YCbCr;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, JCS_YCbCr);
    jpeg_set_quality(&info, quality, TRUE);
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
            uRows[i] = const_cast<uint8_t*>(&p.u[(row / 2 + i) * half]);
            vRows[i] = const_cast<uint8_t*>(&p.v[(row / 2 + i) * half]);
        }
        jpeg_write_raw_data(&info, planes, 16);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> bytes(out, out + outSize);
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
}

std::vector<uint8_t> EncodeAdpcm(const int16_t* samples, uint32_t count, uint32_t stride,
                                 AdpcmHistory& history) {
    const uint32_t frames = (count + kThpAdpcmFrameSamples - 1) / kThpAdpcmFrameSamples;
    std::vector<uint8_t> out(frames * kThpAdpcmFrameBytes, 0);
    for (uint32_t f = 0; f < frames; ++f) {
        uint32_t first = f * kThpAdpcmFrameSamples;
        uint32_t n = std::min(kThpAdpcmFrameSamples, count - first);
        // try every predictor and scale, keep the one the decoder follows most closely
        double bestError = -1;
        uint8_t best[kThpAdpcmFrameBytes] = {};
        AdpcmHistory bestHistory;
        for (int p = 0; p < 8; ++p) {
            int c1 = kAdpcmCoefs[p * 2], c2 = kAdpcmCoefs[p * 2 + 1];
            for (int scale = 0; scale <= 12; ++scale) {
                uint8_t frame[kThpAdpcmFrameBytes] = {uint8_t(p << 4 | scale)};
                int h1 = history.h1, h2 = history.h2;
                double error = 0;
                for (uint32_t i = 0; i < kThpAdpcmFrameSamples; ++i) {
                    int x = i < n ? samples[(first + i) * stride] : 0;
                    int predicted = (c1 * h1 + c2 * h2 + 1024) >> 11;
                    int code = int(std::lround(double(x - predicted) / double(1 << scale)));
                    code = code < -8 ? -8 : code > 7 ? 7 : code;
                    int s = THPAdpcmSample(code & 15, scale, c1, c2, h1, h2);
                    if (i < n) {
                        error += double(x - s) * double(x - s);
                    }
                    frame[1 + i / 2] |= uint8_t(i % 2 == 0 ? (code & 15) << 4 : code & 15);
                    h2 = h1;
                    h1 = s;
                }
                if (bestError < 0 || error < bestError) {
                    bestError = error;
                    std::memcpy(best, frame, sizeof best);
                    bestHistory.h1 = h1;
                    bestHistory.h2 = h2;
                }
            }
        }
        std::memcpy(&out[f * kThpAdpcmFrameBytes], best, sizeof best);
        history = bestHistory;
    }
    return out;
}

std::vector<uint8_t> EncodeAudioTrack(const std::vector<int16_t>& pcm, uint32_t channels,
                                      AdpcmHistory* history) {
    const uint32_t samples = uint32_t(pcm.size() / channels);
    std::vector<uint8_t> data[2];
    THPAudioTrackHeader header{};
    for (uint32_t c = 0; c < channels; ++c) {
        bes16* h = c == 0 ? header.historyLeft : header.historyRight;
        h[0] = int16_t(history[c].h1);
        h[1] = int16_t(history[c].h2);
        data[c] = EncodeAdpcm(pcm.data() + c, samples, channels, history[c]);
    }
    header.channelSize = uint32_t(data[0].size());
    header.sampleCount = samples;
    for (int i = 0; i < 16; ++i) {
        header.coefLeft[i] = kAdpcmCoefs[i];
        header.coefRight[i] = kAdpcmCoefs[i];
    }
    const auto* raw = reinterpret_cast<const uint8_t*>(&header);
    std::vector<uint8_t> track(raw, raw + sizeof header);
    for (uint32_t c = 0; c < channels; ++c) {
        track.insert(track.end(), data[c].begin(), data[c].end());
    }
    return track;
}

namespace {

void PutBE32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = uint8_t(v >> 24);
    out[at + 1] = uint8_t(v >> 16);
    out[at + 2] = uint8_t(v >> 8);
    out[at + 3] = uint8_t(v);
}

template <typename T>
T* At(std::vector<uint8_t>& out, size_t at) {
    return reinterpret_cast<T*>(out.data() + at);
}

size_t Align32(size_t n) {
    return (n + 31) & ~size_t(31);
}

}  // namespace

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
    if (layout.channels > 2 || (layout.channels && layout.trackCount == 0)) {
        return fail("audio must be mono or stereo with at least one track");
    }
    const bool sound = layout.channels > 0;
    const uint32_t components = sound ? 2 : 1;
    size_t infoEnd = sizeof(GC_movieHeader) + sizeof(GC_movieComponents) + sizeof(GC_movieVideoInfo) +
                     (sound ? sizeof(GC_movieAudioInfo) : 0);
    std::vector<uint8_t> out(Align32(infoEnd), 0);

    // the frames first, then the header that sums them up
    std::vector<AdpcmHistory> history(layout.trackCount * 2);
    std::vector<size_t> frameStarts;
    uint32_t largestFrame = 0, largestSamples = 0, totalSamples = 0;
    for (size_t f = 0; f < frames.size(); ++f) {
        const MovieFrame& frame = frames[f];
        std::vector<uint8_t> picture = EncodeJpeg(frame.picture, layout.quality);
        if (picture.empty() || frame.picture.width != layout.width || frame.picture.height != layout.height) {
            return fail("frame " + std::to_string(f) + ": the picture does not fit the movie");
        }
        std::vector<uint8_t> audio;
        uint32_t samples = 0;
        if (sound) {
            if (frame.tracks.size() != layout.trackCount) {
                return fail("frame " + std::to_string(f) + ": wrong number of audio tracks");
            }
            samples = uint32_t(frame.tracks[0].size() / layout.channels);
            std::vector<std::vector<uint8_t>> tracks;
            size_t trackSize = 0;
            for (uint32_t t = 0; t < layout.trackCount; ++t) {
                const std::vector<int16_t>& pcm = frame.tracks[t];
                if (pcm.size() != size_t(samples) * layout.channels) {
                    return fail("frame " + std::to_string(f) + ": tracks of different lengths");
                }
                std::vector<uint8_t> track = EncodeAudioTrack(pcm, layout.channels, &history[t * 2]);
                trackSize = std::max(trackSize, Align32(track.size()));
                tracks.push_back(std::move(track));
            }
            for (auto& track : tracks) {
                track.resize(trackSize, 0);
                audio.insert(audio.end(), track.begin(), track.end());
            }
        }
        size_t start = out.size();
        size_t headerSize = sizeof(GC_movieFrameHeader) + 4 * components;
        size_t pictureSize = Align32(picture.size());
        size_t frameSize = Align32(headerSize + pictureSize + audio.size());
        out.resize(start + frameSize, 0);
        PutBE32(out, start + 8, uint32_t(pictureSize));
        if (sound) {
            PutBE32(out, start + 12, uint32_t(audio.size()));
        }
        std::memcpy(&out[start + headerSize], picture.data(), picture.size());
        if (!audio.empty()) {
            std::memcpy(&out[start + headerSize + pictureSize], audio.data(), audio.size());
        }
        frameStarts.push_back(start);
        largestFrame = std::max(largestFrame, uint32_t(frameSize));
        largestSamples = std::max(largestSamples, samples);
        totalSamples += samples;
    }
    // each frame names the size of its neighbours; the last one's next is the first, for looping
    auto sizeOf = [&](size_t f) {
        size_t end = f + 1 < frameStarts.size() ? frameStarts[f + 1] : out.size();
        return uint32_t(end - frameStarts[f]);
    };
    for (size_t f = 0; f < frameStarts.size(); ++f) {
        PutBE32(out, frameStarts[f], sizeOf(f + 1 < frameStarts.size() ? f + 1 : 0));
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
    header->frameOffsetTableOffset = 0;
    header->firstFrameOffset = uint32_t(frameStarts.front());
    header->lastFrameOffset = uint32_t(frameStarts.back());
    size_t at = sizeof(GC_movieHeader);
    auto* table = At<GC_movieComponents>(out, at);
    table->count = components;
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
        auto* audio = At<GC_movieAudioInfo>(out, at);
        audio->channels = layout.channels;
        audio->sampleRate = layout.sampleRate;
        audio->sampleCount = totalSamples;
        audio->trackCount = layout.trackCount;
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
            p.y[y * p.width + x] = uint8_t(32 + ((x + y + frame * 4) % 64) * 3);
        }
    }
    for (size_t i = 0; i < p.u.size(); ++i) {
        p.u[i] = uint8_t(64 + (frame * 16) % 128);
        p.v[i] = uint8_t(192 - (frame * 16) % 128);
    }
    return p;
}

std::vector<MovieFrame> GenerateFrames(const MovieLayout& layout, uint32_t frameCount) {
    std::vector<MovieFrame> frames(frameCount);
    uint32_t perFrame = layout.frameRate > 0 ? uint32_t(layout.sampleRate / layout.frameRate) : 0;
    for (uint32_t f = 0; f < frameCount; ++f) {
        frames[f].picture = GeneratePicture(layout, f);
        if (!layout.channels) {
            continue;
        }
        for (uint32_t t = 0; t < layout.trackCount; ++t) {
            std::vector<int16_t> pcm(size_t(perFrame) * layout.channels);
            for (uint32_t i = 0; i < perFrame; ++i) {
                double time = double(f * perFrame + i) / layout.sampleRate;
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
