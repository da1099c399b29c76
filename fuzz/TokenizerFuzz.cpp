// fuzz/TokenizerFuzz.cpp: walks any text with the tokenizer's readers and the string primitives,
// through small buffers, as a definition reader would.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/text/Strings.h"
#include "engine/text/Tokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char> text(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    text.push_back(0);
    char* cursor = text.data();
    char word[8];
    char line[24];
    int i = 0;
    float f = 0;
    while (*cursor) {
        char* before = cursor;
        // the first byte picks the order, so every reader gets to start at odd places
        switch ((uint8_t(*cursor) + (cursor - text.data())) % 9) {
            case 0:
                SkipComments(&cursor);
                break;
            case 1:
                ReadInt(&cursor, &i);
                break;
            case 2:
                ReadFloat(&cursor, &f);
                break;
            case 3:
                ReadWord(word, sizeof word, &cursor);
                break;
            case 4:
                ReadQuotedString(word, sizeof word, &cursor);
                break;
            case 5:
                MatchWord2("CHAR", &cursor);
                break;
            case 6:
                SkipToken(&cursor);
                break;
            case 7:
                SkipLine(&cursor);
                break;
            default:
                SkipBlankSpace(&cursor);
                break;
        }
        if (cursor < before || cursor > text.data() + size) {
            __builtin_trap();
        }
        if (cursor == before) {
            ++cursor;
        }
    }

    // the case converters and the replacement over a short line cut from the input
    size_t n = size < sizeof line - 1 ? size : sizeof line - 1;
    if (n) {
        std::memcpy(line, data, n);
    }
    line[n] = 0;
    char* at = line;
    UpperCase(line, sizeof line);
    LowerCase(line);
    if (FindSubstring(line, StringLength(line) + 1, "<", nullptr)) {
        ReplaceSubstring(&at, "<", "<name>", &at, sizeof line);
    }
    AppendString(line, sizeof line, "<name>s");
    ReplaceSubstring(&at, "<name>", "Rex  ", &at, sizeof line);
    CopyString(word, sizeof word, line);
    CompareStrings(word, line);
    CaselessCompareStrings(line, word);
    return 0;
}
