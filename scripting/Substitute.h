// scripting/Substitute.h: the scripts' named text values in six scopes (a slot's, a host's, the
// program's; variables and constants), and the substitution of a tagged word by its value.
#pragma once
#include "scripting/ScriptTypes.h"

constexpr int kSubstituteEntries = 10;
constexpr int kSubstituteText = 80;  // names and values hold at most 79 characters

// One table of up to ten names (lower-cased, each at most once) and their values, in the order added.
struct Substitute {
    char name[kSubstituteEntries][kSubstituteText];
    char value[kSubstituteEntries][kSubstituteText];
    int count;

    void Clear();                           // every entry emptied, count 0
    int Find(const char* lowerName) const;  // the entry, searched from the last; -1 when absent
    int Remove(const char* name);           // the later entries move down; 1 whether or not it was there
};

class SubstituteInstructions : public ScriptTypes {
public:
    enum SubstituteType {
        SUB_NONE = 0,
        SUB_VAR = 1,
        SUB_VARSHARED = 2,
        SUB_VARGLOBAL = 3,
        SUB_CONST = 4,
        SUB_CONSTSHARED = 5,
        SUB_CONSTGLOBAL = 6,
        SUB_RSID = 7,
    };

    // The slot's own tables start empty; the host's shared pair is not owned.
    SubstituteInstructions(Substitute* sharedVarTable, Substitute* sharedConstTable);

    // "VAR", "CONST" and "RSID" whole in any case; the other four also with blanks and tabs inside.
    static SubstituteType GetSubstituteType(const char* word);

    // 1 when the name is (now) defined; a name already there keeps its value. 0 for an empty name,
    // a full table, a name or value too long, and the scopes 0 and RSID.
    int DoDefine(const char* scope, const char* name, const char* value);
    int DoDefine(SubstituteType type, const char* name, const char* value);
    // Variables only: the value replaces the old one, or the name is added. 0 for the constant scopes,
    // RSID and 0, and for a value too long, which leaves the old value as it was.
    int DoAssign(const char* scope, const char* name, const char* value);
    int DoAssign(SubstituteType type, const char* name, const char* value);
    // The name "ALL" (any case) empties the scope's table. 1 for the scopes 1 to 6, 0 for 0 and RSID
    // and for a name too long.
    int DoRemoveSub(const char* scope, const char* name);
    int DoRemoveSub(SubstituteType type, const char* name);
    // The value text names in the scope, copied into out (at least 80 bytes): 1; 0 with out untouched
    // when the scope does not hold it.
    int DoSubstitute(SubstituteType type, const char* text, char* out);

    void ClearSlotTables();  // the slot's VAR and CONST tables emptied, as each new script starts

    // The program's VARGLOBAL and CONSTGLOBAL tables, seen by every host.
    static Substitute GlobalVars;
    static Substitute GlobalConst;
    static void ResetGlobals();

private:
    Substitute* Table(SubstituteType type);

    Substitute vars;
    Substitute consts;
    Substitute* sharedVars;
    Substitute* sharedConsts;
};
