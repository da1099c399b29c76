// game/base/TextReaders.cpp: loading a definition text, quoted strings and lists, the decimal reader.
#include "game/base/TextReaders.h"

#include <cstring>

#include "engine/archive/ResourceArchive.h"
#include "engine/disc/FileSystem.h"
#include "engine/memory/Heap.h"
#include "engine/text/Strings.h"
#include "engine/text/Tokenizer.h"

namespace {

// The loaded text goes to the caller, or back to the heap when the caller does not want it.
int HandOver(void* block, char** text) {
    if (text) {
        *text = static_cast<char*>(block);
    } else {
        FreeManagedMemory(block, 0);
    }
    return 1;
}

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
    return HandOver(block, text);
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
    return HandOver(block, text);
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

namespace {

// After blanks, a double-quoted string from *start to its closing quote at *end; the cursor goes past
// it. 0 with the cursor unchanged without an opening quote or a closing one.
int FindQuotedString(char** cursor, char** start, char** end) {
    char* p = *cursor;
    SkipBlankSpace(&p);
    if (*p != '"') {
        return 0;
    }
    char* close = std::strchr(p + 1, '"');
    if (!close) {
        return 0;
    }
    *start = p + 1;
    *end = close;
    *cursor = close + 1;
    return 1;
}

// The walk of a list: visit gets each string's bounds and refuses one with 0.
template <typename Visit>
int WalkStringList(const char* name, char** cursor, int* count, Visit visit) {
    if (count) {
        *count = 0;
    }
    char* p = *cursor;
    if (!MatchWord2(name, &p)) {
        return 1;
    }
    if (!MatchWord2("{", &p)) {
        return 0;
    }
    int n = 0;
    while (SkipComments(&p) && !MatchWord("}", &p)) {
        char* start = nullptr;
        char* end = nullptr;
        if (!FindQuotedString(&p, &start, &end) || !visit(n, start, end)) {
            return 0;
        }
        ++n;
    }
    if (count) {
        *count = n;
    }
    *cursor = p;
    return 1;
}

}  // namespace

int ScanQuotedString(char** cursor, char** out) {
    char* start = nullptr;
    char* end = nullptr;
    if (!FindQuotedString(cursor, &start, &end)) {
        return 0;
    }
    *end = 0;
    *out = start;
    return 1;
}

int ReadQuotedStringD(char* dest, int size, char** cursor) {
    char* start = nullptr;
    char* end = nullptr;
    if (size < 1 || !FindQuotedString(cursor, &start, &end)) {
        return 0;
    }
    int n = int(end - start);
    if (n > size - 1) {
        n = size - 1;
    }
    std::memcpy(dest, start, size_t(n));
    dest[n] = 0;
    return 1;
}

int ReadStringList(const char* name, char** cursor, char** list, int* count, int max) {
    return WalkStringList(name, cursor, count, [list, max](int n, char* start, char* end) {
        // the limit comes before the store: a list one too long writes nothing past its end
        if (n >= max) {
            return 0;
        }
        *end = 0;
        LowerCase(start);
        list[n] = start;
        return 1;
    });
}

int CountStringList(const char* name, char** cursor, int* count) {
    return WalkStringList(name, cursor, count, [](int, char*, char*) { return 1; });
}

int FindListedString(const char* s, char** list, int count, int* index) {
    for (int i = 0; i < count; ++i) {
        if (EqualString(list[i], s)) {
            if (index) {
                *index = i;
            }
            return 1;
        }
    }
    return 0;
}
