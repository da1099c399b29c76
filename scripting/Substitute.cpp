// scripting/Substitute.cpp: the script variables and constants.
#include "scripting/Substitute.h"

#include <cstring>

#include "engine/text/Strings.h"

// Turns a scope word and a name into one entry of a small fixed table. The calls pass through the
// same steps: GetSubstituteType reads the scope word, Table picks the table, PrepareName makes the
// lower-cased copy and Find looks it up. Two tables live in the object, two are reached through
// the host's pointers, and the two here belong to the whole program. These start zeroed, so their
// count is 0 before a script runs.
Substitute SubstituteInstructions::GlobalVars{};
Substitute SubstituteInstructions::GlobalConst{};

namespace {

constexpr int kScopeWordLimit = 255;

// the lower-cased copy of a name; false when it needs 80 characters or more
bool PrepareName(const char* name, char (&out)[kSubstituteText]) {
    // A name of 79 characters and its terminator just fill the 80-byte copy; 80 characters are
    // refused before anything is written.
    if (!name || StringLength(name) >= kSubstituteText) {
        return false;
    }
    std::strcpy(out, name);
    LowerCase(out);
    return true;
}

}  // namespace

void Substitute::Clear() {
    std::memset(name, 0, sizeof name);
    std::memset(value, 0, sizeof value);
    count = 0;
}

// The match is exact in case, so callers must pass a name PrepareName has lowered. Entries at or
// past count are not looked at.
int Substitute::Find(const char* lowerName) const {
    for (int i = count - 1; i >= 0; --i) {
        if (EqualString(name[i], lowerName)) {
            return i;
        }
    }
    return -1;
}

int Substitute::Remove(const char* removed) {
    char lower[kSubstituteText];
    if (!PrepareName(removed, lower)) {
        return 1;
    }
    const int at = Find(lower);
    if (at < 0) {
        return 1;
    }
    // Closes the gap so the entries stay contiguous: with count 4 and at 1, entries 2 and 3 move
    // to 1 and 2, count becomes 3 and slot 3 is zeroed.
    for (int i = at; i + 1 < count; ++i) {
        std::memcpy(name[i], name[i + 1], kSubstituteText);
        std::memcpy(value[i], value[i + 1], kSubstituteText);
    }
    --count;
    std::memset(name[count], 0, kSubstituteText);
    std::memset(value[count], 0, kSubstituteText);
    return 1;
}

// The shared tables are left as they are, since they may already hold names.
SubstituteInstructions::SubstituteInstructions(Substitute* sharedVarTable, Substitute* sharedConstTable)
    : sharedVars(sharedVarTable), sharedConsts(sharedConstTable) {
    vars.Clear();
    consts.Clear();
}

SubstituteInstructions::SubstituteType SubstituteInstructions::GetSubstituteType(const char* word) {
    if (!word) {
        return SUB_NONE;
    }
    if (CaselessEqualString(word, "VAR")) {
        return SUB_VAR;
    }
    if (CaselessEqualString(word, "CONST")) {
        return SUB_CONST;
    }
    if (CaselessEqualString(word, "RSID")) {
        return SUB_RSID;
    }
    // At most 254 characters get through, which leaves room in packed for the terminator.
    if (StringLength(word) >= kScopeWordLimit) {
        return SUB_NONE;
    }
    char packed[kScopeWordLimit];
    int n = 0;
    for (const char* c = word; *c; ++c) {
        // "VAR SHARED" packs to "VARSHARED" and is found below. "V AR" packs to "VAR", which is
        // not compared again, so it gives SUB_NONE.
        if (*c != ' ' && *c != '\t') {
            packed[n++] = *c;
        }
    }
    packed[n] = 0;
    if (CaselessEqualString(packed, "VARSHARED")) {
        return SUB_VARSHARED;
    }
    if (CaselessEqualString(packed, "VARGLOBAL")) {
        return SUB_VARGLOBAL;
    }
    if (CaselessEqualString(packed, "CONSTSHARED")) {
        return SUB_CONSTSHARED;
    }
    if (CaselessEqualString(packed, "CONSTGLOBAL")) {
        return SUB_CONSTGLOBAL;
    }
    return SUB_NONE;
}

