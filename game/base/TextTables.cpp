// game/base/TextTables.cpp: the game's texts and the placeholder filling.
#include "game/base/TextTables.h"

#include <array>

#include "engine/text/Strings.h"
#include "game/flow/GameFlow.h"

namespace {

// A table's rows: English in each of the five display languages until a translation is given, slots 5
// and 6 empty (or, for the storage names, filled too).
template <int N>
using Rows = std::array<const char*, kLanguageSlots * N>;

// Spreads one English list over a table at compile time: entry k of language l goes to l * N + k,
// so with N = 3 entry 2 of language 1 lands at 5. The count N comes from the length of the list,
// so a text added there changes the size of the rows as well.
template <int N>
constexpr Rows<N> InLanguages(const char* const (&english)[N], int slots = 5) {
    // The braces set every pointer to null first. Language slots from slots upward keep that null,
    // which is what Entry returns for them and Get turns into an empty text.
    Rows<N> rows{};
    for (int l = 0; l < slots; ++l) {
        for (int k = 0; k < N; ++k) {
            rows[l * N + k] = english[k];
        }
    }
    return rows;
}

// Entry k in French, Italian, German and Spanish.
template <std::size_t S>
constexpr void Translate(std::array<const char*, S>& rows, int k, const char* const (&words)[4]) {
    // The entry count is recovered from the array's size: 28 pointers over 7 language slots are 4
    // entries a language.
    constexpr int n = int(S) / kLanguageSlots;
    // Slot 0 is left alone, since it already holds the English text. Translated words start at
    // slot 1, hence words[l - 1]; an entry that is never passed here stays English in all five
    // languages.
    for (int l = 1; l <= 4; ++l) {
        rows[l * n + k] = words[l - 1];
    }
}

// The result only points into rows, so the array has to live as long as the table does; the ones
// used below are namespace constants. N cannot be deduced from the array type, which is why the
// calls spell it out.
template <int N>
constexpr LanguageStringTable Table(const Rows<N>& rows) {
    // The row length N is stored as count and is the stride Entry multiplies by, so it has to be
    // the same N the rows were laid out with.
    return {rows.data(), N, kLanguageSlots};
}

// Latin-1 letters are written as octal escapes, which end after three digits.

constexpr const char* kLanguageNames[] = {"English", "Fran\347ais", "Italiano", "Deutsch", "Espa\361ol"};

// The lambda runs at compile time, so the rows can be filled and then patched with translations
// before they become constant. Entries 1 and 3 get no translation here and show in English in
// every display language.
constexpr auto kCommonMenu = [] {
    constexpr const char* english[] = {"Loading...", "Please wait...", "Press the 'A Button' to Continue",
                                       "Press the 'A Button'"};
    auto rows = InLanguages(english);
    Translate(rows, 0, {"Chargement...", "Caric...", "L\344dt...", "Cargando..."});
    // Index 2 is the long prompt. The words go in the order French, Italian, German, Spanish,
    // which is the order of slots 1 to 4.
    Translate(rows, 2,
              {"Appuyez sur le bouton A pour continuer", "Premi il pulsante A per continuare",
               "Weiter: A-Knopf dr\374cken", "Pulsa el Bot\363n A."});
    return rows;
}();

// No Translate call follows for this list or for the others passed straight to InLanguages further
// down, so their English text appears in all five languages.
constexpr const char* kGadgetMessages[] = {"The gadget is finished!", "Rotate part!", "Use the tool!"};

constexpr const char* kGadgetSearchingMessages[] = {
    "Find the parts of the gadget!", "We have found a part!!",
    "We have found the last part!  Now you can build this gadget!!"};

// An entry is addressed by its position, and the numbered filler texts carry their own index,
// which makes counting easy. The conversions are part of the contract with the code that formats
// them: entries 16 and 19 take two strings, entry 18 one, and entry 21 two integers.
constexpr const char* kHotelMessages[] = {
    "Happy Dogs:",
    "Hotel message 1",
    ("FERRIS!!!  I heard over the radio scanner that there is a stray dog loose out there!  Use Ferris's "
     "rescue command to send the dog mobile out to get the lost dog!"),
    "Hotel message 3",
    "Hotel message 4",
    "Hotel message 5",
    "Hotel message 6",
    "Hotel message 7",
    "Hotel message 8",
    "Hotel message 9",
    "Hotel message 10",
    "Hotel message 11",
    "Hotel message 12",
    "Hotel message 13",
    "Hotel message 14",
    "Hotel message 15",
    "I am here to check out %s, here is a tip for treating %s so well!",
    "My kids are looking for a dog.  Do you have any up for adoption?",
    "I found this dog roaming around my neighborhood, do you have room for %s?",
    "I am here to check in %s, take good care of %s and I will give you a tip when we check out!",
    "Hotel message 20",
    "%d out of %d"};

constexpr const char* kPlayers[] = {"Player 1", "Player 2", "Player 3", "Player 4"};

// Goal g of chapter c, both counted from 1, is entry (c - 1) * 3 + g - 1: chapter 4, goal 2 is
// entry 10.
constexpr const char* kGoals[] = {
    "Chapter 1, goal 1",  "Chapter 1, goal 2", "Chapter 1, goal 3", "Chapter 2, goal 1",
    "Chapter 2, goal 2",  "Chapter 2, goal 3", "Chapter 3, goal 1", "Chapter 3, goal 2",
    "Chapter 3, goal 3",  "Chapter 4, goal 1", "Chapter 4, goal 2", "Chapter 4, goal 3",
    "Chapter 5, goal 1",  "Chapter 5, goal 2", "Chapter 5, goal 3", "Chapter 6, goal 1",
    "Chapter 6, goal 2",  "Chapter 6, goal 3", "Chapter 7, goal 1", "Chapter 7, goal 2",
    "Chapter 7, goal 3",  "Chapter 8, goal 1", "Chapter 8, goal 2", "Chapter 8, goal 3",
    "Chapter 9, goal 1",  "Chapter 9, goal 2", "Chapter 9, goal 3", "Chapter 10, goal 1",
    "Chapter 10, goal 2", "Chapter 10, goal 3"};

constexpr const char* kConstantGoals[] = {"Mostly Happy Dogs", "Complete the Chapter Goals"};

// Only the lines shown about a dog name it; the others are shown about nobody.
constexpr const char* kGameplayHelp[] = {
    "<name> needs some attention!",
    "<name> is feeling playful.  Have someone play with <pronoun>!",
    "<name> is lonely.  Have someone spend some time with <pronoun>!",
    "<name> is hungry.  Have someone feed <pronoun>!",
    "<name> is upset!",
    "<name> is sick!",
    "Send the healer to take care of <name>!",
    "<name> is too hot!",
    "<name> is dirty and needs a bath!",
    "<name> needs to go to the bathroom!",
    "<name> wants to be petted!",
    "<name> is thirsty!",
    "Unhappy dogs wander off!  Keep your dogs happy!",
    "A dog has been heard in the alley!",
    "Select the alley to go and find the dog!",
    "Listen to the police scanner for news of stray dogs!",
    "Fetch the dog before the dog catchers get there!",
    "Strays need help fast!",
    "Twist the Wii Remote to turn the part!",
    "Keep more of your dogs happy!",
    "The dogs need gadgets!  Build new gadgets in the workshop!",
    "More gadget parts are needed!  Search the rooms of the hotel for them!",
    "Swing the Wii Remote to throw a treat!",
    "Throw the treats close to <name>!",
    "Watch out for the dog catcher at the end of the alley!",
    "Swing the Wii Remote to use the hammer!",
    "Twist the Wii Remote to use the screwdriver!",
    "A dog has had an accident on the floor!  Have someone clean the room!",
    "Use the search command to look for gadget parts!",
};

// Built like the common menu. Some texts occur twice, entries 7 and 23 as well as 35 and 38;
// dropping one of a pair would shift every later index.
constexpr auto kFrontEnd = [] {
    constexpr const char* english[] = {
        "EXIT",
        "BACK",
        "YES",
        "NO",
        "OK",
        "SAVE",
        "SAVE & QUIT",
        "QUIT",
        "CONTINUE",
        "OPTIONS",
        "NEXT",
        "Continue Game",
        "MUSIC",
        "SOUNDS",
        "FX",
        "BRIGHTNESS",
        "START",
        "Use",
        "SELECT",
        "Do you want to overwrite the game save, delete the name",
        "and replace it with",
        "Save Changes",
        "Do you want to overwrite the game save and delete",
        "QUIT",
        "BONUS",
        "EXTRA",
        "CREDITS",
        "MOVIE CLIPS",
        "MOVIES",
        "Build",
        "Scroll Up",
        "Scroll Down",
        "Drop",
        "Do you want to overwrite the game save and start a new game for",
        "Do you want to overwrite the game save?",
        "Do you want to overwrite the game save and start a new game?",
        "Do you want to cancel the name change for \"%s\"?",
        "Do you want to cancel the name change and revert to \"%s\"?",
        "Do you want to overwrite the game save and start a new game?",
        ("Do you want to overwrite the game save, delete the name \"%s\", replace it with \"%s\" and start a "
         "new game?"),
        "Are you sure you want to exit to the title screen?",
        "Do you want to save before exiting?",
        "Skip",
        "Pay",
        "QUIT GAME",
        "EXIT TO TITLE",
        "Are you sure you want to quit?",
        "Do you want to save before quitting?",
        "Screen Resolution"};
    auto rows = InLanguages(english);
    // Entry 1 is the BACK label. The octal escape matters in the German word: a hexadecimal one
    // would take the following C as a further digit, while \334 ends before it.
    Translate(rows, 1, {"RETOUR", "INDIETRO", "ZUR\334CK", "ATR\301S"});
    return rows;
}();

// Written out by language instead of through InLanguages, two source lines for each language's ten
// names. Entry 3 in German is at 3 * 10 + 3 = 33. Only 50 of the 70 pointers are given, the rest
// are null. A new name needs one text in each of the five blocks and a larger count.
constexpr Rows<10> kPawNames = {
    "Player 1",         "Player 2",    "Player 3",    "Dog Catcher",    "Great Player",
    "Greater Player",   "The Vet",     "Spot",        "Rover",          "Sparky",
    "Joueur 1",         "Joueur 2",    "Joueur 3",    "Ramasseur",      "Super joueur",
    "G\351nial joueur", "Le v\351to",  "Spot",        "Rover",          "Sparky",
    "Giocatore 1",      "Giocatore 2", "Giocatore 3", "Acc.cani",       "Bravo Gioc.",
    "Grande Gioc.",     "Il vet.",     "Spot",        "Rover",          "Sparky",
    "Spieler 1",        "Spieler 2",   "Spieler 3",   "Hundef\344nger", "Superspieler",
    "Topspieler",       "Tierarzt",    "Spot",        "Rover",          "Sparky",
    "Jugador 1",        "Jugador 2",   "Jugador 3",   "Perrero",        "Buen jug.",
    "Gran jug.",        "Veterin",     "Spot",        "Rover",          "Sparky",
};

// Eleven texts a language, but the source lines do not break between languages: French starts at
// index 11, the last text of the second line. A text left out would still compile and would move
// all later ones to the wrong entry, with a null at the end.
constexpr Rows<11> kMovieClips = {
    "Chapter 1",     "Chapter 2",     "Chapter 3",     "Chapter 4",     "Chapter 5",     "Chapter 6",
    "Chapter 7",     "Chapter 8",     "Chapter 9",     "Chapter 10",    "Ending",        "Chapitre 1",
    "Chapitre 2",    "Chapitre 3",    "Chapitre 4",    "Chapitre 5",    "Chapitre 6",    "Chapitre 7",
    "Chapitre 8",    "Chapitre 9",    "Chapitre 10",   "Fin",           "Capitolo 1",    "Capitolo 2",
    "Capitolo 3",    "Capitolo 4",    "Capitolo 5",    "Capitolo 6",    "Capitolo 7",    "Capitolo 8",
    "Capitolo 9",    "Capitolo 10",   "Fine",          "Kapitel 1",     "Kapitel 2",     "Kapitel 3",
    "Kapitel 4",     "Kapitel 5",     "Kapitel 6",     "Kapitel 7",     "Kapitel 8",     "Kapitel 9",
    "Kapitel 10",    "Ende",          "Cap\355tulo 1", "Cap\355tulo 2", "Cap\355tulo 3", "Cap\355tulo 4",
    "Cap\355tulo 5", "Cap\355tulo 6", "Cap\355tulo 7", "Cap\355tulo 8", "Cap\355tulo 9", "Cap\355tulo 10",
    "Fin",
};

// The names Go To and Play appear twice, at entries 2 and 20 and at 6 and 22, because the dogs'
// versions of these commands have ids of their own. The order has to follow the command ids.
constexpr const char* kCommandIcons[] = {
    "Clean",    "Fix",        "Go To", "Heal",  "Interact", "Front Desk", "Play",   "Treat",   "Discipline",
    "Eardrops", "Exam",       "Exit",  "Feed",  "Brush",    "Powder",     "Rescue", "Vitamin", "Bark",
    "Search",   "Fetch Tool", "Go To", "Guard", "Play",     "Shred",      "Sit",    "Smell"};

constexpr const char* kFileSlots[] = {"Slot A", "Slot B"};
constexpr const char* kFiles[] = {"UNKNOWN", "Game Data", "GAME"};

constexpr const char* kGadgetParts[] = {
    "Part 1",  "Part 2",  "Part 3",  "Part 4",  "Part 5",  "Part 6",  "Part 7",  "Part 8",  "Part 9",
    "Part 10", "Part 11", "Part 12", "Part 13", "Part 14", "Part 15", "Part 16", "Part 17", "Part 18",
    "Part 19", "Part 20", "Part 21", "Part 22", "Part 23", "Part 24", "Part 25", "Part 26", "Part 27",
    "Part 28", "Part 29", "Part 30", "Part 31", "Part 32", "Part 33", "Part 34", "Part 35", "Part 36",
    "Part 37", "Part 38", "Part 39", "Part 40", "Part 41", "Part 42", "Part 43", "Part 44", "Part 45",
    "Part 46", "Part 47", "Part 48", "Part 49", "Part 50", "Part 51", "Part 52", "Part 53", "Part 54",
    "Part 55", "Part 56", "Part 57", "Part 58", "Part 59", "Part 60", "Part 61", "Part 62", "Part 63",
    "Part 64", "Part 65", "Part 66", "Part 67", "Part 68", "Part 69", "Part 70", "Part 71", "Part 72",
    "Part 73", "Part 74", "Part 75", "Part 76", "Part 77", "Part 78", "Part 79", "Part 80", "Part 81",
    "Part 82", "Part 83", "Part 84", "Part 85", "Part 86", "Part 87", "Part 88", "Part 89", "Part 90",
    "Part 91", "Part 92", "Part 93"};

constexpr const char* kGadgetNames[] = {"Lens Viewing Gadget",      "Feeding Gadget Number 1",
                                        "Water Gadget Number 1",    "Bathroom Gadget Number 1",
                                        "Grooming Gadget",          "Chewing Gadget",
                                        "Feeding Gadget Number 2",  "Washing Gadget",
                                        "Car Door Gadget",          "Movie Gadget",
                                        "Bathroom Gadget Number 2", "Newspaper Dispenser",
                                        "Walking Gadget Number 1",  "Spare Gadget"};

// Entry 0 expects the chapter number as an integer when it is formatted; entry 1 has no
// conversion.
constexpr const char* kChapterEndings[] = {"You have finished chapter %d!  Do you want to save your game?",
                                           "Congratulations!  Every chapter is finished!"};

// Male first, then female, here and in the next list: ReplaceTokens picks entry 0 for the letter M
// and entry 1 for any other, and uses the same index for both tables.
constexpr const char* kPronouns[] = {"him", "her"};
constexpr const char* kSexes[] = {"he", "she"};

constexpr auto kCommonMenuRows = kCommonMenu;
// These row arrays have static storage, which the tables below rely on, as they keep only a
// pointer to the first element.
constexpr auto kGadgetMessageRows = InLanguages(kGadgetMessages);
constexpr auto kGadgetSearchingRows = InLanguages(kGadgetSearchingMessages);
constexpr auto kHotelRows = InLanguages(kHotelMessages);
constexpr auto kPlayerRows = InLanguages(kPlayers);
constexpr auto kGoalRows = InLanguages(kGoals);
constexpr auto kConstantGoalRows = InLanguages(kConstantGoals);
constexpr auto kHelpRows = InLanguages(kGameplayHelp);
constexpr auto kCommandIconRows = InLanguages(kCommandIcons);
// The storage names pass kLanguageSlots, so slots 5 and 6 hold the English text too and Get gives
// a real name for all seven slots.
constexpr auto kFileSlotRows = InLanguages(kFileSlots, kLanguageSlots);
constexpr auto kFileRows = InLanguages(kFiles, kLanguageSlots);
constexpr auto kGadgetPartRows = InLanguages(kGadgetParts);
constexpr auto kGadgetNameRows = InLanguages(kGadgetNames);
constexpr auto kChapterEndingRows = InLanguages(kChapterEndings);
constexpr auto kPronounRows = InLanguages(kPronouns);
constexpr auto kSexRows = InLanguages(kSexes);

}  // namespace

