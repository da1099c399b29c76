// platform/thp/THPVideo.cpp: a movie frame's baseline-JPEG picture into Y, U and V texture planes.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "platform/thp/THP.h"

namespace {

struct DecodeError {
    jpeg_error_mgr manager;
    std::jmp_buf escape;
};

void OnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<DecodeError*>(info->err)->escape, 1);
}
void OnMessage(j_common_ptr) {}
// a warning is damaged data: the picture would show it
void OnEmit(j_common_ptr info, int level) {
    if (level < 0) {
        OnError(info);
    }
}

u32 BE16(const u8* p) {
    return u32(p[0]) << 8 | p[1];
}

// the picture as a standard JPEG, its scan byte-stuffed; the caller frees it
u8* StuffedPicture(const u8* jpeg, u32 size, u32* stuffedSize) {
    u32 start = 0, end = 0;
    if (!THPFindScan(jpeg, size, &start, &end)) {
        return nullptr;
    }
    u32 extra = 0;
    for (u32 i = start; i < end; ++i) {
        extra += jpeg[i] == 0xFF;
    }
    u8* out = static_cast<u8*>(std::malloc(size_t(end) + extra + 2));
    if (!out) {
        return nullptr;
    }
    std::memcpy(out, jpeg, start);
    u32 at = start;
    for (u32 i = start; i < end; ++i) {
        out[at++] = jpeg[i];
        if (jpeg[i] == 0xFF) {
            out[at++] = 0x00;
        }
    }
    out[at++] = 0xFF;
    out[at++] = 0xD9;
    *stuffedSize = at;
    return out;
}

// linear rows into an I8 texture, rows [row0, row0 + rows)
void StoreRows(u8* plane, u32 width, u32 row0, u32 rows, const u8* linear) {
    for (u32 r = 0; r < rows; ++r) {
        const u8* src = linear + r * width;
        u32 y = row0 + r;
        for (u32 x = 0; x < width; x += 8) {
            std::memcpy(plane + THPI8Index(x, y, width), src + x, 8);
        }
    }
}

}  // namespace

BOOL THPInit() {
    return TRUE;
}

int THPFindScan(const u8* jpeg, u32 size, u32* scanStart, u32* scanEnd) {
    if (!jpeg || size < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) {
        return 0;
    }
    // the segments before the scan each give their length
    u32 at = 2;
    while (true) {
        if (size - at < 4 || jpeg[at] != 0xFF) {
            return 0;
        }
        const u8 marker = jpeg[at + 1];
        const u32 length = BE16(jpeg + at + 2);
        if (length < 2 || length > size - at - 2) {
            return 0;
        }
        at += 2 + length;
        if (marker == 0xDA) {
            break;
        }
    }
    for (u32 end = size - 1; end > at; --end) {
        if (jpeg[end - 1] == 0xFF && jpeg[end] == 0xD9) {
            *scanStart = at;
            *scanEnd = end - 1;
            return 1;
        }
    }
    return 0;
}

namespace {

// the picture's planes into linear ys, us and vs; line is room for two rows of full-size YCbCr
s32 DecodePlanes(const u8* jpeg, u32 size, u8* ys, u8* us, u8* vs, u8* line, u32 width, u32 height) {
    const u32 half = width / 2;
    jpeg_decompress_struct info;
    DecodeError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = OnError;
    error.manager.output_message = OnMessage;
    error.manager.emit_message = OnEmit;
    jpeg_create_decompress(&info);
    if (setjmp(error.escape)) {
        jpeg_destroy_decompress(&info);
        return THP_VIDEO_BAD_STREAM;
    }
    jpeg_mem_src(&info, jpeg, size);
    jpeg_read_header(&info, TRUE);
    if (info.image_width != width || info.image_height != height) {
        jpeg_destroy_decompress(&info);
        return THP_VIDEO_BAD_SIZE;
    }
    if (info.jpeg_color_space == JCS_YCbCr && info.num_components == 3 &&
        info.comp_info[0].h_samp_factor == 2 && info.comp_info[0].v_samp_factor == 2 &&
        info.comp_info[1].h_samp_factor == 1 && info.comp_info[1].v_samp_factor == 1 &&
        info.comp_info[2].h_samp_factor == 1 && info.comp_info[2].v_samp_factor == 1) {
        // the movie's own layout: the planes come out as they are stored, without resampling
        info.raw_data_out = TRUE;
        jpeg_start_decompress(&info);
        JSAMPROW yRows[16], uRows[8], vRows[8];
        JSAMPARRAY planes[3] = {yRows, uRows, vRows};
        while (info.output_scanline < height) {
            u32 row = info.output_scanline;
            for (u32 i = 0; i < 16; ++i) {
                yRows[i] = ys + (row + i) * width;
            }
            for (u32 i = 0; i < 8; ++i) {
                uRows[i] = us + (row / 2 + i) * half;
                vRows[i] = vs + (row / 2 + i) * half;
            }
            if (jpeg_read_raw_data(&info, planes, 16) != 16) {
                break;
            }
        }
    } else {
        // any other baseline picture: full-size YCbCr (grey gives neutral colour), chroma averaged
        info.out_color_space = JCS_YCbCr;
        jpeg_start_decompress(&info);
        while (info.output_scanline < height) {
            u32 row = info.output_scanline;
            JSAMPROW rows[2] = {line, line + width * 3};
            jpeg_read_scanlines(&info, rows, 1);
            jpeg_read_scanlines(&info, rows + 1, 1);
            for (u32 x = 0; x < width; ++x) {
                ys[row * width + x] = line[x * 3];
                ys[(row + 1) * width + x] = line[width * 3 + x * 3];
            }
            for (u32 x = 0; x < half; ++x) {
                for (int c = 1; c <= 2; ++c) {
                    u32 sum = line[(2 * x) * 3 + c] + line[(2 * x + 1) * 3 + c] +
                              line[width * 3 + (2 * x) * 3 + c] + line[width * 3 + (2 * x + 1) * 3 + c];
                    (c == 1 ? us : vs)[(row / 2) * half + x] = u8((sum + 2) / 4);
                }
            }
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return THP_VIDEO_OK;
}

}  // namespace

s32 THPVideoDecode(const void* jpeg, u32 size, u8* yPlane, u8* uPlane, u8* vPlane, u32 width, u32 height) {
    if (width == 0 || height == 0 || width % 16 != 0 || height % 16 != 0) {
        return THP_VIDEO_BAD_LAYOUT;
    }
    u32 stuffedSize = 0;
    u8* stuffed = StuffedPicture(static_cast<const u8*>(jpeg), size, &stuffedSize);
    if (!stuffed) {
        return THP_VIDEO_BAD_STREAM;
    }
    // the planes are written only once the whole picture is decoded, so a damaged frame leaves the
    // texture set as it was
    const u32 half = width / 2;
    u8* scratch = static_cast<u8*>(std::malloc(width * height + 2 * half * (height / 2) + width * 3 * 2));
    if (!scratch) {
        std::free(stuffed);
        return THP_VIDEO_BAD_STREAM;
    }
    u8* ys = scratch;
    u8* us = ys + width * height;
    u8* vs = us + half * (height / 2);
    s32 result = DecodePlanes(stuffed, stuffedSize, ys, us, vs, vs + half * (height / 2), width, height);
    if (result == THP_VIDEO_OK) {
        StoreRows(yPlane, width, 0, height, ys);
        StoreRows(uPlane, half, 0, height / 2, us);
        StoreRows(vPlane, half, 0, height / 2, vs);
    }
    std::free(scratch);
    std::free(stuffed);
    return result;
}
