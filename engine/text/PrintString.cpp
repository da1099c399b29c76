// engine/text/PrintString.cpp: the printf subset, conversion by conversion into a bounded buffer.
#include "engine/text/PrintString.h"

#include <cmath>
#include <cstdint>

namespace {

// Expands a format into a caller's buffer, dropping whatever does not fit and ending the text with
// a NUL. VPrintString copies plain characters itself and hands each conversion to FormatVariable,
// which reads flags, width and precision, takes the argument and calls the formatter for its
// letter. The formatters write through EmitString and EmitRepeated, which advance the output
// pointer and the remaining room in argFormat, and VPrintString takes both back after each
// conversion. Once the room is gone the format is still parsed, but nothing more is stored.
constexpr int kMaxDecimalPrecision = 15;
constexpr int kMaxFloatPrecision = 30;
constexpr int kMaxWidth = 4096;  // a width beyond any buffer the game has

enum ArgKind { kArgNone, kArgCharacter, kArgDecimal, kArgFloat, kArgString };

// one parsed conversion and where its text goes
struct argFormat {
    int kind = kArgNone;
    int alternate = 0;  // '#'
    char sign = 0;      // 0, ' ' or '+'
    int zeroPad = 0;    // '0'
    int width = 0;
    int rightJustify = 0;  // never set: the fill always follows the text
    int precision = 6;
    // Decimals and strings apply the precision only when this is set, so the default of 6 acts on
    // floats alone.
    int precisionGiven = 0;
    int significant = 0;  // 'g', 'G'
    int fixed = 0;        // 'f'
    char* out = nullptr;
    int left = 0;  // characters that still fit, without the NUL
};

// writes what fits; returns the number written
int EmitString(argFormat* f, const char* s, int length) {
    // The count returned is of characters stored, not asked for, so after a cut the callers'
    // lengths fall short. No stray fill follows, because the room is then zero.
    int written = 0;
    while (written < length && f->left > 0) {
        *f->out++ = s[written++];
        --f->left;
    }
    return written;
}

int EmitRepeated(argFormat* f, char c, int count) {
    int written = 0;
    while (written < count && f->left > 0) {
        *f->out++ = c;
        --f->left;
        ++written;
    }
    return written;
}

// the width's fill after a conversion's text
int EmitFill(argFormat* f, int textLength) {
    // Text as wide as the width or wider makes the count zero or negative, and nothing is written.
    return EmitRepeated(f, ' ', f->width - textLength);
}

// decimal digits of v, most significant first; returns their count (at most 39)
int DecimalDigits(unsigned __int128 v, char digits[40]) {
    char reversed[40];
    int n = 0;
    // The body runs once even for 0, which gives the single digit "0" and a count of 1.
    do {
        reversed[n++] = static_cast<char>('0' + static_cast<int>(v % 10));
        v /= 10;
    } while (v != 0);
    for (int i = 0; i < n; ++i) {
        digits[i] = reversed[n - 1 - i];
    }
    return n;
}

int FormatDecimal(argFormat* f, int value) {
    // the magnitude in unsigned arithmetic, so the most negative int prints as itself
    const unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    char digits[40];
    const int count = DecimalDigits(magnitude, digits);
    char sign = 0;
    if (value < 0) {
        sign = '-';
    } else if (value > 0) {
        // Zero takes neither '+' nor a blank, so "%+d" of 0 prints "0".
        sign = f->sign;
    }
    const int signLength = sign ? 1 : 0;
    // A larger precision is cut to 15, so "%.20d" of 7 prints 14 zeros and the 7.
    const int precision =
        f->precisionGiven ? (f->precision > kMaxDecimalPrecision ? kMaxDecimalPrecision : f->precision) : 0;
    const int precisionZeros = precision > count ? precision - count : 0;
    int padZeros = 0;
    // The zeros fill only what sign, precision zeros and digits leave of the width. "%05d" of -42
    // has 5 - 1 - 0 - 2 = 2 of them and prints "-0042".
    if (f->zeroPad && f->width > signLength + precisionZeros + count) {
        padZeros = f->width - signLength - precisionZeros - count;
    }
    int length = 0;
    if (sign) {
        length += EmitString(f, &sign, 1);
    }
    length += EmitRepeated(f, '0', padZeros + precisionZeros);
    length += EmitString(f, digits, count);
    return length + EmitFill(f, length);
}

int FormatFloat(argFormat* f, double argument) {
    const float value = static_cast<float>(argument);
    int length = 0;
    char sign = 0;
    // Negative zero fails the last test and prints without a minus, though a '+' or ' ' flag still
    // applies to it.
    if (std::signbit(value) && !std::isnan(value) && value != 0.0f) {
        sign = '-';
    } else if (!std::isnan(value)) {
        sign = f->sign;
    }
    if (sign) {
        length += EmitString(f, &sign, 1);
    }
    if (!std::isfinite(value)) {
        length += EmitString(f, std::isnan(value) ? "nan" : "inf", 3);
        return length + EmitFill(f, length);
    }
    // a float's integer part is exact below 2^128, so every finite float prints its whole digits
    const float magnitude = std::fabs(value);
    const float whole = std::trunc(magnitude);
    float fraction = magnitude - whole;
    char digits[40];
    const int count = DecimalDigits(static_cast<unsigned __int128>(whole), digits);
    length += EmitString(f, digits, count);

    int precision = f->precision > kMaxFloatPrecision ? kMaxFloatPrecision : f->precision;
    // For 'g' the precision counts the whole digits too, including a lone 0. 12.5 at the default 6
    // has 6 - 2 = 4 places left and prints "12.5"; 1234.5 with "%.2g" gets -2 and prints "1234".
    if (f->significant) {
        precision -= count;
    }
    // 'f' keeps its point and zeros for a whole number, so 2.0 prints "2.000000" where 'g' prints
    // "2". The '#' flag forces the point even with no digits after it.
    if (f->alternate || (precision > 0 && (fraction != 0.0f || f->fixed))) {
        length += EmitString(f, ".", 1);
    }
    // 2.75 with "%.1f" scales 0.75 to 7.5, writes 7 and stops, giving "2.7".
    for (; precision > 0; --precision) {
        if (f->significant && fraction == 0.0f) {
            break;
        }
        // each digit is truncated, never rounded; the fraction keeps the remainder
        const float scaled = fraction * 10.0f;
        const int digit = static_cast<int>(scaled);
        fraction = scaled - static_cast<float>(digit);
        const char c = static_cast<char>('0' + digit);
        length += EmitString(f, &c, 1);
    }
    return length + EmitFill(f, length);
}

int FormatString(argFormat* f, const char* s) {
    if (s == nullptr) {
        s = "(NULL)";
    }
    int count = 0;
    while (s[count] != '\0' && (!f->precisionGiven || count < f->precision)) {
        ++count;
    }
    const int length = EmitString(f, s, count);
    return length + EmitFill(f, length);
}

// Parses one conversion after its '%' and writes it; returns the format's position after it.
const char* FormatVariable(argFormat* f, const char* p, va_list* args) {
    // These flags may come in any order and repeat. A '-' is accepted without effect, since the
    // fill follows the text anyway.
    for (;; ++p) {
        if (*p == '#') {
            f->alternate = 1;
        } else if (*p == '+') {
            f->sign = '+';
        } else if (*p == ' ') {
            // '+' wins over a blank whichever comes first.
            if (f->sign != '+') {
                f->sign = ' ';
            }
        } else if (*p != '-') {
            break;
        }
    }
    if (*p == '0') {
        f->zeroPad = 1;
        ++p;
    }
    while (*p >= '0' && *p <= '9') {
        f->width = f->width * 10 + (*p++ - '0');
        // Clamping after each digit keeps the next step at 4096 * 10 + 9 or less, so a long run of
        // digits cannot overflow the int.
        if (f->width > kMaxWidth) {
            f->width = kMaxWidth;
        }
    }
    if (*p == '.') {
        ++p;
        // A point with no digits means precision 0: "%.f" prints no fraction and "%.s" no text.
        f->precision = 0;
        f->precisionGiven = 1;
        while (*p >= '0' && *p <= '9') {
            f->precision = f->precision * 10 + (*p++ - '0');
            if (f->precision > kMaxWidth) {
                f->precision = kMaxWidth;
            }
        }
    }
    switch (*p) {
        case '\0':
            // Returning p itself leaves the caller's loop on the NUL; p + 1 would step past the
            // end of the format.
            return p;  // a format that ends inside a conversion ends there
        case 'c': {
            f->kind = kArgCharacter;
            // Variadic arguments arrive promoted, a char as int and a float as double, so they
            // must be read as those types.
            const char c = static_cast<char>(va_arg(*args, int));
            const int length = EmitString(f, &c, 1);
            EmitFill(f, length);
            break;
        }
        case 'd':
        case 'i':
            f->kind = kArgDecimal;
            FormatDecimal(f, va_arg(*args, int));
            break;
        case 'f':
            f->kind = kArgFloat;
            f->fixed = 1;
            FormatFloat(f, va_arg(*args, double));
            break;
        case 'g':
        case 'G':
            f->kind = kArgFloat;
            f->significant = 1;
            FormatFloat(f, va_arg(*args, double));
            break;
        case 's':
            f->kind = kArgString;
            FormatString(f, va_arg(*args, const char*));
            break;
        default:
            break;  // consumed without an argument
    }
    return p + 1;
}

}  // namespace