// SUB_NONE and SUB_RSID have no table and give null, which the callers turn into a result of 0.
Substitute* SubstituteInstructions::Table(SubstituteType type) {
    switch (type) {
        case SUB_VAR:
            return &vars;
        case SUB_VARSHARED:
            return sharedVars;
        case SUB_VARGLOBAL:
            return &GlobalVars;
        case SUB_CONST:
            return &consts;
        case SUB_CONSTSHARED:
            return sharedConsts;
        case SUB_CONSTGLOBAL:
            return &GlobalConst;
        default:
            return nullptr;
    }
}

int SubstituteInstructions::DoDefine(const char* scope, const char* name, const char* value) {
    return DoDefine(GetSubstituteType(scope), name, value);
}

int SubstituteInstructions::DoDefine(SubstituteType type, const char* name, const char* value) {
    Substitute* table = Table(type);
    char lower[kSubstituteText];
    if (!table || !PrepareName(name, lower)) {
        return 0;
    }
    // Tested before the space and length checks, so defining a known name again succeeds even when
    // the table is full.
    if (table->Find(lower) >= 0) {
        return 1;
    }
    // The tenth name goes to index 9; an eleventh is refused.
    if (!lower[0] || table->count >= kSubstituteEntries) {
        return 0;
    }
    const char* v = value ? value : "";
    if (StringLength(v) >= kSubstituteText) {
        return 0;
    }
    // All checks are done by now, so a refused definition leaves the table unchanged.
    std::strcpy(table->name[table->count], lower);
    std::strcpy(table->value[table->count], v);
    ++table->count;
    return 1;
}

int SubstituteInstructions::DoAssign(const char* scope, const char* name, const char* value) {
    return DoAssign(GetSubstituteType(scope), name, value);
}

int SubstituteInstructions::DoAssign(SubstituteType type, const char* name, const char* value) {
    // Keeps a constant at its first value until it is removed.
    if (type != SUB_VAR && type != SUB_VARSHARED && type != SUB_VARGLOBAL) {
        return 0;
    }
    Substitute* table = Table(type);
    char lower[kSubstituteText];
    if (!table || !PrepareName(name, lower)) {
        return 0;
    }
    const int at = table->Find(lower);
    if (at < 0) {
        // The first assignment adds the variable, under DoDefine's limits on names and space.
        return DoDefine(type, name, value);
    }
    const char* v = value ? value : "";
    // an over-long value fails the line and keeps the value the variable had
    if (StringLength(v) >= kSubstituteText) {
        return 0;
    }
    std::strcpy(table->value[at], v);
    return 1;
}

int SubstituteInstructions::DoRemoveSub(const char* scope, const char* name) {
    const SubstituteType type = GetSubstituteType(scope);
    return type == SUB_NONE ? 0 : DoRemoveSub(type, name);
}

int SubstituteInstructions::DoRemoveSub(SubstituteType type, const char* name) {
    Substitute* table = Table(type);
    char lower[kSubstituteText];
    if (!table || !PrepareName(name, lower)) {
        return 0;
    }
    if (CaselessEqualString(lower, "ALL")) {
        table->Clear();
        return 1;
    }
    return table->Remove(lower);
}

int SubstituteInstructions::DoSubstitute(SubstituteType type, const char* text, char* out) {
    if (type == SUB_RSID) {
        // The text goes to GetRsid with its case unchanged, and no table is searched.
        return GetRsid(text, out);
    }
    Substitute* table = Table(type);
    char lower[kSubstituteText];
    if (!table || !PrepareName(text, lower)) {
        return 0;
    }
    const int at = table->Find(lower);
    if (at < 0) {
        return 0;
    }
    std::strcpy(out, table->value[at]);
    return 1;
}

void SubstituteInstructions::ClearSlotTables() {
    vars.Clear();
    consts.Clear();
}

void SubstituteInstructions::ResetGlobals() {
    GlobalVars.Clear();
    GlobalConst.Clear();
}
