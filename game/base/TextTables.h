// game/base/TextTables.h: the game's texts in each display language, and the placeholders that name a
// character in them ("<name>", "<pronoun>", "<sex>").
#pragma once

// Seven language slots, indexed by LanguageIndex; slots 5 and 6 are empty except where a table says.
constexpr int kLanguageSlots = 7;

// count entries a language: entry k of language l is strings[l * count + k]. Texts are 8-bit, in the
// fonts' code page.
struct LanguageStringTable {
    const char* const* strings;
    int count;      // entries a language
    int languages;  // rows held: kLanguageSlots, or 1 for a table of one row

    // Entry k of language l; null for an empty slot or outside the table.
    const char* Entry(int language, int k) const;
    // Entry k of gLanguage; "" where Entry gives null.
    const char* Get(int k) const;
};

extern const LanguageStringTable LanguageStrings;  // one row: each language's own name
extern const LanguageStringTable CommonMenuStrings;
extern const LanguageStringTable GadgetMessageStrings;
extern const LanguageStringTable GadgetSearchingMessageStrings;
extern const LanguageStringTable HotelMessageStrings;
extern const LanguageStringTable PlayerStrings;
extern const LanguageStringTable GoalStrings;  // three a chapter
extern const LanguageStringTable ConstantGoalStrings;
extern const LanguageStringTable GameplayHelpStrings;
extern const LanguageStringTable FrontEndStrings;
extern const LanguageStringTable PawNameStrings;
extern const LanguageStringTable MovieClipStrings;
extern const LanguageStringTable CommandIconStrings;  // entry = CommandId - 1
extern const LanguageStringTable fileSlotStringsGC;   // all seven slots filled
extern const LanguageStringTable fileStrings;         // all seven slots filled; the third is the file name
extern const LanguageStringTable GadgetPartStrings;   // at most 24 characters each
extern const LanguageStringTable GadgetPartStringsShort;  // at most 26 characters each
extern const LanguageStringTable gadgetNames;             // entry = gadget index - 1
extern const LanguageStringTable chapterEndingStrings;
extern const LanguageStringTable PronounStrings;  // object pronouns: male, female
extern const LanguageStringTable SexStrings;      // subject pronouns: male, female

constexpr int kTokenCount = 3;
extern const char* const TokenStrings[kTokenCount];  // "<name>", "<pronoun>", "<sex>"

// *index (where given) becomes -1. With a token: 1 when the text holds it. Without (null): 1 when the
// text holds one of TokenStrings, with *index the first of them in table order that it holds. Else 0.
int StringHasToken(const char* token, char** text, int* index);

// Fills the placeholders of the text held in size bytes at text, left to right: "<name>" with name,
// "<pronoun>" and "<sex>" with the male words of gLanguage for a sex letter 'M' and the female words
// for any other. A placeholder takes the letters straight after it with it ("<name>s" loses its s).
// What a replacement inserts is never searched again, so a name that holds a placeholder is kept as
// it is. 1; 0 (reported) when a replacement does not fit, the text then holding the replacements made
// before it.
int ReplaceTokens(char* text, int size, const char* name, int sexLetter);
