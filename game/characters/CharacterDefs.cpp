// game/characters/CharacterDefs.cpp: the character definitions text (resource 15): the texture and
// body-type name lists, the dogs' mood tables and one entry per character.
#include <climits>
#include <cstring>

#include "engine/archive/ResourceArchive.h"
#include "engine/memory/Heap.h"
#include "engine/text/Tokenizer.h"
#include "game/base/GameAlloc.h"
#include "game/base/TextReaders.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"

namespace {

// Turns the character definitions text into the character registry and the dogs' mood tables.
// ParseDefinitionsText goes over the text twice: CountLists finds how much room the name lists
// need, then ReadSections fills them and reads the other sections through the same cursor. An
// entry names its textures and body type, so the lists must be read before the characters that use
// them. Each entry is gathered in a plain Entry first, and Register makes a Human or Dog of it
// only once the entry has been read whole. Readers return 0 on malformed input, and that 0 passes
// straight up and ends the parse.
constexpr unsigned kDefinitionsId = 15;
constexpr const char* kDefinitionsPath = "../../Data/Common/Text/CharacterDefs.txt";
constexpr int kTextureGroup = 1101;
constexpr int kFirstBodyGroup = 1107;

// The name lists, alive only while the text is read.
struct NameList {
    char** names = nullptr;
    int count = 0;
    int capacity = 0;

