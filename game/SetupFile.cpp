// game/SetupFile.cpp: the boot settings and the setup file reader.
#include "game/SetupFile.h"

#include <cstring>

#include "engine/memory/Heap.h"
#include "engine/screen/Screen.h"
#include "engine/text/Tokenizer.h"
#include "game/GameLoop.h"
#include "game/base/TextReaders.h"
#include "game/flow/GameFlow.h"

// Parses a text file of boot settings into global tables and variables that the game reads
// afterwards. ParseSetupFile walks the text with one cursor and offers each position to three
// tables in turn: the active mode, the commands and the named settings. A command's reader takes
// the cursor and moves it on; a setting is tried on a copy, so a failed match costs nothing. What
// no table accepts is logged and skipped up to the line's end, so a bad line does not stop the
// rest.
GC_lights gLightSets[kSetupLightSets];
char gLightSetNames[kSetupLightSets][kSetupLightSetNameSize];
float gSetupCameras[kSetupCameras][8];
float gSetupPoints[kSetupPoints][3];

// The values from here to maxInstructionTime stand until the file names them. ResetSetupFile
// repeats the same defaults, so a change has to be made in both places.
int versionNumberMajor = 0;
int versionNumberMinor = 0;
int PALversionNumberMajor = 0;
int PALversionNumberMinor = 0;
float globalFadeTransitionRate = 0.1f;
float testmodeCameraSpeed = 0.1f;
float characterOpacity = 0.5f;
float characterOpacityRate = 0.01f;
float pointerIconScale = 1.0f;
int minInstructionTime = 2000;
int maxInstructionTime = 5000;

int gNoMusic = 0;
DisplayOptions displayOptions = {1, 1};

namespace {

// the modes "ACTIVE" accepts; the others of the list belonged to modes this game does not have
const char* const kActiveModes[] = {"Testmode", "MainMenu", nullptr};

// Index into kActiveModes: 0 for "Testmode", 1 for "MainMenu", -1 when the file named none.
int activeMode = -1;
int lastSetting = -1;  // the entry after it is tried first, so settings in table order match at once

// A null word ends a command table; ParseCommand has no other way to find the end.
const SCRIPTCOMMAND kActiveCommands[] = {{"ACTIVE", ParseActiveMode}, {nullptr, nullptr}};
const SCRIPTCOMMAND kSetupCommands[] = {{"CAMERA", ReadCameraPosition},
                                        {"POINT", ReadGameDataPoint},
                                        {"lightset", ReadLightSet},
                                        {nullptr, nullptr}};
const SCRIPTED_SETTING kSettings[] = {
    {SETTING_INT, "versionNumberMajor", &versionNumberMajor},
    {SETTING_INT, "versionNumberMinor", &versionNumberMinor},
    {SETTING_INT, "PALversionNumberMajor", &PALversionNumberMajor},
    {SETTING_INT, "PALversionNumberMinor", &PALversionNumberMinor},
    {SETTING_RATE, "globalFadeTransitionRate", &globalFadeTransitionRate},
    {SETTING_FLOAT, "testmodeCameraSpeed", &testmodeCameraSpeed},
    {SETTING_FLOAT, "characterOpacity", &characterOpacity},
    {SETTING_FLOAT, "characterOpacityRate", &characterOpacityRate},
    {SETTING_FLOAT, "pointerIconScale", &pointerIconScale},
    {SETTING_INT, "minInstructionTime", &minInstructionTime},
    {SETTING_INT, "maxInstructionTime", &maxInstructionTime},
};
constexpr int kSettingCount = int(sizeof kSettings / sizeof kSettings[0]);

// commas between numbers are optional
void SkipComma(char** cursor) {
    SkipBlankSpace(cursor);
    if (**cursor == ',') {
        ++*cursor;
    }
}

// The range check comes before callers index their arrays, so a negative index or one equal to
// count fails the command.
int ReadIndex(char** cursor, int count, int* index) {
    return ReadInt(cursor, index) && *index >= 0 && *index < count;
}

// Numbers are stored as they are read: if the third is missing, the first two have already been
// replaced.
int ReadFloats(char** cursor, float* out, int count) {
    for (int i = 0; i < count; ++i) {
        SkipComma(cursor);
        if (!ReadFloat(cursor, &out[i])) {
            return 0;
        }
    }
    return 1;
}

// Writes three bytes and leaves the fourth alone, which ReadLightSet relies on for its on/off
// value. Just the low 8 bits are kept, so 255 stays 255.
int ReadColor(char** cursor, u8* out) {
    for (int i = 0; i < 3; ++i) {
        int v = 0;
        SkipComma(cursor);
        if (!ReadInt(cursor, &v)) {
            return 0;
        }
        out[i] = u8(v);
    }
    return 1;
}

}  // namespace

