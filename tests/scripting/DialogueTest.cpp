// tests/scripting/DialogueTest.cpp: the speaker boxes of the dialogue channels: a line of a text table
// for the language, in a box of the named character, with its voice; the channels side by side; and
// the boxes closed by a stop, message 4 and the call that drops the selection.
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/archive/ResourceArchive.h"
#include "engine/memory/Heap.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/ui/GameMode.h"
#include "modes/hotel/CharacterHud.h"
#include "tests/scripting/ScriptFixture.h"

namespace {

// Plays short scripts on a host and looks at the speaker boxes they open as children of the game
// mode. SetUp builds a text table in memory and files it under a resource id that a script can
// name; loaddialogue ties it to a channel, and text shows one of its lines there. A box is seen
// from two sides: Boxes reads the mode's children, while OpenBox tells what the channel still
// holds. The language, characters and default table are global state, so they are set up before
// each test.
constexpr int kTable = 12;
// For the tables a test makes itself, so that the one SetUp filed under kTable is left alone.
constexpr int kOtherTable = 13;

using Texts = std::map<std::pair<int, int>, std::string>;  // (language, line) -> text

// A dialogue text table: lines without a text of their own point at an empty one.
std::vector<uint8_t> TableBytes(const Texts& texts) {
    // The one byte past the fixed part is the empty text: offsets count from kDialogueTexts, so
    // the zeros in unset entries lead to this NUL at offset 0.
    std::vector<uint8_t> bytes(kDialogueTexts + 1, 0);
    for (const auto& [at, text] : texts) {
        // Texts are appended in map order, by language and then by line. SetUp's get the offsets
        // 1, 23, 35 and 336: the first has 21 characters and a NUL, so the second starts at 23,
        // and the 300 letters push the French one to 336.
        const uint32_t offset = uint32_t(bytes.size() - kDialogueTexts);
        const size_t slot = kDialogueOffsets + 4 * (size_t(kDialogueLines) * at.first + at.second);
        for (int i = 0; i < 4; ++i) {
            // High byte first, whatever the machine's own order: 336 becomes 0, 0, 1, 80.
            bytes[slot + i] = uint8_t(offset >> (24 - 8 * i));
        }
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
    }
    return bytes;
}

class DialogueTest : public ScriptModeTest {
protected:
    void SetUp() override {
        ScriptModeTest::SetUp();
        ASSERT_EQ(InitResources(1000), 1);
        // Static state holds the default table; left over from another test, it would give
        // channels a table they never loaded.
        ScriptFile::Globals = {};
        gLanguage = LANGUAGE_ENGLISH;
        Put(kTable, TableBytes({{{0, 1}, "Welcome to the hotel!"},
                                {{0, 2}, "Pick me up."},
                                {{1, 1}, "Bienvenue!"},
                                {{0, 3}, std::string(300, 'x')}}));
        for (const char* name : {"Tamsin", "Corwin"}) {
            // The index handed to the new Human is also its place in the list, so the count moves
            // on with it. TearDown deletes what is listed.
            const int at = Character::characterCount++;
            Character::characterList[at] = new Human(name, at, 0);
        }
    }
    // The host goes first, since its end closes the boxes its channels hold, and those point at
    // the characters and hang on the mode. The characters follow, and the base's own part comes
    // last.
    void TearDown() override {
        delete current;
        current = nullptr;
        for (int i = 0; i < Character::characterCount; ++i) {
            delete Character::characterList[i];
        }
        Character::characterCount = 0;
        gLanguage = LANGUAGE_ENGLISH;
        ScriptModeTest::TearDown();
    }

    // bytes as resource id, loaded
    void Put(int id, const std::vector<uint8_t>& bytes) {
        void* block = nullptr;
        ASSERT_EQ(AllocateMemory(&block, int(bytes.size())), 1);
        std::memcpy(block, bytes.data(), bytes.size());
        // The header is filled in by hand to look like a finished load. Both sizes are the same
        // because the bytes are not packed.
        resourceHeaders[id].type = 0x0D;
        resourceHeaders[id].storedSize = uint32_t(bytes.size());
        resourceHeaders[id].unpackedSize = uint32_t(bytes.size());
        resourceHeaders[id].data.Set(static_cast<uint8_t*>(block));
    }