// A single row of five names, so count is 5 and languages is 1. Get then ignores gLanguage, and k
// is the language whose name is wanted: Get(3) is Deutsch whatever the display language.
const LanguageStringTable LanguageStrings = {kLanguageNames, 5, 1};
// Each number in angle brackets has to equal the length of its list; another one does not compile,
// because the array types differ. The initialisers are constant expressions, so the tables are
// ready before any start-up code runs.
const LanguageStringTable CommonMenuStrings = Table<4>(kCommonMenuRows);
const LanguageStringTable GadgetMessageStrings = Table<3>(kGadgetMessageRows);
const LanguageStringTable GadgetSearchingMessageStrings = Table<3>(kGadgetSearchingRows);
const LanguageStringTable HotelMessageStrings = Table<22>(kHotelRows);
const LanguageStringTable PlayerStrings = Table<4>(kPlayerRows);
const LanguageStringTable GoalStrings = Table<30>(kGoalRows);
const LanguageStringTable ConstantGoalStrings = Table<2>(kConstantGoalRows);
const LanguageStringTable GameplayHelpStrings = Table<29>(kHelpRows);
const LanguageStringTable FrontEndStrings = Table<49>(kFrontEnd);
const LanguageStringTable PawNameStrings = Table<10>(kPawNames);
const LanguageStringTable MovieClipStrings = Table<11>(kMovieClips);
const LanguageStringTable CommandIconStrings = Table<26>(kCommandIconRows);
const LanguageStringTable fileSlotStringsGC = Table<2>(kFileSlotRows);
const LanguageStringTable fileStrings = Table<3>(kFileRows);
const LanguageStringTable GadgetPartStrings = Table<93>(kGadgetPartRows);
// Points at the same rows as GadgetPartStrings. One text serves both tables and therefore has to
// keep to the smaller limit of 24 characters.
const LanguageStringTable GadgetPartStringsShort = Table<93>(kGadgetPartRows);
const LanguageStringTable gadgetNames = Table<14>(kGadgetNameRows);
const LanguageStringTable chapterEndingStrings = Table<2>(kChapterEndingRows);
const LanguageStringTable PronounStrings = Table<2>(kPronounRows);
const LanguageStringTable SexStrings = Table<2>(kSexRows);

