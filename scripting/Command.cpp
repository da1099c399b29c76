// scripting/Command.cpp: the script text and its line parser.
#include "scripting/Command.h"

#include <cstring>

#include "engine/text/Strings.h"
#include "game/base/TextReaders.h"
#include "scripting/ScriptFile.h"

namespace {

// Finds and reads lines of script text and splits each into a command word and its arguments.
// FindCommand gives the start of a matching line, and ReadLine copies lines from such a place one
// at a time. SetInstruction then calls GetWord once for the command word and again for each
// argument, with one cursor moving along the line. ApplyTag runs on each tagged word, and can
// reject it or replace it with a variable's value.
bool EndOfLine(char c) {
    return c == 0 || c == '\r' || c == '\n';
}

bool Blank(char c) {
    return c == ' ' || c == '\t';
}

void CutTrailing(char* out, int* n, bool slashes) {
    // n and the terminating zero move together, so out is a valid string after each step. Slashes
    // go only when a comment was cut off.
    while (*n > 0 && (Blank(out[*n - 1]) || (slashes && (out[*n - 1] == '/' || out[*n - 1] == '\\')))) {
        out[--*n] = 0;
    }
}

// after "[": the tag up to "]" or the end of the line, blanks and tabs dropped, at most 79 kept
const char* ReadTag(const char* p, char* tag) {
    int n = 0;
    // A tag that is too long is still scanned to its end, so the returned pointer rests on "]" or
    // the line's end, not inside the tag.
    for (; !EndOfLine(*p) && *p != ']'; ++p) {
        if (!Blank(*p) && n < kScriptTagSize - 1) {
            tag[n++] = *p;
        }
    }
    tag[n] = 0;
    return p;
}

}  // namespace

int FileBuffer::Load(unsigned rsid, const char* path, char** out) {
    if (!out) {
        return 0;
    }
    return LoadSetupFile(rsid, path, out);
}

int FileBuffer::FindCommand(const char* keyword, const char* name, const char* from, const char** found) {
    if (!keyword || !name || !from) {
        return 0;
    }
    const int keywordLength = StringLength(keyword);
    const int nameLength = StringLength(name);
    const char* p = from;
    while (*p) {
        while (*p == '\r' || *p == '\n') {
            ++p;
        }
        const char* line = p;
        bool match = true;
        for (int i = 0; i < keywordLength; ++i) {
            // The end-of-line test comes first, so a short last line is not read past its zero.
            if (EndOfLine(p[i]) || UpperChar((unsigned char)p[i]) != UpperChar((unsigned char)keyword[i])) {
                match = false;
                break;
            }
        }
        if (match) {
            p += keywordLength;
            // the keyword is a whole word: "labels" is no "label"
            match = EndOfLine(*p) || Blank(*p) || *p == ':' || *p == '[' || *p == ']';
        }
        // Moves over whatever stands between keyword and name, in any mix. A tag that fails the
        // platform test ends the match, and the search goes on with the next line.
        while (match && (Blank(*p) || *p == ':' || *p == ']' || *p == '[')) {
            if (*p == '[') {
                char tag[kScriptTagSize];
                p = ReadTag(p + 1, tag);
                match = ScriptTypes::ForThisPlatform(tag);
            }
            // Steps over the "]" where ReadTag stopped, but not over a line break or zero, which
            // the outer loop needs to see.
            if (!EndOfLine(*p)) {
                ++p;
            }
        }
        if (match) {
            for (int i = 0; i < nameLength; ++i) {
                if (EndOfLine(p[i]) || UpperChar((unsigned char)p[i]) != UpperChar((unsigned char)name[i])) {
                    match = false;
                    break;
                }
            }
        }
        if (match) {
            // the whole name: only blanks, or a comment, may follow it
            const char* rest = p + nameLength;
            while (Blank(*rest)) {
                ++rest;
            }
            match = EndOfLine(*rest) || (rest[0] == '/' && rest[1] == '/');
        }
        // An empty name matches no line.
        if (match && nameLength > 0) {
            *found = line;
            return 1;
        }
        while (!EndOfLine(*p)) {
            ++p;
        }
    }
    return 0;
}

int FileBuffer::ReadLine(const char** cursor, char* line) {
    const char* p = *cursor;
    line[0] = 0;
    while (*p == '\r' || *p == '\n') {
        ++p;
    }
    *cursor = p;
    if (*p == 0) {
        return 0;
    }
    int n = 0;
    for (; !EndOfLine(*p); ++p) {
        // 253 characters fit; one more makes the read fail. The cursor then stays at the start of
        // that line, so another call fails there again.
        if (n >= kScriptLineLimit - 1) {
            line[0] = 0;
            return 0;
        }
        line[n++] = *p;
    }
    line[n] = 0;
    *cursor = p;
    return 1;
}