    // the lines as a script that then waits, run for a frame
    ScriptFile* Run(const std::string& lines) {
        // The assignment shows whether the lines let the script go on: it is reached only if none
        // of them ended the script or made it wait. The long timer then keeps the script playing,
        // because endscript would close the boxes before a test could look at them.
        ScriptFile* h =
            Host("script: D\n" + lines + "\nassign: VARGLOBAL, after, 1\nwaittimer: 100000\nendscript:\n");
        EXPECT_EQ(h->Start("D"), 1);
        Frame(h);
        // The fixture keeps the host in current and the next Run replaces it, so a pointer from an
        // earlier Run must not be used after that.
        return h;
    }

    // the speaker boxes open on the mode, in the order they opened
    std::vector<CharacterHudOverlay*> Boxes() const {
        std::vector<CharacterHudOverlay*> boxes;
        // The cast is unchecked and holds as long as speaker boxes are the only children on the
        // mode. A pointer is good until its box closes, so tests ask again after each change.
        for (GameMode::ChildList::Node* n = mode->children.head; n; n = n->next) {
            boxes.push_back(static_cast<CharacterHudOverlay*>(n->element));
        }
        return boxes;
    }
    static std::string Speaker(const CharacterHudOverlay* box) {
        return box->character ? box->character->name : "(none)";
    }
};

// In a text line the first argument is the line number, the fourth the channel, the fifth the
// speaker, the sixth the platform and the seventh the value for the box's duration.
TEST_F(DialogueTest, ALineShowsInTheSpeakersBoxInTheLanguage) {
    ScriptFile* h = Run("loaddialogue: 12, 0\ntext: 1, 0, 0, 0, Tamsin, WII, 5000");
    EXPECT_EQ(Global("after"), "1");
    std::vector<CharacterHudOverlay*> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Speaker(boxes[0]), "Tamsin");
    EXPECT_STREQ(boxes[0]->messageText, "Welcome to the hotel!");
    EXPECT_EQ(boxes[0]->messageShowing, 1);
    EXPECT_EQ(boxes[0]->messageDuration, 5000) << "the line's value goes to the box";
    const Dialogue& d = h->command[0].dialogue[0];
    EXPECT_STREQ(d.speaker, "Tamsin");
    EXPECT_EQ(d.shown, 1);

    // The same table and line number now lead to the block of language 1.
    gLanguage = LANGUAGE_FRENCH;
    Run("loaddialogue: 12, 0\ntext: 1, 0, 0, 0, Corwin, WII, 0");
    boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u) << "the old host's box closed with it";
    EXPECT_EQ(Speaker(boxes[0]), "Corwin");
    EXPECT_STREQ(boxes[0]->messageText, "Bienvenue!");
}

