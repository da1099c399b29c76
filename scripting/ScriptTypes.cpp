// scripting/ScriptTypes.cpp: the script vocabulary.
#include "scripting/ScriptTypes.h"

#include <cstdio>

#include "engine/text/Strings.h"
#include "engine/text/Tokenizer.h"
#include "game/base/TextReaders.h"

namespace {

// Turns the words of a script into the numbers the game works with: flags, game calls, layers,
// areas, resource ids and platform tags. Flags, game calls and area names go through FindNamed,
// which accepts several spellings of a table name by way of NameMatches; layers, room names,
// resource names and platforms need the whole word, with upper and lower case alike. An unknown
// word gives a fallback value or a 0 result, not an error, so the caller decides what that means.
// The tables are constant and no state is kept between calls.
constexpr int kHighestArea = 28;

// word equals canonical with every '_' (or blank) of canonical written as sep; a sep of 0 runs the
// parts together
bool EqualWithSeparator(const char* word, const char* canonical, char sep) {
    const unsigned char* w = reinterpret_cast<const unsigned char*>(word);
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(canonical); *c; ++c) {
        if (*c == '_' || *c == ' ') {
            if (sep == 0) {
                // The separator is skipped in canonical alone, so word has to have its next letter
                // here: "clickroom" passes for "Click Room".
                continue;
            }
            if (*w != sep) {
                return false;
            }
            ++w;
            continue;
        }
        // A word that ends early fails here, because its terminator differs from the next letter;
        // the loop therefore does not read past the end of word.
        if (UpperChar(*w) != UpperChar(*c)) {
            return false;
        }
        ++w;
    }
    // Letters left over in word make it a different name, so "clicks" is not "Click".
    return *w == 0;
}

// the written forms of a name: with underscores, with blanks, or run together; a name written with
// blanks has no underscore form
bool NameMatches(const char* word, const char* canonical) {
    bool underscores = false;
    for (const char* c = canonical; *c; ++c) {
        underscores = underscores || *c == '_';
    }
    // "INPUT_TOOL_USE" is matched by "input_tool_use", "input tool use" and "inputtooluse", but
    // not by "input_tool use", since each attempt holds to one separator. "click_room" does not
    // match "Click Room", whose table name has no underscore.
    return (underscores && EqualWithSeparator(word, canonical, '_')) ||
           EqualWithSeparator(word, canonical, ' ') || EqualWithSeparator(word, canonical, 0);
}

struct NamedNumber {
    const char* name;
    int number;
};

// The first matching row wins. The caller picks a fallback that its table does not use when it
// must tell a miss from a hit.
template <int N>
int FindNamed(const NamedNumber (&table)[N], const char* word, int fallback) {
    if (!word) {
        return fallback;
    }
    for (const NamedNumber& n : table) {
        if (NameMatches(word, n.name)) {
            return n.number;
        }
    }
    return fallback;
}

constexpr NamedNumber kFlagWords[] = {
    {"No Flag", 30},
    {"Click", 31},
    {"Click Release", 32},
    {"Double Click", 33},
    {"Click Room", 34},
    {"Temp Bool", 35},
    {"Char Select", 36},
    {"Select Command", 37},
    {"Exec Command Char", 38},
    {"Exec Command Room", 39},
    {"Grab Dog", 40},
    {"Release Dog", 41},
    {"Place Dog", 41},
    {"Char Command Icons", 42},
    {"Sketch Showing", 43},
    {"INPUT_ENTER_ROOM", 44},
    {"Handle_Build_Constructor", 45},
    {"INPUT_SELECT_PART", 46},
    {"INPUT_OBJECT_SELECT", 47},
    {"INPUT_OBJECT_DESELECT", 48},
    {"INPUT_CAMERA_MOVEMENT", 49},
    {"INPUT_OBJECT_MOVEMENT", 50},
    {"INPUT_OBJECT_ROTATE", 51},
    {"INPUT_OBJECT_SNAP", 52},
    {"INPUT_TOOL_USE", 53},
    {"INPUT_GADGET_COMPLETE", 54},
};

