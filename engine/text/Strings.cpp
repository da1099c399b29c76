// engine/text/Strings.cpp: the string primitives.
#include "engine/text/Strings.h"

#include <cstring>

#include "engine/text/Tokenizer.h"
#include "platform/os/OS.h"

namespace {

using uchar = unsigned char;

constexpr uchar kSharpS = 0xDF;
// This and the division sign lie inside the accented letter ranges, exactly 0x20 apart, so a case
// change that did not except them would turn one into the other.
constexpr uchar kMultiplicationSign = 0xD7;
constexpr uchar kDivisionSign = 0xF7;

// the length of s without the blank space at its end
int TrimmedLength(const char* s) {
    int n = StringLength(s);
    while (n > 0 && IsBlank(uchar(s[n - 1]))) {
        --n;
    }
    return n;
}

// the length of s when it holds its NUL within size bytes, else -1
int BoundedLength(const char* s, int size) {
    // The search stops at size bytes, so a buffer without a NUL is never read past its end.
    const void* nul = size > 0 ? std::memchr(s, 0, size_t(size)) : nullptr;
    return nul ? int(static_cast<const char*>(nul) - s) : -1;
}

int Compare(const char* a, const char* b, bool caseless) {
    const uchar* p = reinterpret_cast<const uchar*>(a);
    const uchar* q = reinterpret_cast<const uchar*>(b);
    for (;; ++p, ++q) {
        int x = caseless ? UpperChar(*p) : *p;
        int y = caseless ? UpperChar(*q) : *q;
        if (x == 0 && y == 0) {
            return 0;
        }
        if (x == 0) {
            // kept as the game has it: a proper prefix also answers 1
            return 1;
        }
        // This also settles the case where b ends first: y is then 0, x is greater and the answer
        // is 1.
        if (x != y) {
            return x > y ? 1 : -1;
        }
    }
}

int Begins(const char* s, const char* prefix, bool caseless) {
    const uchar* p = reinterpret_cast<const uchar*>(s);
    for (const uchar* q = reinterpret_cast<const uchar*>(prefix); *q; ++p, ++q) {
        // No separate test for the end of s is needed: its NUL differs from every byte of prefix,
        // so the loop leaves before p passes it.
        if (caseless ? UpperChar(*p) != UpperChar(*q) : *p != *q) {
            return 0;
        }
    }
    return 1;
}

}  // namespace

int CopyString(char* dst, int size, const char* src) {
    int n = StringLength(src);
    // The NUL needs a place too: size 4 takes at most 3 characters.
    if (n >= size) {
        OSReport("Strings: copy of %d bytes refused, room for %d\n", n + 1, size);
        if (size > 0) {
            dst[0] = 0;
        }
        return 0;
    }
    // memmove, so src may overlap dst.
    std::memmove(dst, src, size_t(n) + 1);
    return 1;
}

int AppendString(char* dst, int size, const char* src) {
    int have = BoundedLength(dst, size);
    int n = StringLength(src);
    // With size 8 and 5 bytes in dst there is room for 2 more and the NUL, so n of 3 is refused. A
    // dst without a NUL in its size is refused as well.
    if (have < 0 || n >= size - have) {
        OSReport("Strings: append of %d bytes refused, room for %d\n", n, have < 0 ? 0 : size - have - 1);
        return 0;
    }
    // Appending a buffer to itself overlaps at the old NUL, which memmove allows.
    std::memmove(dst + have, src, size_t(n) + 1);
    return 1;
}

int StringLength(const char* s) {
    return int(std::strlen(s));
}

int EqualString(const char* a, const char* b) {
    return std::strcmp(a, b) == 0;
}

int StringBegins(const char* s, const char* prefix) {
    return Begins(s, prefix, false);
}

int CompareStrings(const char* a, const char* b) {
    return Compare(a, b, false);
}

int UpperChar(int c) {
    return c >= 'a' && c <= 'z' ? c - 0x20 : c;
}

int CaselessEqualString(const char* a, const char* b) {
    return Compare(a, b, true) == 0;
}

int CaselessStringBegins(const char* s, const char* prefix) {
    return Begins(s, prefix, true);
}