int Command::GetWord(int trim, char sep, int max, const char** cursor, char* out, int* comment, int* tagFound,
                     char* tag) {
    out[0] = 0;
    tag[0] = 0;
    *comment = 0;
    *tagFound = 0;
    const char* p = *cursor;
    while (Blank(*p)) {
        ++p;
    }
    int n = 0;
    bool quoted = false;
    char previous = 0;
    while (!EndOfLine(*p) && n < max - 1) {
        const char c = *p;
        // The first slash is already in out when the second shows the comment, so CutTrailing
        // takes it off again. previous is the last character read, blanks included, so "/ /"
        // starts no comment.
        if (c == '/' && (previous == '/' || previous == '\\')) {
            *comment = 1;
            out[n] = 0;
            CutTrailing(out, &n, true);
            while (!EndOfLine(*p)) {
                ++p;
            }
            break;
        }
        // Separators inside quotes are plain text: "a, b" in quotes stays one argument, and its
        // quotes are kept.
        if (!quoted && (c == sep || c == '[')) {
            ++p;
            if (c == '[') {
                p = ReadTag(p, tag);
                *tagFound = tag[0] != 0;
                while (Blank(*p) || *p == ']') {
                    ++p;
                }
                // the character after the tag is its word's separator
                if (!EndOfLine(*p)) {
                    // For "a[x], b" the word is "a", the tag "x", and the cursor ends just after
                    // the comma.
                    ++p;
                }
            }
            break;
        }
        if (c == '"') {
            quoted = !quoted;
            out[n++] = c;
        } else if (c == '\t') {
            if (!trim) {
                out[n++] = ' ';
            }
        } else if (!(c == ' ' && trim)) {
            // With trim set, blanks inside the word go too, so "dialogue box:" reads as
            // "dialoguebox".
            out[n++] = c;
        }
        previous = c;
        ++p;
    }
    out[n] = 0;
    // blanks before a separator or a tag go as they do at the end of the line
    CutTrailing(out, &n, false);
    *cursor = p;
    return n;
}

int Command::ApplyTag(char* text, const char* tag) {
    if (!ForThisPlatform(tag)) {
        return 0;
    }
    const SubstituteInstructions::SubstituteType type = SubstituteInstructions::GetSubstituteType(tag);
    // The value needs its own buffer, because text is still the name being looked up.
    char value[kScriptArgSize];
    if (type != SubstituteInstructions::SUB_NONE && substitutes.DoSubstitute(type, text, value)) {
        std::strcpy(text, value);
    }
    return 1;
}

int Command::SetInstruction(const char* line) {
    // Clearing first means that arguments missing from the line read as empty strings.
    std::memset(word, 0, sizeof word);
    std::memset(args, 0, sizeof args);
    commandType = CMD_UNKNOWN;
    const char* p = line;
    int comment = 0;
    int tagFound = 0;
    char tag[kScriptTagSize];
    GetWord(1, ':', kScriptWordSize, &p, word, &comment, &tagFound, tag);
    if (tagFound && !ApplyTag(word, tag)) {
        // A command word for another platform turns the whole line into a blank one.
        word[0] = 0;
    }
    if (!word[0]) {
        commandType = comment ? CMD_COMMENT : CMD_BLANK;
        return commandType;
    }
    LowerCase(word);
    commandType = DetermineCommandType(word);
    int stored = 0;
    // The loop does not stop at the end of the line: GetWord then gives empty words until all the
    // arguments are filled. An unknown command leaves them all empty.
    while (!comment && commandType != CMD_UNKNOWN && stored < kScriptArgs) {
        GetWord(0, ',', kScriptArgSize - 1, &p, args[stored], &comment, &tagFound, tag);
        if (tagFound && !ApplyTag(args[stored], tag)) {
            args[stored][0] = 0;
            // A rejected argument does not use up its slot. In "a[x], b", if x fails the platform
            // test, b becomes args[0].
            continue;
        }
        ++stored;
    }
    return commandType;
}

int Command::StartSubScript(const char* name, int, int) {
    // The two numbers are not used here. Without a host, or when Start gives a negative result,
    // the answer is 0.
    ScriptFile* host = static_cast<ScriptFile*>(GetScript());
    return host && host->Start(name) >= 0;
}