// The order is shared with the replacements array in ReplaceTokens and is the index StringHasToken
// reports, so a new placeholder has to be added in step with both and with kTokenCount.
const char* const TokenStrings[kTokenCount] = {"<name>", "<pronoun>", "<sex>"};

// Both indexes are checked because the rows lie end to end: k equal to count would otherwise read
// the first entry of the next language. In the common menu, language 1 and k 2 give 1 * 4 + 2 = 6,
// the French prompt.
const char* LanguageStringTable::Entry(int language, int k) const {
    if (language < 0 || language >= languages || k < 0 || k >= count) {
        return nullptr;
    }
    return strings[language * count + k];
}

// A one-row table is always read at row 0. A null from Entry becomes an empty text, so a caller
// can print or copy the result without a test.
const char* LanguageStringTable::Get(int k) const {
    const char* s = Entry(languages == 1 ? 0 : int(gLanguage), k);
    return s ? s : "";
}

namespace {

// Looks for token from offset from onward. The offset stored in *at counts from the start of text,
// not from the start of the search, so it can be used as the next from directly; without a match
// *at keeps its value. from must not lie beyond the terminating zero.
int Holds(char* text, const char* token, int from, int* at) {
    const int length = StringLength(text + from);
    int position = 0;
    if (!FindSubstring(text + from, length + 1, token, &position)) {
        return 0;
    }
    *at = from + position;
    return 1;
}

// bytes of s without the blank space at its end, as the replacement inserts them
int InsertedLength(const char* s) {
    int n = StringLength(s);
    // The cast keeps the Latin-1 letters, which are above 127, from reaching IsBlank as negative
    // numbers where char is signed. A text that is empty or all blanks gives 0.
    while (n > 0 && IsBlank(static_cast<unsigned char>(s[n - 1]))) {
        --n;
    }
    return n;
}

}  // namespace