TEST_F(DialogueTest, TextLinesKeepReplaceOrCloseTheBox) {
    const std::string longName(81, 'T');
    const struct {
        const char* what;
        std::string lines;
        std::vector<std::string> speakers;  // the boxes open afterwards
        std::string shown;                  // the last box's line
    } cases[] = {
        {"the same speaker in any case keeps one box",
         "text: 1, 0, 0, 0, Tamsin, WII, 0\ntext: 2, 0, 0, 0, TAMSIN, WII, 0",
         {"Tamsin"},
         "Pick me up."},
        {"another speaker closes the box and opens one",
         "text: 1, 0, 0, 0, Tamsin, WII, 0\ntext: 2, 0, 0, 0, Corwin, WII, 0",
         {"Corwin"},
         "Pick me up."},
        {"an empty speaker closes the box",
         "text: 1, 0, 0, 0, Tamsin, WII, 0\ntext: 2, 0, 0, 0, , WII, 0",
         {},
         ""},
        {"a name past 80 characters leaves the box as it was",
         "text: 1, 0, 0, 0, Tamsin, WII, 0\ntext: 2, 0, 0, 0, " + longName + ", WII, 0",
         {"Tamsin"},
         "Pick me up."},
        {"a name nobody has opens a box without a portrait",
         "text: 1, 0, 0, 0, Nobody, WII, 0",
         {"(none)"},
         "Welcome to the hotel!"},
        {"a number that is no number shows a blank", "text: one, 0, 0, 0, Tamsin, WII, 0", {"Tamsin"}, " "},
        {"a line past the table's 2000 shows a blank",
         "text: 2000, 0, 0, 0, Tamsin, WII, 0",
         {"Tamsin"},
         " "},
        {"the DS's line is skipped", "text: 1, 0, 0, 0, Tamsin, DS, 0", {}, ""},
        {"a line for all but the DS shows", "text: 2, 0, 0, 0, Tamsin, ~DS, 0", {"Tamsin"}, "Pick me up."},
        {"a line on a channel that does not exist shows nothing", "text: 1, 0, 0, 3, Tamsin, WII, 0", {}, ""},
        {"a text past the panel's field is cut at 263 characters",
         "text: 3, 0, 0, 0, Tamsin, WII, 0",
         {"Tamsin"},
         std::string(263, 'x')},
        {"display empties the speaker, so the next line opens a new box",
         "text: 1, 0, 0, 0, Tamsin, WII, 0\ndialoguebox: display, 0, 0, 0, , 0\ntext: 2, 0, 0, 0, Tamsin, "
         "WII, 0",
         {"Tamsin"},
         "Pick me up."},
        {"remove closes the box",
         "text: 1, 0, 0, 0, Tamsin, WII, 0\ndialoguebox: REMOVE, 0, 0, 0, , 0",
         {},
         ""},
        {"null forgets the box, which stays, and the next line opens another",
         "text: 1, 0, 0, 0, Tamsin, WII, 0\ndialoguebox: null, 0, 0, 0, , 0\ntext: 2, 0, 0, 0, Tamsin, WII, "
         "0",
         {"Tamsin", "Tamsin"},
         "Pick me up."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RestartReport();
        ScriptFile* h = Run("loaddialogue: 12, 0\n" + c.lines);
        // Even a text line that shows nothing must let the script go on.
        EXPECT_EQ(Global("after"), "1") << Reported();
        const std::vector<CharacterHudOverlay*> boxes = Boxes();
        std::vector<std::string> speakers;
        for (const CharacterHudOverlay* box : boxes) {
            speakers.push_back(Speaker(box));
        }
        EXPECT_EQ(speakers, c.speakers);
        // The last child is the box opened last. Rows that leave no box have no line to compare.
        if (!boxes.empty()) {
            EXPECT_EQ(std::string(boxes.back()->messageText), c.shown);
        }
        // the null case leaves a box that no channel holds; the mode closes it
        h->Stop();
        mode->RemoveChildren();
    }
}

// Channel 0 speaks twice, the others once. Boxes come in the order they opened, so a reused box
// keeps channel 0 at the head; a fresh one would stand last.
TEST_F(DialogueTest, ThreeChannelsShowSideBySide) {
    ScriptFile* h =
        Run("loaddialogue: 12, 0\nloaddialogue: 12, 1\nloaddialogue: 12, 2\n"
            "text: 1, 0, 0, 0, Tamsin, WII, 0\ntext: 2, 0, 0, 1, Corwin, WII, 0\ntext: 1, 0, 0, 2, Tamsin, "
            "WII, 0\n"
            "text: 2, 0, 0, 0, Tamsin, WII, 0");
    const std::vector<CharacterHudOverlay*> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 3u) << "each channel holds a box of its own";
    EXPECT_EQ(Speaker(boxes[0]), "Tamsin");
    EXPECT_STREQ(boxes[0]->messageText, "Pick me up.") << "channel 0 kept its box for its next line";
    EXPECT_EQ(Speaker(boxes[1]), "Corwin");
    EXPECT_STREQ(boxes[1]->messageText, "Pick me up.");
    EXPECT_EQ(Speaker(boxes[2]), "Tamsin");
    EXPECT_STREQ(boxes[2]->messageText, "Welcome to the hotel!");
    Command& c = h->command[0];
    EXPECT_EQ(c.dialogue[1].OpenBox(), boxes[1]);
}