// The input kinds a game mode reports, on the left, and the script flag each one raises, on the
// right. The kinds end at 27, below the lowest flag number in kFlagWords, so MapIntToFlag can take
// either sort of number without confusing them.
constexpr struct {
    int kind;
    int flag;
} kInputKindFlags[] = {
    {1, 36},  {2, 42},  {4, 37},  {6, 38},  {7, 39},  {8, 40},  {9, 41},  {10, 44}, {17, 46},
    {20, 47}, {21, 48}, {22, 49}, {23, 50}, {24, 51}, {25, 52}, {26, 53}, {27, 54},
};

// Numbers start at 1 because ProcToEnum returns 0 for a word that is not here.
constexpr NamedNumber kGameCalls[] = {
    {"Flash UI", 1},      {"Fade Music", 2},    {"Gadget", 3},   {"Show Sketch", 4},
    {"Set Highlight", 5}, {"Deselect Char", 6}, {"Finished", 7}, {"Remove Skip Button", 8},
};

// The names without a digit stand for the third of their five: DL_OVERLAY is DL_OVERLAY3 and
// DL_SPRITE is DL_SPRITE3.
constexpr struct {
    const char* word;
    int layer;
} kLayers[] = {
    {"DL_TEXT", 100},      {"DL_OVERLAY1", 1000}, {"DL_OVERLAY2", 1100}, {"DL_OVERLAY3", 1200},
    {"DL_OVERLAY4", 1300}, {"DL_OVERLAY5", 1400}, {"DL_OVERLAY", 1200},  {"DL_SPRITE1", 2000},
    {"DL_SPRITE2", 2100},  {"DL_SPRITE3", 2200},  {"DL_SPRITE4", 2300},  {"DL_SPRITE5", 2400},
    {"DL_SPRITE", 2200},   {"DL_BG", 4096},
};

// the hotel's room names go as they are written; only the AREA_ names have other forms
constexpr NamedNumber kRoomAreas[] = {
    {"Misc 1", 6},        {"Lobby", 0},       {"Sleeping Room 2", 0},   {"Pippin's Room", 0},
    {"Blue Ballroom", 0}, {"Bathroom 2", 0},  {"Gold Ballroom", 0},     {"Sleeping Room 3", 0},
    {"Check In", 3},      {"Back Door 2", 3}, {"Corwin's Workshop", 5},
};
constexpr NamedNumber kAreaNames[] = {
    {"AREA_NONE", 0},  {"AREA_TEST", 1},          {"AREA_HOTEL", 2},
    {"AREA_ALLEY", 3}, {"AREA_BLUE_BALLROOM", 4}, {"AREA_CORWINS_WORKSHOP", 5},
    {"AREA_POUND", 6}, {"AREA_PETSHOP", 7},       {"AREA_CORWINS_WORKSHOP_GADGET", 28},
};

constexpr NamedNumber kRsids[] = {
    {"RSID_BARK_PIPPIN", 456}, {"RSID_PIPPIN_HOWL", 465},        {"RSID_WHATS_THAT", 484},
    {"RSID_BARK_PEBBLE", 456}, {"RSID_PEBBLE_THREE_BARKS", 459}, {"RSID_DOGS_MISC_3BARKS", 457},
};

}  // namespace

// A leading '~' negates the tag. The result flag is raised only when a known platform follows, so
// "~" alone or "~" before an unknown name gives PLATFORM_NONE with negated 0.
int ScriptTypes::ConvertPlatform(const char* word, int* negated) {
    *negated = 0;
    if (!word || !*word) {
        return PLATFORM_NONE;
    }
    const char* name = word;
    if (*name == '~') {
        ++name;
    }
    int platform = PLATFORM_NONE;
    if (CaselessEqualString(name, "DS")) {
        platform = PLATFORM_DS;
    } else if (CaselessEqualString(name, "WII")) {
        platform = PLATFORM_WII;
    } else if (CaselessEqualString(name, "PC")) {
        platform = PLATFORM_PC;
    }
    if (platform != PLATFORM_NONE && name != word) {
        *negated = 1;
    }
    return platform;
}