// Puts the run-time switches at their start values; the values read from the setup file are not
// touched.
int InitGameSettings() {
    gGamePaused = 0;
    gNoMusic = 0;
    gTestModeRunning = 0;
    showScreenFrameRate = 0;
    displaySafeArea.showFrame = 0;
    displayOptions.edgeScroll = 1;
    displayOptions.levelOfDetail = 1;
    ClockData clock;
    ReadClock(&clock);
    return 1;
}

// Modes are matched in list order and the index is kept, so a later ACTIVE line replaces an
// earlier one. An unknown mode leaves the previous choice and fails the command.
int ParseActiveMode(char** cursor) {
    for (int i = 0; kActiveModes[i]; ++i) {
        if (MatchWord(kActiveModes[i], cursor)) {
            activeMode = i;
            return 1;
        }
    }
    return 0;
}

int ReadCameraPosition(char** cursor) {
    int index = 0;
    // The && keeps ReadFloats from running on a bad index, so nothing is written outside the
    // table.
    return ReadIndex(cursor, kSetupCameras, &index) && ReadFloats(cursor, gSetupCameras[index], 8);
}

int ReadGameDataPoint(char** cursor) {
    int index = 0;
    return ReadIndex(cursor, kSetupPoints, &index) && ReadFloats(cursor, gSetupPoints[index], 3);
}

// Expects an index, a quoted name and a brace, then three lights of ON or OFF, colour and
// direction, and finally the ambient colour and the closing brace. The set is filled in place, so
// what was read before an error stays.
int ReadLightSet(char** cursor) {
    int index = 0;
    if (!ReadIndex(cursor, kSetupLightSets, &index)) {
        return 0;
    }
    // a name longer than 31 characters fails the command
    char name[kSetupLightSetNameSize];
    // Read into a local first, so a name that fails leaves the stored one as it was.
    if (!ReadQuotedString(name, sizeof name, cursor)) {
        return 0;
    }
    std::memcpy(gLightSetNames[index], name, sizeof name);
    if (!MatchWord2("{", cursor)) {
        return 0;
    }
    GC_lights& set = gLightSets[index];
    for (int light = 0; light < 3; ++light) {
        SkipComments(cursor);
        if (MatchWord("ON", cursor)) {
            // The colour's fourth byte serves as the light's switch: 255 on, 0 off. ReadColor
            // below does not overwrite it.
            set.color[light][3] = 255;
        } else if (MatchWord("OFF", cursor)) {
            set.color[light][3] = 0;
        } else {
            return 0;
        }
        if (!ReadColor(cursor, set.color[light]) || !ReadFloats(cursor, set.direction[light], 3)) {
            return 0;
        }
    }
    SkipComments(cursor);
    return ReadColor(cursor, set.ambient) && MatchWord2("}", cursor);
}

// The first matching word decides, and its reader's result is returned. When a reader fails, the
// cursor stays where reading stopped, and ParseSetupFile logs the line from there. A word without
// a reader is accepted by itself.
int ParseCommand(const SCRIPTCOMMAND* table, char** cursor) {
    if (!SkipComments(cursor)) {
        return 0;
    }
    for (int i = 0; table[i].word; ++i) {
        if (MatchWord(table[i].word, cursor)) {
            return table[i].reader ? table[i].reader(cursor) : 1;
        }
    }
    return 0;
}

