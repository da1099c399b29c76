// engine/text/Strings.h: the string primitives over the game's 8-bit, NUL-terminated texts.
#pragma once

// Bytes are compared and classified as unsigned: letters above 0x7F are the fonts' Latin-1 codes.
// Every call that writes into a buffer takes that buffer's size in bytes (the NUL included) and
// refuses, with a line on the debug output and the buffer left as stated, what does not fit.

// 1 with src copied; 0 when src and its NUL need more than size bytes (dst is then left empty).
int CopyString(char* dst, int size, const char* src);
// 1 with src appended at dst's NUL; 0 with dst unchanged when the whole does not fit in size bytes.
int AppendString(char* dst, int size, const char* src);

int StringLength(const char* s);                      // bytes before the NUL
int EqualString(const char* a, const char* b);        // 1 when identical
int StringBegins(const char* s, const char* prefix);  // 1 when s begins with prefix; "" always matches

// 0 when identical; 1 or -1 as the first differing byte of a is greater or smaller. A proper prefix
// answers 1 in both directions: its callers only ever test for 0.
int CompareStrings(const char* a, const char* b);

int UpperChar(int c);  // 'a' to 'z' upper-cased; any other byte unchanged

// The same with 'a' to 'z' folded to upper case (no other letter is folded).
int CaselessEqualString(const char* a, const char* b);
int CaselessStringBegins(const char* s, const char* prefix);
int CaselessCompareStrings(const char* a, const char* b);

// In place: 'a' to 'z' and the accented small letters 0xE0 to 0xFD (not the division sign) lose 0x20;
// a sharp s 0xDF becomes "SS", and once the text holds one, blank space at its end is dropped.
// 1; 0 with s unchanged when the grown text does not fit in size bytes.
int UpperCase(char* s, int size);
// In place: 'A' to 'Z' and the accented capitals 0xC0 to 0xDD (not the multiplication sign) gain 0x20.
void LowerCase(char* s);

// 1 with *position (where given) the first start of find among positions 0 up to, not including,
// length - StringLength(find), stopping at the text's NUL; callers pass the text's length plus one.
// An empty find answers 1 only for an empty text. 0 when not found.
int FindSubstring(const char* text, int length, const char* find, int* position);

// Writes at *output the text of *text with the first occurrence of find, and the token it begins
// (letters and digits straight after it, so "<name>s" goes whole but "<name>'s" keeps its "'s"),
// replaced by replacement. Blank space at the end of the replacement and of the text is dropped.
// output is *text itself (in place) or storage apart from it; size is the storage at *output and
// replacement must lie outside it. 1; 0 with nothing written when find does not occur or the result
// does not fit. The cursors are not moved.
int ReplaceSubstring(char** text, const char* find, const char* replacement, char** output, int size);

void SwapDword(void* a, void* b);  // exchanges two 32-bit words

// Blank space: tab, line feed, carriage return, space.
inline bool IsBlank(unsigned char c) {
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}