int ScriptTypes::ForThisPlatform(const char* tag) {
    int negated = 0;
    const int platform = ConvertPlatform(tag, &negated);
    // A missing or unknown tag does not restrict anything.
    if (platform == PLATFORM_NONE) {
        return 1;
    }
    // The inequality flips the answer for a negated tag: "WII" gives 1 and "~WII" 0, while "DS"
    // gives 0 and "~DS" 1.
    return (platform == PLATFORM_WII) != (negated != 0);
}

// Writes the number as decimal text, ready to stand in for the name: "rsid_whats_that" becomes
// "484". The buffer must hold 12 bytes, enough for a 32-bit number with its sign and terminator;
// it is left untouched when the result is 0.
int ScriptTypes::GetRsid(const char* name, char* out) {
    for (const NamedNumber& n : kRsids) {
        if (name && CaselessEqualString(name, n.name)) {
            std::snprintf(out, 12, "%d", n.number);
            return 1;
        }
    }
    return 0;
}

int InstructionSupport::ToInt(const char* text) {
    if (!text) {
        return 0;
    }
    char* cursor = const_cast<char*>(text);
    int value = 0;
    // When the reader reports failure the result is 0, so a caller cannot tell unreadable text
    // from a written 0.
    return ReadInt(&cursor, &value) ? value : 0;
}

float InstructionSupport::ToFloat(const char* text) {
    if (!text) {
        return 0.0f;
    }
    char* cursor = const_cast<char*>(text);
    float value = 0.0f;
    // The reader's result is not looked at; if it stores nothing, the 0.0 set above is the answer.
    ReadFloatFx(&cursor, &value);
    return value;
}

ScriptTypes::eFlag InstructionSupport::ConvertFlag(const char* word) {
    return eFlag(FindNamed(kFlagWords, word, FLAG_NO_FLAG));
}

ScriptTypes::eFlag InstructionSupport::MapIntToFlag(int kind) {
    for (const auto& k : kInputKindFlags) {
        if (k.kind == kind) {
            return eFlag(k.flag);
        }
    }
    // The flags that no row of the table raises may be passed as their own numbers. A flag that
    // has an input kind has to come as that kind: kind 1 gives 36, but 36 itself gives
    // FLAG_NO_FLAG.
    switch (kind) {
        case FLAG_CLICK:
        case FLAG_CLICK_RELEASE:
        case FLAG_DOUBLE_CLICK:
        case FLAG_CLICK_ROOM:
        case FLAG_TEMP_BOOL:
        case FLAG_SKETCH_SHOWING:
        case FLAG_HANDLE_BUILD_CONSTRUCTOR:
            return eFlag(kind);
        default:
            return FLAG_NO_FLAG;
    }
}

int InstructionSupport::ProcToEnum(const char* word) {
    return FindNamed(kGameCalls, word, 0);
}

int InstructionSupport::ToLayer(const char* word, int fallback) {
    for (const auto& l : kLayers) {
        if (word && CaselessEqualString(word, l.word)) {
            return l.layer;
        }
    }
    return fallback;
}

// Tries the hotel's room names, then the area names, then a plain number. "Check In" gives 3,
// "area pound" gives 6 and "28" gives 28.
int InstructionSupport::ToRoomNumber(const char* word) {
    if (!word) {
        return 0;
    }
    for (const NamedNumber& r : kRoomAreas) {
        if (CaselessEqualString(word, r.name)) {
            return r.number;
        }
    }
    // The fallback is -1 because 0 is a real entry, AREA_NONE, and must be returned as found.
    const int named = FindNamed(kAreaNames, word, -1);
    if (named >= 0) {
        return named;
    }
    const int n = ToInt(word);
    // Numbers outside 0 to kHighestArea become 0, as "29" and "-3" do; 0 is also what several room
    // names give, so it does not mark a failure.
    return n >= 0 && n <= kHighestArea ? n : 0;
}
