// engine/text/Tokenizer.h: the small tokenizer every definition-text reader walks its text with.
#pragma once

// Each call takes a cursor, the address of a char* into a NUL-terminated text, and on success moves it
// past what it consumed; on failure the cursor stays where it was. Blank space is tab, line feed,
// carriage return and space; a comment runs from "//" to the end of the line. Words match as
// prefixes ("CHAR" matches the start of "CHARACTERS"), so test longer keywords first. A failed read
// gives no message: the reader's caller fails the whole text.

int SkipBlankSpace(char** cursor);  // 1 unless only blank space was left
// to the end of the line, then over every line feed and carriage return; 1 unless the NUL came first
int SkipLine(char** cursor);
int SkipComments(char** cursor);  // blank space and comment lines; 1 unless nothing else was left

// blank space, then exactly the bytes of word: 1 with the cursor after it; 0 at the NUL or a mismatch
int MatchWord(const char* word, char** cursor);
int MatchWord2(const char* word, char** cursor);  // the same after SkipComments

// blank space, then the run of ASCII letters, digits, '.', '\' and '_' copied to out with its NUL.
// 1, also for an empty word; 0 at the NUL, and 0 when the word needs more than size bytes.
int ReadWord(char* out, int size, char** cursor);
// blank space, then over the run of ASCII letters, digits, accented capitals, '<' and '>'; 0 at the NUL
int SkipToken(char** cursor);
// blank space, '"', then the bytes up to the next '"' (no escapes) copied to out with its NUL; the
// cursor goes past the closing quote. 0 without an opening or a closing quote, and 0 when the text
// needs more than size bytes.
int ReadQuotedString(char* out, int size, char** cursor);

// blank space, one optional '+', one optional '-', decimal digits (wrapping as 32-bit arithmetic
// does). The number ends at a terminator (NUL, blank, ',', ')' or '>'), which may come at once and
// reads 0, or at any other byte after a digit. 0 when another byte comes before any digit.
int ReadInt(char** cursor, int* out);
// blank space, one optional '+', one optional '-', integer digits, then after a '.' the fraction in
// single precision; no exponent ("1e3" reads 1 and stops on the e). 0 when no digit was read.
int ReadFloat(char** cursor, float* out);
