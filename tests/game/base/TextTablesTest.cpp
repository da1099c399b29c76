// The text tables: each table's size in every language, the empty slots, the limits of what holds their
// texts; finding and filling the placeholders that name a character.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "game/base/TextTables.h"
#include "game/flow/GameFlow.h"
#include "platform/host/Report.h"

namespace {

TEST(TextTables, EveryTableHoldsItsEntriesInEveryLanguage) {
    // Each table has a row for every language slot. filledSlots tells how many of the first rows
    // hold texts, and the rows behind them must give null for each entry.
    const struct {
        const char* name;
        // A reference, so the checks run on the game's own table and not on a copy.
        const LanguageStringTable& table;
        int count;
        int filledSlots;
    } tables[] = {
        {"CommonMenuStrings", CommonMenuStrings, 4, 5},
        {"GadgetMessageStrings", GadgetMessageStrings, 3, 5},
        {"GadgetSearchingMessageStrings", GadgetSearchingMessageStrings, 3, 5},
        {"HotelMessageStrings", HotelMessageStrings, 22, 5},
        {"PlayerStrings", PlayerStrings, 4, 5},
        {"GoalStrings", GoalStrings, 30, 5},
        {"ConstantGoalStrings", ConstantGoalStrings, 2, 5},
        {"GameplayHelpStrings", GameplayHelpStrings, 29, 5},
        {"FrontEndStrings", FrontEndStrings, 49, 5},
        {"PawNameStrings", PawNameStrings, 10, 5},
        {"MovieClipStrings", MovieClipStrings, 11, 5},
        {"CommandIconStrings", CommandIconStrings, 26, 5},
        {"fileSlotStringsGC", fileSlotStringsGC, 2, 7},
        {"fileStrings", fileStrings, 3, 7},
        {"GadgetPartStrings", GadgetPartStrings, 93, 5},
        {"GadgetPartStringsShort", GadgetPartStringsShort, 93, 5},
        {"gadgetNames", gadgetNames, 14, 5},
        {"chapterEndingStrings", chapterEndingStrings, 2, 5},
        {"PronounStrings", PronounStrings, 2, 5},
        {"SexStrings", SexStrings, 2, 5},
    };
    for (const auto& t : tables) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(t.table.count, t.count);
        EXPECT_EQ(t.table.languages, kLanguageSlots);
        for (int l = 0; l < kLanguageSlots; ++l) {
            for (int k = 0; k < t.count; ++k) {
                const char* s = t.table.Entry(l, k);
                if (l < t.filledSlots) {
                    // Stops the test on null, because the length check below reads through the
                    // pointer.
                    ASSERT_NE(s, nullptr) << "language " << l << " entry " << k;
                    EXPECT_GT(std::strlen(s), 0u) << "language " << l << " entry " << k;
                } else {
                    EXPECT_EQ(s, nullptr) << "language " << l << " entry " << k;
                }
            }
        }
        // Entry answers null for an index on either side of the range, while Get answers an empty
        // string that can be used without a check.
        EXPECT_EQ(t.table.Entry(0, t.count), nullptr);
        EXPECT_EQ(t.table.Entry(0, -1), nullptr);
        EXPECT_STREQ(t.table.Get(t.count), "");
    }
    EXPECT_EQ(LanguageStrings.count, 5);
    EXPECT_EQ(LanguageStrings.languages, 1) << "one row: each language's own name";
    for (int k = 0; k < 5; ++k) {
        EXPECT_NE(LanguageStrings.Entry(0, k), nullptr);
    }
    // This table has a single row, so asking Entry for a second one gives null.
    EXPECT_EQ(LanguageStrings.Entry(1, 0), nullptr);
}

TEST(TextTables, EntriesFollowTheDisplayLanguage) {
    // The language is a global that other tests share, so it is put back at the end. Only EXPECT
    // checks run in between, and a mismatch does not skip that step.
    const LanguageIndex before = gLanguage;
    const struct {
        LanguageIndex language;
        // The accented letters are single bytes written as octal escapes. An octal escape ends
        // after three digits, so the C that follows \334 stays a letter, whereas a hexadecimal
        // escape would take it as one more digit.
        const char* back;
        const char* ending;
    } cases[] = {{LANGUAGE_ENGLISH, "BACK", "Ending"},
                 {LANGUAGE_FRENCH, "RETOUR", "Fin"},
                 {LANGUAGE_ITALIAN, "INDIETRO", "Fine"},
                 {LANGUAGE_GERMAN, "ZUR\334CK", "Ende"},
                 {LANGUAGE_SPANISH, "ATR\301S", "Fin"}};
    for (const auto& c : cases) {
        gLanguage = c.language;
        EXPECT_STREQ(FrontEndStrings.Get(1), c.back);
        EXPECT_STREQ(MovieClipStrings.Get(10), c.ending);
        EXPECT_STREQ(fileStrings.Get(2), "GAME") << "the save file's name is the same in every language";
        // Get falls back to the only row whatever the language is, although Entry with a second
        // row gives null.
        EXPECT_STREQ(LanguageStrings.Get(0), "English") << "a table of one row reads it in any language";
    }
    gLanguage = before;
    // Entry is given the slot directly, so this reaches every language slot, also those that the
    // cases above do not select.
    for (int slot = 0; slot < kLanguageSlots; ++slot) {
        EXPECT_STREQ(fileStrings.Entry(slot, 2), "GAME");
    }
}

