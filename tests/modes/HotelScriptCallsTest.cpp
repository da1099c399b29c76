// The scripts' hold on the hotel's selection: "remove" CHARICONS closes the ring and keeps the
// selection, "call" DeselectChar drops both, and neither touches a selection outside the hotel's tree.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/areas/Area.h"
#include "game/characters/Character.h"
#include "modes/hotel/CharacterHud.h"
#include "modes/hotel/CommandIconOverlay.h"
#include "modes/hotel/HotelManagementMode.h"
#include "scripting/Instructions.h"
#include "scripting/Substitute.h"
#include "tests/modes/HotelFixture.h"

namespace {

// a slot of its own that starts no other script
class Slot : public Instructions {
public:
    Slot(Substitute* vars, Substitute* consts) : Instructions(vars, consts) {}
    int StartSubScript(const char*, int, int) override { return 0; }
    // the instruction with its first argument: 1 when the script goes on
    int Run(const char* word, const char* arg, const char* arg1 = "", const char* arg2 = "") {
        char args[kScriptArgs][kScriptArgSize] = {};
        std::strncpy(args[0], arg, kScriptArgSize - 1);
        std::strncpy(args[1], arg1, kScriptArgSize - 1);
        std::strncpy(args[2], arg2, kScriptArgSize - 1);
        int wait = 0;
        return DoInstruction(0, 0, &wait, DetermineCommandType(word), word, args);
    }
};

class HotelScriptCalls : public HotelTest {
protected:
    void SetUp() override {
        HotelTest::SetUp();
        Character* tamsin = Character::Find("Tamsin");
        ASSERT_NE(tamsin, nullptr);
        hotel->selectedCharacter = tamsin;
        hotel->characterHud = new CharacterHudOverlay(tamsin, 0, 0);
        ASSERT_EQ(hotel->AddChild(hotel->characterHud), 1);
        hotel->commandRing = new CommandIconOverlay(tamsin);
        ASSERT_EQ(hotel->AddChild(hotel->commandRing), 1);
    }
    Substitute vars, consts;
    Slot script{&vars, &consts};
};

TEST_F(HotelScriptCalls, RemovingTheIconsKeepsTheSelection) {
    CommandIconOverlay* ring = hotel->commandRing;
    EXPECT_EQ(script.Run("remove", "CHARICONS"), 1) << "the script goes on";
    EXPECT_EQ(hotel->commandRing, nullptr);
    EXPECT_EQ(ring->closing, 1);
    EXPECT_NE(hotel->selectedCharacter, nullptr);
    EXPECT_NE(hotel->characterHud, nullptr);
}

TEST_F(HotelScriptCalls, DeselectingDropsTheSelectionAndItsPanel) {
    EXPECT_EQ(script.Run("call", "DeselectChar"), 1) << "the script goes on";
    EXPECT_EQ(hotel->commandRing, nullptr);
    EXPECT_EQ(hotel->selectedCharacter, nullptr);
    EXPECT_EQ(hotel->characterHud, nullptr);
}

TEST_F(HotelScriptCalls, OutsideTheHotelNeitherTouchesTheSelection) {
    // no area: the scripts' current mode is not the hotel's
    Area* const area = gArea;
    gArea = nullptr;
    EXPECT_EQ(script.Run("call", "Deselect Char"), 1);
    EXPECT_EQ(script.Run("remove", "CHARICONS"), 1);
    gArea = area;
    EXPECT_NE(hotel->commandRing, nullptr);
    EXPECT_NE(hotel->selectedCharacter, nullptr);
}

TEST_F(HotelScriptCalls, AGadgetModeNeverTakesTheHotelsPlace) {
    const struct {
        const char* area;
        const char* mode;
    } cases[] = {
        {"", "GADGET SEARCHING MODE"},           // the hotel is the current area
        {"", "GADGETBUILDINGMODE"},              // and no gadget is named either
        {"AREA_NONE", "GADGET SEARCHING MODE"},  // a word naming no area changes nothing
        {"Nowhere", "GADGET SEARCHING MODE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.area) + " / " + c.mode);
        EXPECT_EQ(script.Run("gamemode", "ENTER", c.area, c.mode), 1) << "the script goes on";
        EXPECT_EQ(gArea, gAreaFacade) << "still in the hotel";
        EXPECT_EQ(gArea->GetGameMode(), hotel) << "with its own mode";
    }
}

TEST_F(HotelScriptCalls, CallsOnTheGadgetModesLeaveTheHotelAlone) {
    // the scripts name the mode they mean; in the hotel these calls find none and write nothing
    std::vector<unsigned char> before(sizeof(HotelManagementMode));
    std::memcpy(before.data(), static_cast<void*>(hotel), before.size());
    EXPECT_EQ(script.Run("call", "FlashUI", "HOTCOLDFLASH", "1"), 1);
    EXPECT_EQ(script.Run("call", "Gadget", "ALLOWEXIT", "TRUE"), 1);
    EXPECT_EQ(script.Run("call", "Gadget", "CAMERA ANIMATION", "ROTATE"), 1);
    std::vector<unsigned char> after(sizeof(HotelManagementMode));
    std::memcpy(after.data(), static_cast<void*>(hotel), after.size());
    EXPECT_EQ(before, after);
    EXPECT_EQ(gArea->GetGameMode(), hotel);
}

}  // namespace
