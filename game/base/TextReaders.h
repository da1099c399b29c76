// game/base/TextReaders.h: the readers every definition text of the game is read with: the text itself,
// loaded from its resource (or its development file), quoted strings, lists of them, and the lenient
// decimal reader. Cursors are as the tokenizer's (engine/text/Tokenizer.h): on failure one stays where
// it was.
#pragma once

// The text of resource rsid, or with rsid 0 the development file at path, copied into a temporary block
// of the current heap and terminated with a zero byte. 1 with *text set (where given; the caller frees
// the block); 0 when the file cannot be read or the resource is not loaded.
int LoadSetupFile(unsigned rsid, const char* path, char** text);

// After blanks, an optional '+', an optional '-', integer digits and after a '.' the fraction, each
// digit weighted by a running tenth. Always 1: text without digits reads 0.0 and is no error.
int ReadFloatFx(char** cursor, float* value);

// After blanks, a double-quoted string: *out points at its first byte and its closing quote becomes a
// zero byte, the cursor going past it. 1; 0 without an opening quote or when the text ends first.
int ScanQuotedString(char** cursor, char** out);
// The same without changing the text: at most size - 1 of its bytes are copied into dest, which is
// zero-terminated, and the rest of the string is skipped. 0 with dest untouched on failure, and for a
// size below 1.
int ReadQuotedStringD(char* dest, int size, char** cursor);

// A list: name, "{", quoted strings, "}" (or the end of the text), comments allowed between them.
// When the next word is not name: 1 with nothing read (*count 0 where given). Otherwise each string is
// cut out in place, lower-cased and stored in list, and *count (where given) gets the number read. 1;
// 0 without the "{", for an entry that is no quoted string, and for more than max entries (nothing is
// stored past list[max - 1]).
int ReadStringList(const char* name, char** cursor, char** list, int* count, int max);
// The same walk, only counting the strings; the text is left as it is.
int CountStringList(const char* name, char** cursor, int* count);
// 1 with *index (where given) the first entry of the count in list that equals s exactly; else 0.
int FindListedString(const char* s, char** list, int count, int* index);