TEST(TextTables, TextsFitWhatHoldsThem) {
    for (int l = 0; l < 5; ++l) {
        for (int k = 0; k < 93; ++k) {
            // strlen leaves out the closing zero, so the limit is 24 letters and the zero comes on
            // top.
            EXPECT_LE(std::strlen(GadgetPartStrings.Entry(l, k)), 24u) << "a step's part name holds 24";
            EXPECT_LE(std::strlen(GadgetPartStringsShort.Entry(l, k)), 26u);
        }
        for (int k = 0; k < 4; ++k) {
            // These texts are used as format strings, where a percent sign would be read as the
            // start of a conversion.
            EXPECT_EQ(std::strchr(CommonMenuStrings.Entry(l, k), '%'), nullptr) << "prompts are formats";
        }
        for (int k = 0; k < 10; ++k) {
            EXPECT_LE(std::strlen(PawNameStrings.Entry(l, k)), 30u) << "the name keyboard holds 30";
        }
    }
    // help lines shown about nobody must not show a placeholder as it stands
    for (int k = 0; k < 29; ++k) {
        // 14 of the 29 help lines are about a dog and may hold placeholders: 0 to 11, 22 and 23.
        // The other 15 are searched, in the first language only.
        const bool aboutADog = k <= 11 || k == 22 || k == 23;
        // The search wants a pointer to a plain char pointer, so the const has to go. It leaves
        // the cursor where it is, and passing null for the index is allowed.
        char* text = const_cast<char*>(GameplayHelpStrings.Entry(0, k));
        if (!aboutADog) {
            EXPECT_EQ(StringHasToken(nullptr, &text, nullptr), 0) << "help line " << k;
        }
    }
}

TEST(Tokens, AreFoundInTableOrder) {
    // With a null token any placeholder counts, and the index is its place in the table: 0 for
    // name, 1 for pronoun, 2 for sex. The second row gives 0 although <name> comes last in the
    // text. When a token is named, the index is -1 even if it is found.
    const struct {
        const char* token;
        const char* text;
        int found;
        int index;
    } cases[] = {
        {nullptr, "no placeholder here", 0, -1}, {nullptr, "give <sex> the <pronoun> of <name>", 1, 0},
        {nullptr, "give <sex> a bone", 1, 2},    {nullptr, "<pronoun>", 1, 1},
        {"<sex>", "give <sex> a bone", 1, -1},   {"<name>", "give <sex> a bone", 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        char* p = text.data();
        // 99 is never a valid answer, so the call must have written the index, also when nothing
        // was found.
        int index = 99;
        EXPECT_EQ(StringHasToken(c.token, &p, &index), c.found);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(p, text.data()) << "the cursor stays";
    }
}

TEST(Tokens, ReplacementNamesTheCharacter) {
    const LanguageIndex before = gLanguage;
    gLanguage = LANGUAGE_ENGLISH;
    const struct {
        // The rows also fix some finer points. An s directly behind <name> is dropped, so "<name>s
        // bowl" becomes "Rex bowl", while 's stays. Blanks at the end of the name and of the whole
        // text are cut off. Text put in is not searched again, so a name that itself holds a
        // placeholder cannot make the replacement go on forever.
        const char* text;
        // A null name is accepted and replaces the placeholder with nothing.
        const char* name;
        // 'M' gives the male words, and every other letter tried here gives the female ones.
        int sex;
        const char* result;
    } cases[] = {
        {"<name> is hungry", "Rex", 'M', "Rex is hungry"},
        {"<name> and <name> again", "Rex", 'M', "Rex and Rex again"},
        {"feed <pronoun>, <sex> is hungry", "Rex", 'M', "feed him, he is hungry"},
        {"feed <pronoun>, <sex> is hungry", "Bella", 'F', "feed her, she is hungry"},
        {"any other letter is female: <sex>", "Bella", 'X', "any other letter is female: she"},
        {"<name>s bowl", "Rex", 'M', "Rex bowl"},
        {"<name>'s bowl", "Rex", 'M', "Rex's bowl"},
        {"Hi <name>!   ", "Rex  ", 'M', "Hi Rex!"},
        {"a name that holds a placeholder stays: <name>, <sex>", "<name>", 'M',
         "a name that holds a placeholder stays: <name>, he"},
        {"<name> <name>", "<sex><name>", 'F', "<sex><name> <sex><name>"},
        {"no placeholder", "Rex", 'M', "no placeholder"},
        {"<name>", nullptr, 'M', ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        char buffer[256];
        // The replacement works in place, so the text is copied into a buffer with room to grow.
        std::strcpy(buffer, c.text);
        // A text without a placeholder also counts as success and comes back unchanged.
        EXPECT_EQ(ReplaceTokens(buffer, sizeof buffer, c.name, c.sex), 1);
        EXPECT_STREQ(buffer, c.result);
    }
    gLanguage = before;
}

TEST(Tokens, AReplacementThatDoesNotFitIsRefused) {
    // The buffer has 40 bytes, but the call is told of only 24. The other 16 keep their filling
    // and show any write past the limit.
    char buffer[40];
    std::memset(buffer, '#', sizeof buffer);
    std::strcpy(buffer, "<name> and <name>");
    host::StartReportCapture();
    // The first replacement makes 11 + 5 + 6 = 22 letters, which is 23 bytes with the zero and
    // fits in 24. The second would make 27 letters and 28 bytes, so it is refused.
    EXPECT_EQ(ReplaceTokens(buffer, 24, "Bartholomew", 'M'), 0);
    EXPECT_NE(host::StopReportCapture().find("refused"), std::string::npos);
    // A refusal does not undo earlier replacements: the text stays valid and ends in a zero, with
    // the second placeholder still in it.
    EXPECT_STREQ(buffer, "Bartholomew and <name>") << "the first still fitted";
    for (int i = 24; i < 40; ++i) {
        EXPECT_EQ(buffer[i], '#') << "byte " << i << " lies past the text's room";
    }
}

}  // namespace
