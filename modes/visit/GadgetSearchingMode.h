// modes/visit/GadgetSearchingMode.h: the room visit in which the parts of the next gadget are looked
// for: the list of parts still to find here, the part name of a known object under the pointer, taking
// a needed part, and the way into the building mode once every part is found.
#pragma once
#include "game/base/Containers.h"
#include "modes/visit/RoomInteriorMode.h"

struct actor;
struct GadgetInfo_tag;
struct ObjectInfo_tag;

constexpr int kSearchListNodes = 50;
constexpr int kSearchPartNameSize = 32;

class GadgetSearchingMode : public RoomInteriorMode {
public:
    // a part of a list: its recipe name and the scene actor that shows it (null when not here)
    struct Part {
        char name[kSearchPartNameSize];
        actor* shown;
        int unused[2];
    };

    GadgetSearchingMode();
    ~GadgetSearchingMode() override;

    // the one that runs, null when none: the scripts' calls on this mode check it
    static GadgetSearchingMode* running;

    int Activate() override { return 1; }
    int Deactivate() override { return 1; }
    int Update() override;  // the actor under the pointer; 1
    int Input() override;   // taking a part, else looking around
    int Draw() override;    // 1
    // 0 EXIT (the room's rule), 1 the list rebuilt, 2 the fade into the building mode, others the
    // gadget buttons 3 and up removed and the list rebuilt; 1
    int ButtonHandler(int id) override;

    int BuildGadget();  // the fade's callback; 1
    int SetAllowExit(int allow);
    actor* GetHighlightedActor();  // nearest triangle hit of the pointer's ray; null for none
    // Kind 17 only, with a target of 0 or the same object; an active match reports "".
    int CheckRestrictedInput(int kind, ObjectInfo_tag* object);
    int EnterSearchMode(GadgetInfo_tag* g);  // 1 when a needed part lies in this area
    // Notes that the next gadget's recipe is under way (gadgetRecipeState 0) when it was not. 1.
    int UpdatePlayerGadgetData();
    void LoadRoomObjectDescriptions();

    int searching = 0;
    List<Part> needed;
    List<Part> described;
    GadgetInfo_tag* gadget = nullptr;
    actor* highlighted = nullptr;

private:
    int BuildGadgetCallback();
    void AddBuildButton();
    void Forget(const actor* a);  // a taken part's actor leaves every reference to it
};