    // A count of 0 succeeds without a block: names stays null, and Find then answers -1 for every
    // name.
    int Allocate(int n) {
        capacity = n;
        if (n == 0) {
            return 1;
        }
        void* block = nullptr;
        if (!AllocateTempMemory(&block, int(sizeof(char*)) * n)) {
            return 0;
        }
        names = static_cast<char**>(block);
        return 1;
    }
    // Works on a list that was never allocated, and a second call does nothing, because names is
    // null by then.
    void Free() {
        if (names) {
            FreeManagedMemory(names, 0);
        }
        names = nullptr;
        count = 0;
        capacity = 0;
    }
    // The index of a lower-cased name in the list, or -1.
    int Find(const char* s) const {
        int index = -1;
        // The null test comes first, so an empty list is never handed to the search.
        return names && FindListedString(s, names, count, &index) ? index : -1;
    }
};

int ReadNumber(char** p, int* v) {
    SkipComments(p);
    return ReadInt(p, v);
}

// A number out of range is pulled to the nearer bound and the entry lives on: with 0 to 9, 12
// becomes 9 and -3 becomes 0. Only a missing number fails.
int ReadClamped(char** p, int lo, int hi, int* v) {
    if (!ReadNumber(p, v)) {
        return 0;
    }
    *v = *v < lo ? lo : *v > hi ? hi : *v;
    return 1;
}

// A quoted name looked up in a list: its index, -1 when it is not listed. A field that is no quoted
// string is skipped as one token and counts as not listed.
int ReadListedName(char** p, const NameList& list) {
    SkipComments(p);
    char* s = nullptr;
    if (!ScanQuotedString(p, &s)) {
        // Stepping over the odd token keeps the cursor in line with the fields that follow.
        SkipToken(p);
        return -1;
    }
    for (char* c = s; *c; ++c) {
        // Lowers the string in place, so the text has to be writable. Only A to Z change; other
        // bytes stay as they are.
        if (*c >= 'A' && *c <= 'Z') {
            *c = char(*c - 'A' + 'a');
        }
    }
    return list.Find(s);
}

// Values go straight into the global tables as they are read, so a failure halfway leaves the
// earlier ones already replaced.
int ReadUpdateValues(char** p) {
    if (!MatchWord2("{", p)) {
        return 0;
    }
    for (int i = 0; i < kDogMoods; ++i) {
        if (!ReadNumber(p, &gDogMoodUpdateValues[i])) {
            return 0;
        }
    }
    for (int i = 0; i < 10; ++i) {
        if (!ReadNumber(p, &gDogMoodStageMultiplier[i])) {
            return 0;
        }
    }
    int seconds = 0;
    if (!ReadNumber(p, &seconds)) {
        return 0;
    }
    // held to what the milliseconds can count
    constexpr int kLongestWait = INT_MAX / 1000;
    // The clamp must come before the multiplication: 2,147,483 seconds gives 2,147,483,000 ms,
    // which still fits an int, while one second more would overflow.
    seconds = seconds < -kLongestWait ? -kLongestWait : seconds > kLongestWait ? kLongestWait : seconds;
    gDogMoodSatisfiedWaitTime = seconds * 1000;
    return MatchWord2("}", p);
}

// The defaults matter for humans: their entries carry no dog fields, so those keep the values
// given here.
struct Entry {
    int id = 0;
    char name[Character::kNameSize] = {};
    int bodyGroup = 0;
    int texture1 = 0;
    int texture2 = 0;
    float scale = 0.0f;
    int type = 0;
    int dogNumber = 0;
    int sex = 0;
    // Indexed by mood number, so element 0 stays unused.
    int rates[9] = {};  // moods 1 to 8
    int value = 1;
    int loyalty = 1;
    int portrait = 0;
};

// Fields are positional and must be read in exactly this order. The type, read midway, decides
// whether the dog fields follow.
int ReadEntry(char** p, const NameList& textures, const NameList& bodies, Entry* e) {
    if (!ReadNumber(p, &e->id)) {
        return 0;
    }
    SkipComments(p);
    if (!ReadQuotedStringD(e->name, Character::kNameSize, p)) {
        return 0;
    }
    const int body = ReadListedName(p, bodies);
    // Body types map to consecutive resource groups: the third name, index 2, gives group 1109. 0
    // means no body, which Register tests before it loads models.
    e->bodyGroup = body < 0 ? 0 : kFirstBodyGroup + body;
    const int t1 = ReadListedName(p, textures);
    // A resource id holds the group in the upper 16 bits and the member in the lower: list index 3
    // gives (1101 << 16) + 3 = 72155139. An unlisted name gives 0.
    e->texture1 = t1 < 0 ? 0 : (kTextureGroup << 16) + t1;
    const int t2 = ReadListedName(p, textures);
    e->texture2 = t2 < 0 ? 0 : (kTextureGroup << 16) + t2;
    SkipComments(p);
    ReadFloatFx(p, &e->scale);
    // Type 0 makes a Human; 1 to 3 make a Dog and are handed to its constructor.
    if (!ReadNumber(p, &e->type) || e->type < 0 || e->type > 3) {
        return 0;
    }
    if (e->type != 0) {
        char sex[2] = {};
        if (!ReadNumber(p, &e->dogNumber)) {
            return 0;
        }
        SkipComments(p);
        if (!ReadWord(sex, int(sizeof sex), p) || (sex[0] != 'M' && sex[0] != 'F')) {
            return 0;
        }
        // Kept as the letter's character code, which fits the byte Register narrows it to.
        e->sex = sex[0];
        for (int m = 1; m <= 8; ++m) {
            if (!ReadClamped(p, 0, 9, &e->rates[m])) {
                return 0;
            }
        }
        if (!ReadClamped(p, 1, 9, &e->value) || !ReadClamped(p, 1, 4, &e->loyalty)) {
            return 0;
        }
    }
    if (!ReadNumber(p, &e->portrait)) {
        return 0;
    }
    int ignored = 0;
    // A dog's entry ends with one more number, which must be present though its value is dropped.
    // A human's entry ends at the portrait.
    return e->type == 0 || ReadNumber(p, &ignored);
}

int Register(const Entry& e) {
    // A full registry fails the whole parse; the characters registered so far stay in it.
    if (Character::characterCount >= Character::kMaxCharacters) {
        return 0;
    }
    Character* c = nullptr;
    if (e.type == 0) {
        c = new Human(e.name, e.id, 0);
    } else {
        Dog* d = new Dog(e.name, e.id, e.type);
        if (d) {
            d->dogNumber = uint8_t(e.dogNumber);
            d->sex = uint8_t(e.sex);
            for (int m = 1; m <= 8; ++m) {
                d->moodRates[m] = e.rates[m];
            }
            d->moodRates[9] = 0;
            d->value = uint8_t(e.value);
            d->loyalty = uint8_t(e.loyalty);
        }
        c = d;
    }
    if (!c) {
        return 0;
    }
    // the body's models resident (they were loaded with the fixed resources)
    for (int m = 0; e.bodyGroup && m < NumResourcesInGroup(e.bodyGroup); ++m) {
        GC_model_tag* model = nullptr;
        InitObjectDirect((e.bodyGroup << 16) + m, &model);
    }
    // The index is the slot the character is about to take, so it has to be set before the count
    // goes up below.
    c->registryIndex = uint8_t(Character::characterCount);
    c->bodyGroup = e.bodyGroup;
    c->texture1 = e.texture1;
    c->texture2 = e.texture2;
    c->portrait = e.portrait;
    c->scale = e.scale;
    // The character joins the list only after its fields are filled.
    Character::characterList[Character::characterCount++] = c;
    return 1;
}

int ReadCharacters(char** p, const NameList& textures, const NameList& bodies) {
    if (!MatchWord2("{", p)) {
        return 0;
    }
    // the section starts the registry afresh: characters of an earlier section are not kept
    for (int i = 0; i < Character::characterCount; ++i) {
        // Pointers to registered characters kept elsewhere do not survive this, so they must be
        // looked up again after a parse.
        delete Character::characterList[i];
        Character::characterList[i] = nullptr;
    }
    Character::characterCount = 0;
    while (SkipComments(p) && !MatchWord("}", p)) {
        // A new Entry for each character, so nothing of the previous one carries over into fields
        // this one lacks.
        Entry e;
        if (!ReadEntry(p, textures, bodies, &e) || !Register(e)) {
            return 0;
        }
    }
    return 1;
}

// The counts of both name lists: the lists stand before the other sections. 0 for a token that
// begins no section.
int CountLists(char* text, int* textures, int* bodies) {
    char* p = text;
    while (SkipComments(&p)) {
        // The keyword is tried on a copy of the cursor, because CountStringList is given the
        // section's name and needs p still standing before it.
        char* at = p;
        // The first section that is no name list ends the count.
        if (MatchWord("UPDATE_VALUES", &at) || MatchWord("CHARACTERS", &at)) {
            return 1;
        }
        int n = 0;
        if (MatchWord("TEXTURES", &at)) {
            if (!CountStringList("TEXTURES", &p, &n)) {
                return 0;
            }
            *textures = n > *textures ? n : *textures;
        } else if (MatchWord("BODY_TYPES", &at)) {
            if (!CountStringList("BODY_TYPES", &p, &n)) {
                return 0;
            }
            *bodies = n > *bodies ? n : *bodies;
        } else {
            return 0;
        }
    }
    return 1;
}

int ReadSections(char* text, NameList& textures, NameList& bodies) {
    char* p = text;
    while (SkipComments(&p)) {
        char* at = p;
        if (MatchWord("TEXTURES", &at)) {
            if (!ReadStringList("TEXTURES", &p, textures.names, &textures.count, textures.capacity)) {
                return 0;
            }
        } else if (MatchWord("BODY_TYPES", &at)) {
            if (!ReadStringList("BODY_TYPES", &p, bodies.names, &bodies.count, bodies.capacity)) {
                return 0;
            }
        } else if (MatchWord("UPDATE_VALUES", &at)) {
            // These readers start at the opening brace, so the cursor moves past the keyword
            // first, unlike with the string lists above.
            p = at;
            if (!ReadUpdateValues(&p)) {
                return 0;
            }
        } else if (MatchWord("CHARACTERS", &at)) {
            p = at;
            if (!ReadCharacters(&p, textures, bodies)) {
                return 0;
            }
        } else {
            return 0;
        }
    }
    return 1;
}

}  // namespace

int Character::ParseDefinitionsText(char* text) {
    int textureCount = 0;
    int bodyCount = 0;
    if (!text || !CountLists(text, &textureCount, &bodyCount)) {
        return 0;
    }
    NameList textures;
    NameList bodies;
    // Stops at the first step that fails; both lists are freed below either way.
    int ok =
        textures.Allocate(textureCount) && bodies.Allocate(bodyCount) && ReadSections(text, textures, bodies);
    textures.Free();
    bodies.Free();
    return ok;
}

int Character::ParseDefinitions() {
    char* text = nullptr;
    if (!LoadSetupFile(kDefinitionsId, kDefinitionsPath, &text)) {
        return 0;
    }
    const int ok = ParseDefinitionsText(text);
    // The text is released whether or not the parse succeeded.
    FreeManagedMemory(text, 0);
    return ok;
}
