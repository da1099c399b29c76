// modes/visit/SketchOverlay.h: the sketch book of the gadget to build next: the sketch on page 0, then
// the parts to find, five a page, each found one checked. It pauses the game while it is open.
#pragma once
#include "game/base/Containers.h"
#include "game/ui/GameMode.h"

constexpr int kSketchPartsPerPage = 5;
constexpr int kSketchPartNodes = 20;
constexpr int kSketchTitleSize = 40;
constexpr int kSketchNameSize = 44;

class SketchOverlay : public GameMode {
public:
    struct PartEntry {
        int page;                    // 1 up
        int row;                     // 0 to 4
        int number;                  // 1 up over all parts
        char name[kSketchNameSize];  // "" when the recipe's name is longer than 40 characters
        int found;
    };

    // The callback (owned, may be null) runs with 1 when the book is closed. A gadget of 1 to the
    // gadget count - 1 becomes the player's next gadget; other values leave it.
    SketchOverlay(Callback<int>* cb, int modal, int gadgetOverride);
    ~SketchOverlay() override;  // the game resumes

    int Activate() override { return 1; }
    int Deactivate() override { return 1; }
    int Update() override;              // a modal book is the priority mode; 1
    int Input() override { return 1; }  // nothing below the open book takes input
    int Draw() override;
    int ButtonHandler(int id) override;  // 0 EXIT, 1 NEXT; 1

    int ReadPartsList();  // the page of the last part, 0 for none

    Callback<int>* resultCallback;
    int modal;
    int sketchPicture = 0;
    int page = 0;
    int lastPage = 0;
    List<PartEntry> partsList;
    char title[kSketchTitleSize] = {};
    int gadgetOverride;
    int columnWidth[3] = {};
    int texturesPending = 1;
};
