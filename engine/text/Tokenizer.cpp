// engine/text/Tokenizer.cpp: the definition-text tokenizer.
#include "engine/text/Tokenizer.h"

#include <cstdint>
#include <cstring>

#include "engine/text/Strings.h"

namespace {

using uchar = unsigned char;

// Walks a NUL-terminated text in small steps for a reader that keeps its own cursor. The calls
// share no state beyond that cursor: each one works on a local pointer and writes the caller's
// only once its step has succeeded, so a reader can try one form after another from the same
// place. The byte tests decide where words, tokens and numbers stop, and the helpers after them
// pass over blanks, comments and signs first.
bool IsDigit(uchar c) {
    return c >= '0' && c <= '9';
}
bool IsAsciiLetter(uchar c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsEndOfLine(uchar c) {
    return c == '\n' || c == '\r';
}

bool IsWordByte(uchar c) {
    return IsAsciiLetter(c) || IsDigit(c) || c == '.' || c == '\\' || c == '_';
}

// 0xD7 is cut out of the range because in Latin-1 it is the multiplication sign, not a letter.
bool IsTokenByte(uchar c) {
    return IsAsciiLetter(c) || IsDigit(c) || (c >= 0xC0 && c <= 0xDC && c != 0xD7) || c == '<' || c == '>';
}

bool IsNumberEnd(uchar c) {
    return c == 0 || IsBlank(c) || c == ',' || c == ')' || c == '>';
}

char* Blanks(char* p) {
    while (IsBlank(uchar(*p))) {
        ++p;
    }
    return p;
}

// the cursor is moved over blank space and comments, and is left on the NUL when nothing else is left
char* BlanksAndComments(char* p) {
    // The line end that stops a comment is itself blank, so the next round takes it and several
    // comment lines in a row are passed. p[1] is read only after p[0] was '/', so the read never
    // goes beyond the NUL.
    for (;;) {
        p = Blanks(p);
        if (p[0] != '/' || p[1] != '/') {
            return p;
        }
        while (*p && !IsEndOfLine(uchar(*p))) {
            ++p;
        }
    }
}

// blank space, one optional '+', then one optional '-'
char* SignOfNumber(char* p, bool* negative) {
    p = Blanks(p);
    if (*p == '+') {
        ++p;
    }
    *negative = *p == '-';
    return *negative ? p + 1 : p;
}

}  // namespace

int SkipBlankSpace(char** cursor) {
    char* p = Blanks(*cursor);
    if (!*p) {
        return 0;
    }
    *cursor = p;
    return 1;
}

int SkipLine(char** cursor) {
    char* p = *cursor;
    while (*p && !IsEndOfLine(uchar(*p))) {
        ++p;
    }
    while (IsEndOfLine(uchar(*p))) {
        ++p;
    }
    if (!*p) {
        return 0;
    }
    *cursor = p;
    return 1;
}

int SkipComments(char** cursor) {
    char* p = BlanksAndComments(*cursor);
    if (!*p) {
        return 0;
    }
    *cursor = p;
    return 1;
}

int MatchWord(const char* word, char** cursor) {
    char* p = Blanks(*cursor);
    if (!*p || !StringBegins(p, word)) {
        return 0;
    }
    *cursor = p + StringLength(word);
    return 1;
}

int MatchWord2(const char* word, char** cursor) {
    char* p = *cursor;
    // Both steps move the local p, so when comments are passed but the word differs, the caller's
    // cursor still stands before the comments.
    if (!SkipComments(&p) || !MatchWord(word, &p)) {
        return 0;
    }
    *cursor = p;
    return 1;
}

int ReadWord(char* out, int size, char** cursor) {
    char* p = Blanks(*cursor);
    char* end = p;
    while (IsWordByte(uchar(*end))) {
        ++end;
    }
    int n = int(end - p);
    // n leaves out the NUL: with size 4 a word of 3 bytes fits and one of 4 fails.
    if (!*p || n >= size) {
        if (size > 0) {
            out[0] = 0;
        }
        return 0;
    }
    std::memcpy(out, p, size_t(n));
    out[n] = 0;
    *cursor = end;
    return 1;
}

// When the byte after the blanks is no token byte, such as '(', the result is still 1 and only the
// blanks are passed.
int SkipToken(char** cursor) {
    char* p = Blanks(*cursor);
    if (!*p) {
        return 0;
    }
    while (IsTokenByte(uchar(*p))) {
        ++p;
    }
    *cursor = p;
    return 1;
}

int ReadQuotedString(char* out, int size, char** cursor) {
    char* p = Blanks(*cursor);
    char* close = *p == '"' ? std::strchr(p + 1, '"') : nullptr;
    int n = close ? int(close - (p + 1)) : 0;
    if (!close || n >= size) {
        if (size > 0) {
            out[0] = 0;
        }
        return 0;
    }
    std::memcpy(out, p + 1, size_t(n));
    out[n] = 0;
    *cursor = close + 1;
    return 1;
}

int ReadInt(char** cursor, int* out) {
    bool negative = false;
    char* p = SignOfNumber(*cursor, &negative);
    // unsigned, so a long digit run wraps as the console's 32-bit arithmetic does
    uint32_t value = 0;
    bool digits = false;
    for (; !IsNumberEnd(uchar(*p)); ++p) {
        if (!IsDigit(uchar(*p))) {
            if (!digits) {
                return 0;
            }
            break;
        }
        value = value * 10u + uint32_t(*p - '0');
        digits = true;
    }
    if (negative) {
        // For "-12," this is 0u - 12 = 0xFFFFFFF4, which is -12 once read as int32_t.
        value = 0u - value;
    }
    *out = int32_t(value);
    *cursor = p;
    return 1;
}

int ReadFloat(char** cursor, float* out) {
    bool negative = false;
    char* p = SignOfNumber(*cursor, &negative);
    bool digits = false;
    uint32_t whole = 0;
    for (; IsDigit(uchar(*p)); ++p) {
        whole = whole * 10u + uint32_t(*p - '0');
        digits = true;
    }
    // The cast through int32_t gives the whole part the same 32-bit wrap as ReadInt; the sign is
    // applied after the fraction is added.
    float value = float(int32_t(whole));
    if (*p == '.') {
        ++p;
        float scale = 0.1f;
        for (; IsDigit(uchar(*p)); ++p) {
            value += float(*p - '0') * scale;
            scale *= 0.1f;
            digits = true;
        }
    }
    if (!digits) {
        return 0;
    }
    *out = negative ? -value : value;
    *cursor = p;
    return 1;
}