TEST_F(DialogueTest, StopMessageFourAndDeselectCloseTheShownChannelsBoxes) {
    const char* const opened =
        "loaddialogue: 12, 0\nloaddialogue: 12, 1\ntext: 1, 0, 0, 0, Tamsin, WII, 0\n"
        "text: 2, 0, 0, 1, Corwin, WII, 0";
    const struct {
        const char* what;
        std::string after;     // lines after the boxes opened
        bool sendMessageFour;  // the game's message 4 after the frame
        bool stop;             // ScriptFile::Stop after the frame
        // The null row names channel 1, so Corwin's box is let go and stays while the stop closes
        // Tamsin's: one is left.
        size_t boxesLeft;
    } cases[] = {
        {"endscript", "endscript:", false, false, 0},
        {"the host's stop", "", false, true, 0},
        {"message 4", "", true, false, 0},
        {"the call that drops the selection", "call: DeselectChar", false, false, 0},
        {"a box forgotten with null stays through a stop", "dialoguebox: null, 0, 0, 0, , 1", false, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptFile* h = Run(std::string(opened) + "\n" + c.after);
        if (c.sendMessageFour) {
            h->Message(ScriptTypes::MESSAGE_CHANGED_CHAR_HUD);
        }
        if (c.stop) {
            h->Stop();
        }
        EXPECT_EQ(Boxes().size(), c.boxesLeft);
        // Takes in channel 2 as well, which never had a line. The text of a channel with nothing
        // to show is a single blank, not an empty string.
        for (const Dialogue& d : h->command[0].dialogue) {
            EXPECT_EQ(d.OpenBox(), nullptr);
            EXPECT_STREQ(d.text, " ");
        }
        // Takes away a box that was let go, which would otherwise count in a row added after it.
        mode->RemoveChildren();
    }
}

// The mode can close a box without the channel's doing; the channel must then answer null and not
// a pointer to a box that is gone.
TEST_F(DialogueTest, ABoxThatWentWithItsModeIsForgotten) {
    ScriptFile* h = Run("loaddialogue: 12, 0\ntext: 1, 0, 0, 0, Tamsin, WII, 0");
    ASSERT_EQ(Boxes().size(), 1u);
    mode->RemoveChildren();  // the mode closes its children, as a new area's mode does
    EXPECT_EQ(h->command[0].dialogue[0].OpenBox(), nullptr);
    h->Message(ScriptTypes::MESSAGE_CHANGED_CHAR_HUD);  // nothing left to close
    Frame(h);
    EXPECT_TRUE(Boxes().empty());
}

// Unlike a text line that cannot be shown, a bad table, a bad box word or a wrong channel in these
// two instructions ends the script.
TEST_F(DialogueTest, TablesMustBeLoadedAndHoldTheirOffsets) {
    // One byte less than the fixed part of a table.
    Put(kOtherTable, std::vector<uint8_t>(kDialogueTexts - 1, 0));
    const struct {
        const char* what;
        const char* lines;
        bool goesOn;
    } cases[] = {
        {"a loaded table", "loaddialogue: 12, 2", true},
        {"a table not loaded", "loaddialogue: 14, 0", false},
        {"a table too short for its offsets", "loaddialogue: 13, 0", false},
        {"a channel that does not exist", "loaddialogue: 12, 3", false},
        {"a box word of no meaning", "dialoguebox: READY, 0, 0, 0, Tamsin, 0", false},
        {"a box on a channel that does not exist", "dialoguebox: display, 0, 0, 0, Tamsin, 7", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The variable after is global and would keep the 1 of an earlier row.
        SubstituteInstructions::ResetGlobals();
        ScriptFile* h = Run(c.lines);
        EXPECT_EQ(Global("after") == "1", c.goesOn);
        EXPECT_EQ(h->PlayingIndex(0), c.goesOn ? 1 : 0);
    }
}

TEST_F(DialogueTest, AChannelWithoutATableTakesTheGlobalDefault) {
    // GLOBAL DEFAULT in place of a channel number files the table in static state, so it outlasts
    // the host that ran the line.
    Run("loaddialogue: 12, GLOBAL DEFAULT");
    EXPECT_EQ(ScriptFile::Globals.defaultTable, kTable);
    // another host, whose channels have no table of their own
    Run("text: 2, 0, 0, 1, Tamsin, WII, 0");
    const std::vector<CharacterHudOverlay*> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_STREQ(boxes[0]->messageText, "Pick me up.");
    // The text line itself gave channel 1 its table; no loaddialogue ran on this host.
    EXPECT_EQ(current->command[0].dialogue[1].tableLoaded, 1);
}

TEST_F(DialogueTest, AReleasedTableIsNoLongerRead) {
    ScriptFile* h = Run("loaddialogue: 12, 0");
    Dialogue& d = h->command[0].dialogue[0];
    ASSERT_EQ(d.tableLoaded, 1);
    resourceHeaders[kTable].data.Set(nullptr);  // released, as a range is given back
    // the channel outlives the script that loaded its table; a later line finds the table gone
    d.Text("1", "Tamsin", "", 0);
    // The mark from the load is not enough: the next line looks at the resource again, finds no
    // data and takes the mark back. The box opens all the same, with a blank in it.
    EXPECT_EQ(d.tableLoaded, 0);
    EXPECT_STREQ(d.text, " ");
    const std::vector<CharacterHudOverlay*> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_STREQ(boxes[0]->messageText, " ");
}

TEST_F(DialogueTest, TheLineOutsideTheTableIsTheBlank) {
    // line 1's offset points past the end; line 2's text runs to the end without its NUL
    std::vector<uint8_t> bytes = TableBytes({{{0, 2}, "unended"}});
    bytes.pop_back();
    // Offsets count from kDialogueTexts, so the size of the whole table used as an offset lands
    // kDialogueTexts bytes past its end.
    const uint32_t past = uint32_t(bytes.size());
    for (int i = 0; i < 4; ++i) {
        bytes[kDialogueOffsets + 4 + i] = uint8_t(past >> (24 - 8 * i));
    }
    // The table still loads, since its fixed part is complete; a bad entry is found when its line
    // is asked for.
    Put(kOtherTable, bytes);
    Run("loaddialogue: 13, 0");
    Dialogue& d = current->command[0].dialogue[0];
    // Two results that look alike: the single blank stands for a line that cannot be read, the
    // empty string for one that was read and has no text.
    EXPECT_STREQ(d.Line(1, 0), " ");
    EXPECT_STREQ(d.Line(2, 0), " ");
    EXPECT_STREQ(d.Line(0, 0), "") << "a line without a text of its own is empty";
    EXPECT_STREQ(d.Line(-1, 0), " ");
    EXPECT_STREQ(d.Line(0, 9), "") << "a language past the six blocks reads the first";
}

TEST_F(DialogueTest, LinesHaveTheirVoiceWhereOneIsRecorded) {
    // A stored size is what makes a voice count as recorded.
    for (int id : {570, 571, 808, 809}) {
        resourceHeaders[id].storedSize = 64;
    }
    const struct {
        int line;
        int voice;
    } cases[] = {{0, 570}, {1, 571}, {2, 0}, {238, 808}, {239, 0}, {-1, 0}, {-570, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(Dialogue::VoiceOf(c.line), c.voice) << "line " << c.line;
    }
}

}  // namespace