int CaselessCompareStrings(const char* a, const char* b) {
    return Compare(a, b, true);
}

// Counts the sharp s bytes first to learn the final length, then converts in one backward pass.
// "Fu", a sharp s and one space: end is 3, grown is 4, and the result "FUSS" needs a size of at
// least 5.
int UpperCase(char* s, int size) {
    int length = StringLength(s);
    int sharpCount = 0;
    for (int i = 0; i < length; ++i) {
        sharpCount += uchar(s[i]) == kSharpS;
    }
    // each sharp s takes one more byte, and the blank space after it goes
    int end = sharpCount ? TrimmedLength(s) : length;
    int grown = end + sharpCount;
    // Without a sharp s the length cannot change, so size is not consulted.
    if (sharpCount && grown >= size) {
        OSReport("Strings: upper case of %d bytes refused, room for %d\n", grown + 1, size);
        return 0;
    }
    // from the end backwards, so every byte is read before its place is written
    int w = grown;
    s[w] = 0;
    for (int r = end - 1; r >= 0; --r) {
        uchar c = uchar(s[r]);
        if (c == kSharpS) {
            s[--w] = 'S';
            s[--w] = 'S';
            continue;
        }
        if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFD && c != kDivisionSign)) {
            c = uchar(c - 0x20);
        }
        s[--w] = char(c);
    }
    return 1;
}

void LowerCase(char* s) {
    for (; *s; ++s) {
        uchar c = uchar(*s);
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDD && c != kMultiplicationSign)) {
            *s = char(c + 0x20);
        }
    }
}

int FindSubstring(const char* text, int length, const char* find, int* position) {
    if (!*find) {
        if (*text) {
            return 0;
        }
        if (position) {
            *position = 0;
        }
        return 1;
    }
    // The bound is exclusive, hence the extra one in the callers' length: for "bc" in "abc",
    // length 4 gives last 2 and the match at 1 is reached, while 3 would stop before it.
    int last = length - StringLength(find);
    for (int i = 0; i < last && text[i]; ++i) {
        if (Begins(text + i, find, false)) {
            if (position) {
                *position = i;
            }
            return 1;
        }
    }
    return 0;
}

// Measures all three pieces before it writes. For "see <n> now", find "<n>" and replacement "two
// ", the lengths are 4 before, 3 for the trimmed replacement and 4 after, so total is 11 and size
// must be at least 12.
int ReplaceSubstring(char** text, const char* find, const char* replacement, char** output, int size) {
    char* src = *text;
    char* out = *output;
    int length = StringLength(src);
    int at = 0;
    if (!*find || !FindSubstring(src, length + 1, find, &at)) {
        OSReport("Strings: replacement refused, '%s' not in the text\n", find);
        return 0;
    }
    // SkipToken moves this local cursor, so the caller's *text stays put.
    char* token = src + at;
    SkipToken(&token);
    // the find goes whole even where it is not a token of its own
    int tokenEnd = int(token - src);
    int findEnd = at + StringLength(find);
    if (tokenEnd < findEnd) {
        tokenEnd = findEnd;
    }
    int replacementLength = TrimmedLength(replacement);
    int restLength = TrimmedLength(src + tokenEnd);
    int total = at + replacementLength + restLength;
    if (total >= size) {
        OSReport("Strings: replacement of %d bytes refused, room for %d\n", total + 1, size);
        return 0;
    }
    // the rest moves first: in place it may lie where the replacement goes
    std::memmove(out + at + replacementLength, src + tokenEnd, size_t(restLength));
    // Written only after the rest has moved: when the text shrinks in place, this position can lie
    // within the rest's old bytes.
    out[total] = 0;
    std::memmove(out, src, size_t(at));
    std::memcpy(out + at, replacement, size_t(replacementLength));
    return 1;
}

// Both words are read before either is written, and memcpy lets the addresses be unaligned.
void SwapDword(void* a, void* b) {
    uint32_t x;
    uint32_t y;
    std::memcpy(&x, a, 4);
    std::memcpy(&y, b, 4);
    std::memcpy(a, &y, 4);
    std::memcpy(b, &x, 4);
}