int VPrintString(char* buffer, int size, const char* fmt, va_list args) {
    // With no room even for the NUL, the buffer stays untouched.
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    // FormatVariable takes a pointer to the list so that each conversion continues after the last
    // argument read. A va_list parameter may have decayed from an array, so its address can have
    // the wrong type; a local copy's does not.
    va_list copy;
    va_copy(copy, args);
    char* out = buffer;
    int left = size - 1;
    const char* p = fmt;
    while (*p != '\0') {
        if (*p != '%') {
            if (left > 0) {
                *out++ = *p;
                --left;
            }
            ++p;
            continue;
        }
        // Only an adjacent pair prints a percent sign; "%5%" goes through FormatVariable and
        // writes nothing.
        if (p[1] == '%') {
            if (left > 0) {
                *out++ = '%';
                --left;
            }
            p += 2;
            continue;
        }
        // A fresh record for each conversion keeps flags, width and precision from carrying over
        // to the next.
        argFormat f;
        f.out = out;
        f.left = left;
        p = FormatVariable(&f, p + 1, &copy);
        out = f.out;
        left = f.left;
    }
    va_end(copy);
    *out = '\0';
    // Counts the characters stored, without the NUL, and not the full length as snprintf does, so
    // a cut text cannot be told from the result.
    return static_cast<int>(out - buffer);
}

int PrintString(char* buffer, int size, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const int written = VPrintString(buffer, size, fmt, args);
    va_end(args);
    return written;
}
