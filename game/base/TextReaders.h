// game/base/TextReaders.h: the readers every definition text of the game starts with: the text itself,
// loaded from its resource (or its development file), and the lenient decimal reader.
#pragma once

// The text of resource rsid, or with rsid 0 the development file at path, copied into a temporary block
// of the current heap and terminated with a zero byte. 1 with *text set (where given; the caller frees
// the block); 0 when the file cannot be read or the resource is not loaded.
int LoadSetupFile(unsigned rsid, const char* path, char** text);

// After blanks, an optional '+', an optional '-', integer digits and after a '.' the fraction, each
// digit weighted by a running tenth. Always 1: text without digits reads 0.0 and is no error.
int ReadFloatFx(char** cursor, float* value);