// With a token only that one is looked for, and *index stays -1 even when it is found. Without one
// the table is walked in order, so a text holding <sex> before <name> still reports 0, the index
// of <name>.
int StringHasToken(const char* token, char** text, int* index) {
    if (index) {
        *index = -1;
    }
    int at = 0;
    if (token) {
        return Holds(*text, token, 0, &at);
    }
    for (int i = 0; i < kTokenCount; ++i) {
        if (Holds(*text, TokenStrings[i], 0, &at)) {
            if (index) {
                *index = i;
            }
            return 1;
        }
    }
    return 0;
}

// Each pass finds the leftmost placeholder, replaces it in place and moves the search start behind
// the inserted text. With the name Spot, the text "<name> is lonely" becomes "Spot is lonely",
// from becomes 4, and the next pass finds nothing and returns 1. Because inserted text is skipped,
// the loop also ends when the name itself contains <name>.
int ReplaceTokens(char* text, int size, const char* name, int sexLetter) {
    const int word = sexLetter == 'M' ? 0 : 1;
    // In the order of TokenStrings, as both are indexed by token. A null name is inserted as an
    // empty text.
    const char* replacements[kTokenCount] = {name ? name : "", PronounStrings.Get(word),
                                             SexStrings.Get(word)};
    int from = 0;
    for (;;) {
        // the leftmost placeholder from where the last replacement ended
        int token = -1;
        int at = 0;
        for (int i = 0; i < kTokenCount; ++i) {
            int position = 0;
            // The first hit is taken whatever its position, since at starts at 0 and nothing would
            // be below it. In "<sex> likes <name>" the name is found first, at 12, and then gives
            // way to <sex> at 0. No two placeholders can start at the same place, as they differ
            // in their second character.
            if (Holds(text, TokenStrings[i], from, &position) && (token < 0 || position < at)) {
                token = i;
                at = position;
            }
        }
        if (token < 0) {
            return 1;
        }
        // A pointer of its own, because ReplaceSubstring receives its address and may move it,
        // while text has to stay at the start for the next search. The room handed over is what is
        // left from the placeholder on: 52 bytes for one at offset 12 of a 64-byte buffer.
        char* rest = text + at;
        if (!ReplaceSubstring(&rest, TokenStrings[token], replacements[token], &rest, size - at)) {
            return 0;
        }
        // Counting the blank at the end of a name such as "Rex " would put from one too far, past
        // the opening bracket of a placeholder that follows directly, and that one would never be
        // filled.
        from = at + InsertedLength(replacements[token]);
    }
}
