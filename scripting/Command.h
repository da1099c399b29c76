// scripting/Command.h: the script text in memory (finding a script's or a label's line, reading one
// line at a time) and the line parser that splits a line into a command word, ten arguments and tags.
#pragma once
#include "scripting/Instructions.h"

constexpr int kScriptLineSize = 256;
constexpr int kScriptLineLimit = 254;  // a line this long or longer cannot be read
constexpr int kScriptTagSize = 80;

namespace FileBuffer {

// The text of resource rsid (loaded already; its unpacked bytes) or, with rsid 0, of the disc file at
// path, in a block of size + 1 from the low end of the current heap, zero-terminated: 1 with *out
// set (the caller frees it); 0 when it cannot be had or out is null.
int Load(unsigned rsid, const char* path, char** out);
// The first line at or after from whose keyword (at the line's first column) and name match, in any
// case: 1 with *found at the line's start. The name must be the whole name on the line, so "Step"
// does not find "label: Step2"; a tag after the keyword must pass the platform test.
int FindCommand(const char* keyword, const char* name, const char* from, const char** found);
// Skips line breaks, copies the next line into line (kScriptLineSize bytes) and leaves *cursor on the
// break or zero that ends it. 0 at the end of the text, and 0 with line empty for a line of
// kScriptLineLimit characters or more.
int ReadLine(const char** cursor, char* line);

}  // namespace FileBuffer

class Command : public Instructions {
public:
    Command(Substitute* sharedVars, Substitute* sharedConsts) : Instructions(sharedVars, sharedConsts) {}

    // Parses one line into commandType, word and args; the result is the command type.
    int SetInstruction(const char* line);
    // Reads one word: the command word (trim 1, ':' and 80) or an argument (trim 0, ',' and 255).
    // The result is the word's length; *cursor goes past its separator.
    int GetWord(int trim, char sep, int max, const char** cursor, char* out, int* comment, int* tagFound,
                char* tag);
    // The named script in a free slot of this slot's host: 1 when it started.
    int StartSubScript(const char* name, int child, int n) override;

    int clearOnInput = 1;  // an allowed input removes the mode's script input handlers
    eCommand commandType = CMD_UNKNOWN;
    char word[kScriptWordSize] = {};
    char args[kScriptArgs][kScriptArgSize] = {};

private:
    // A tag on a word: 0 when it fails the platform test; a scope tag puts the value in the word's place.
    int ApplyTag(char* text, const char* tag);
};