int ParseSettings(const SCRIPTED_SETTING* table, int count, char** cursor) {
    if (count <= 0 || !SkipComments(cursor)) {
        return 0;
    }
    for (int tried = 0; tried < count; ++tried) {
        // Starts after the last match and wraps round: with 11 entries and a last match at 10, the
        // search begins again at 0. Each entry is tried once, so the order in the file affects
        // speed alone.
        const int i = (lastSetting + 1 + tried) % count;
        // Matching moves this copy; the caller's cursor follows only once name, sign and value are
        // accepted.
        char* p = *cursor;
        if (!MatchWord(table[i].name, &p) || !MatchWord("=", &p)) {
            continue;
        }
        const SCRIPTED_SETTING& s = table[i];
        switch (s.kind) {
            case SETTING_FLOAT:
            case SETTING_RATE: {
                float v = 0.0f;
                ReadFloatFx(&p, &v);
                // A rate must be above zero; 0, a negative number or NaN is refused and the old
                // value stays.
                if (s.kind == SETTING_RATE && !(v > 0.0f)) {
                    return 0;
                }
                *static_cast<float*>(s.value) = v;
                break;
            }
            case SETTING_INT: {
                int v = 0;
                if (!ReadInt(&p, &v)) {
                    return 0;
                }
                *static_cast<int*>(s.value) = v;
                break;
            }
            case SETTING_BOOL: {
                int v = 0;
                if (MatchWord("TRUE", &p)) {
                    v = 1;
                } else if (MatchWord("FALSE", &p)) {
                    v = 0;
                } else if (!ReadInt(&p, &v)) {
                    return 0;
                }
                *static_cast<int*>(s.value) = v;
                break;
            }
        }
        lastSetting = i;
        *cursor = p;
        return 1;
    }
    return 0;
}

int ParseSetupFile() {
    // Set before the file is opened, so the volume and options have their start values even when
    // loading fails.
    gTestVolume = 100;
    InitOptions();
    activeMode = -1;
    char* text = nullptr;
    if (!LoadSetupFile(11, "Dev/SetupFile.txt", &text)) {
        return 0;
    }
    char* cursor = text;
    while (SkipComments(&cursor)) {
        int accepted = 0;
        // Each loop takes as many entries of its kind as follow one another. The outer loop then
        // starts over, so the kinds may be mixed in any order.
        while (ParseCommand(kActiveCommands, &cursor)) {
            accepted = 1;
        }
        while (ParseCommand(kSetupCommands, &cursor)) {
            accepted = 1;
        }
        while (ParseSettings(kSettings, kSettingCount, &cursor)) {
            accepted = 1;
        }
        if (!accepted) {
            // the rest of the line is cut off and handed to the debug log
            char* line = cursor;
            // Searched from where the cursor stopped, so the log may show just the tail of a line
            // whose command failed half-way. Passing the line end guarantees progress; with no
            // line end left, the cursor goes to the end of the text and the outer loop finishes.
            char* end = std::strpbrk(line, "\r\n");
            if (end) {
                *end = 0;
                cursor = end + 1;
            } else {
                cursor = line + std::strlen(line);
            }
            LogString("Setup File Error, %s: %s", "not defined", line);
        }
    }
    // The readers copied what they needed, so nothing points into the text any more.
    FreeManagedMemory(text, 0);
    return 1;
}

int SetupActiveMode() {
    return activeMode;
}

void ResetSetupFile() {
    std::memset(gLightSets, 0, sizeof gLightSets);
    std::memset(gLightSetNames, 0, sizeof gLightSetNames);
    std::memset(gSetupCameras, 0, sizeof gSetupCameras);
    std::memset(gSetupPoints, 0, sizeof gSetupPoints);
    versionNumberMajor = versionNumberMinor = PALversionNumberMajor = PALversionNumberMinor = 0;
    globalFadeTransitionRate = 0.1f;
    testmodeCameraSpeed = 0.1f;
    characterOpacity = 0.5f;
    characterOpacityRate = 0.01f;
    pointerIconScale = 1.0f;
    minInstructionTime = 2000;
    maxInstructionTime = 5000;
    activeMode = -1;
    // With -1 the next search starts at entry 0, as at power-on.
    lastSetting = -1;
}
