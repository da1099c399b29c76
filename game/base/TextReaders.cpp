// game/base/TextReaders.cpp: loading a definition text and the decimal reader.
#include "game/base/TextReaders.h"

#include <cstring>

#include "engine/archive/ResourceArchive.h"
#include "engine/disc/FileSystem.h"
#include "engine/memory/Heap.h"
#include "engine/text/Tokenizer.h"

namespace {

int LoadDevelopmentFile(const char* path, char** text) {
    GC_file_tag* file = nullptr;
    u32 size = 0;
    if (!FileOpen(path, &file)) {
        return 0;
    }
    void* block = nullptr;
    if (!FileGetSize(file, &size) || size >= 0x7FFFFFFFu || !AllocateTempMemory(&block, int(size + 1))) {
        FileClose(file);
        return 0;
    }
    if (!FileRead(file, block, size)) {
        FreeManagedMemory(block, 0);
        FileClose(file);
        return 0;
    }
    static_cast<char*>(block)[size] = 0;
    FileClose(file);
    if (text) {
        *text = static_cast<char*>(block);
    }
    return 1;
}

}  // namespace

int LoadSetupFile(unsigned rsid, const char* path, char** text) {
    if (rsid == 0) {
        return path ? LoadDevelopmentFile(path, text) : 0;
    }
    resourceHeader header;
    if (!GetResourceHeader(RSID(rsid), &header) || !header.data) {
        return 0;
    }
    const u32 size = header.unpackedSize;
    void* block = nullptr;
    if (size >= 0x7FFFFFFFu || !AllocateTempMemory(&block, int(size + 1))) {
        return 0;
    }
    // the copy takes the unpacked size and one terminating zero more, whether or not the text has one
    std::memcpy(block, header.data.Get(), size);
    static_cast<char*>(block)[size] = 0;
    if (text) {
        *text = static_cast<char*>(block);
    } else {
        FreeManagedMemory(block, 0);
    }
    return 1;
}

int ReadFloatFx(char** cursor, float* value) {
    SkipBlankSpace(cursor);
    char* p = *cursor;
    float sign = 1.0f;
    if (*p == '+') {
        ++p;
    }
    if (*p == '-') {
        sign = -1.0f;
        ++p;
    }
    float v = 0.0f;
    while (*p >= '0' && *p <= '9') {
        v = v * 10.0f + float(*p - '0');
        ++p;
    }
    if (*p == '.') {
        ++p;
        float weight = 0.1f;
        while (*p >= '0' && *p <= '9') {
            v += float(*p - '0') * weight;
            weight *= 0.1f;
            ++p;
        }
    }
    *value = sign * v;
    *cursor = p;
    return 1;
}
