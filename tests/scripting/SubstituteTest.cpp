// tests/scripting/SubstituteTest.cpp: variables and constants in their six scopes.
#include <string>

#include <gtest/gtest.h>

#include "scripting/Substitute.h"

namespace {

// One host's view of the variables: its own tables inside subs, two shared tables that the test
// owns and can inspect, and the program-wide ones, which are static and so have to be reset before
// each test.
class Variables : public ::testing::Test {
protected:
    void SetUp() override {
        shared[0].Clear();
        shared[1].Clear();
        SubstituteInstructions::ResetGlobals();
    }
    // Gives "(none)" for a failed lookup, so that a missing name and an empty value look different
    // in a check.
    std::string Value(SubstituteInstructions::SubstituteType type, const char* name) {
        char out[kSubstituteText] = "";
        return subs.DoSubstitute(type, name, out) ? out : "(none)";
    }
    Substitute shared[2];
    // Holds pointers to the two tables above, so they have to be declared first: members are built
    // in order and destroyed in reverse.
    SubstituteInstructions subs{&shared[0], &shared[1]};
};

// Blanks are allowed between the two words of a scope but not inside one: "Var Shared" gives 2 and
// "V AR" gives 0. A longer word that merely begins with a scope, such as VARIABLE, is no match.
TEST_F(Variables, ScopeWords) {
    const struct {
        const char* word;
        int type;
    } cases[] = {
        {"VAR", 1},         {"var", 1},   {"V AR", 0},        {"VARSHARED", 2},   {"Var Shared", 2},
        {"VAR\tGLOBAL", 3}, {"CONST", 4}, {"CONSTSHARED", 5}, {"CONSTGLOBAL", 6}, {"rsid", 7},
        {"R SID", 0},       {"", 0},      {"VARIABLE", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(SubstituteInstructions::GetSubstituteType(c.word), c.type);
    }
    // 255 blanks and the word make 258 characters, and a text that long is refused although a
    // blank may be skipped elsewhere.
    EXPECT_EQ(SubstituteInstructions::GetSubstituteType(std::string(255, ' ').append("VAR").c_str()), 0);
}

TEST_F(Variables, DefineKeepsTheFirstValueAndNamesIgnoreCase) {
    EXPECT_EQ(subs.DoDefine("CONST", "Speed", "3"), 1);
    EXPECT_EQ(subs.DoDefine("CONST", "speed", "9"), 1) << "a second define succeeds";
    EXPECT_EQ(Value(SubstituteInstructions::SUB_CONST, "SPEED"), "3");
    EXPECT_EQ(subs.DoDefine("VAR", "Speed", "5"), 1) << "each scope has its own names";
    EXPECT_EQ(Value(SubstituteInstructions::SUB_VAR, "speed"), "5");
    EXPECT_EQ(subs.DoDefine("VAR", "", "1"), 0);
    EXPECT_EQ(subs.DoDefine("RSID", "a", "1"), 0);
    EXPECT_EQ(subs.DoDefine("NOPE", "a", "1"), 0);
    // Names and values may have 79 characters at most; 80 is refused for either.
    EXPECT_EQ(subs.DoDefine("VAR", std::string(80, 'n').c_str(), "1"), 0);
    EXPECT_EQ(subs.DoDefine("VAR", std::string(79, 'n').c_str(), std::string(80, 'v').c_str()), 0);
    // This lookup is needed because defining a name that exists also returns 1, so the last define
    // alone could not show that the refused one left nothing behind.
    EXPECT_EQ(Value(SubstituteInstructions::SUB_VAR, std::string(79, 'n').c_str()), "(none)")
        << "a refused value adds no entry";
    EXPECT_EQ(subs.DoDefine("VAR", std::string(79, 'n').c_str(), std::string(79, 'v').c_str()), 1);
}

TEST_F(Variables, AssignReplacesOrAddsButNeverConstants) {
    EXPECT_EQ(subs.DoAssign("VAR", "Step", "1"), 1) << "assign adds a name not defined before";
    EXPECT_EQ(subs.DoAssign("VAR", "step", "2"), 1);
    EXPECT_EQ(Value(SubstituteInstructions::SUB_VAR, "Step"), "2");
    EXPECT_EQ(subs.DoAssign("VAR", "step", std::string(80, 'x').c_str()), 0);
    EXPECT_EQ(Value(SubstituteInstructions::SUB_VAR, "step"), "2") << "an over-long value keeps the old one";
    // Only the three variable scopes can be assigned. The refusal comes from the scope, as the
    // name and the value are ones VAR has just accepted.
    for (const char* scope : {"CONST", "CONSTSHARED", "CONSTGLOBAL", "RSID", "other"}) {
        SCOPED_TRACE(scope);
        EXPECT_EQ(subs.DoAssign(scope, "step", "3"), 0);
    }
}

TEST_F(Variables, TablesHoldTenAndRemoveMakesRoom) {
    // Fills the table with v0 to v9, so the next define finds no room and returns 0.
    for (int i = 0; i < kSubstituteEntries; ++i) {
        EXPECT_EQ(subs.DoDefine("VARSHARED", ("v" + std::to_string(i)).c_str(), std::to_string(i).c_str()),
                  1);
    }
    EXPECT_EQ(subs.DoDefine("VARSHARED", "eleventh", "x"), 0);
    EXPECT_EQ(subs.DoRemoveSub("VARSHARED", "v3"), 1);
    EXPECT_EQ(subs.DoRemoveSub("VARSHARED", "absent"), 1) << "an absent name changes nothing";
    // With v3 gone, v4 to v9 each move down one place, which leaves nine entries and an empty last
    // slot. An index remembered across a removal may therefore name another entry.
    EXPECT_EQ(shared[0].count, 9);
    EXPECT_EQ(std::string(shared[0].name[3]), "v4") << "later entries move down";
    EXPECT_EQ(std::string(shared[0].name[9]), "");
    EXPECT_EQ(subs.DoDefine("VARSHARED", "eleventh", "x"), 1);
    // "all" empties the whole table instead of naming an entry. An unknown scope still returns 0,
    // unlike an absent name, which counts as success.
    EXPECT_EQ(subs.DoRemoveSub("VARSHARED", "all"), 1);
    EXPECT_EQ(shared[0].count, 0);
    EXPECT_EQ(subs.DoRemoveSub("RSID", "all"), 0);
    EXPECT_EQ(subs.DoRemoveSub("", "all"), 0);
}

TEST_F(Variables, GlobalsAreSharedBetweenHostsAndSlotTablesAreNot) {
    Substitute otherShared[2];
    otherShared[0].Clear();
    otherShared[1].Clear();
    // A second host with tables of its own: it sees the first one's VARGLOBAL entry, but neither
    // its VARSHARED nor its VAR entry.
    SubstituteInstructions other{&otherShared[0], &otherShared[1]};
    EXPECT_EQ(subs.DoDefine("VARGLOBAL", "Chapter", "2"), 1);
    EXPECT_EQ(subs.DoDefine("VARSHARED", "Room", "Lobby"), 1);
    EXPECT_EQ(subs.DoDefine("VAR", "Mine", "1"), 1);
    char out[kSubstituteText] = "";
    EXPECT_EQ(other.DoSubstitute(SubstituteInstructions::SUB_VARGLOBAL, "chapter", out), 1);
    EXPECT_STREQ(out, "2");
    EXPECT_EQ(other.DoSubstitute(SubstituteInstructions::SUB_VARSHARED, "room", out), 0);
    EXPECT_EQ(other.DoSubstitute(SubstituteInstructions::SUB_VAR, "mine", out), 0);
    // Empties the host's own tables only; the shared table still has Room afterwards.
    subs.ClearSlotTables();
    EXPECT_EQ(Value(SubstituteInstructions::SUB_VAR, "mine"), "(none)");
    EXPECT_EQ(Value(SubstituteInstructions::SUB_VARSHARED, "room"), "Lobby");
    // A named sound needs no define: the lookup itself turns it into its number as text.
    EXPECT_EQ(Value(SubstituteInstructions::SUB_RSID, "RSID_WHATS_THAT"), "484");
    EXPECT_EQ(Value(SubstituteInstructions::SUB_NONE, "mine"), "(none)");
}

}  // namespace
