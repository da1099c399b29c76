// modes/visit/SketchOverlay.cpp: the sketch book's pages and the parts list read from the recipe.
#include "modes/visit/SketchOverlay.h"

#include <cstring>
#include <initializer_list>

#include "engine/text/Strings.h"
#include "engine/text/TextOutput.h"
#include "game/GameLoop.h"
#include "game/base/TextTables.h"
#include "game/flow/GameFlow.h"
#include "game/objects/GadgetScript.h"
#include "game/objects/ObjectDefs.h"
#include "modes/visit/VisitLocal.h"

namespace {

// Shows a paged book while the game is paused: page 0 draws one sketch picture, later pages list
// the gadget's searchable parts with a check on those found. The constructor settles the player's
// next gadget first, because both the sketch and ReadPartsList take the gadget from gCurrPlayer.
// The list is a snapshot that Draw only reads, picking the entries whose page matches the current
// one. ButtonHandler turns the page or reports to the callback and leaves.
constexpr int kSketchGroup = 907;
constexpr int kCheckMark = 906;
constexpr int kPartsBackground = 901;  // + gLanguage
constexpr int kBookFont = 44;
constexpr int kExit = 0, kNext = 1;
constexpr int kTextExit = 0, kTextNext = 10;
constexpr int kLongestName = 40;

// Pages from 3 up share the last width, so the index fits columnWidth's three entries: part 16 is
// on page 4 and still uses group 2.
int ColumnGroup(int page) {
    return page <= 1 ? 0 : (page == 2 ? 1 : 2);
}

}  // namespace

SketchOverlay::SketchOverlay(Callback<int>* cb, int isModal, int gadget)
    : resultCallback(cb), modal(isModal), gadgetOverride(gadget) {
    // The pool has to exist before ReadPartsList inserts; its node count is also where the reading
    // loop stops.
    partsList.pool = NewNodePool<List<PartEntry>::Node>(kSketchPartNodes, "SketchOverlay parts");
    for (int id : {895, 896, 897, 898, kCheckMark}) {
        resources.MemLoad(id);
    }
    resources.MemLoadGroup(kSketchGroup);
    resources.MemLoad(kPartsBackground + gLanguage);
    AddRightBoneButton(FrontEndStrings.Get(kTextExit), nullptr, kExit);
    // only a gadget of the table can be the next one: a bare call passes 0
    if (gCurrPlayer && gadgetOverride >= 1 && gadgetOverride < GetGadgetCount()) {
        gCurrPlayer->nextGadget = gadgetOverride;
    }
    const int n = gCurrPlayer ? gCurrPlayer->nextGadget : -1;
    if (n >= 1 && n < GetGadgetCount()) {
        // The group goes in the upper 16 bits and the member, counted from 0, in the lower: gadget
        // 3 gives member 2.
        sketchPicture = (kSketchGroup << 16) + n - 1;
        const char* name = gadgetNames.Get(n - 1);
        // A name of 39 characters still fits with its terminator; a longer one leaves the title
        // empty instead of cut.
        if (int(std::strlen(name)) < kSketchTitleSize) {
            CopyString(title, int(sizeof title), name);
        }
    } else {
        sketchPicture = kSketchGroup << 16;
    }
    page = 0;
    lastPage = ReadPartsList();
    PauseGame(1);
    AddLeftBoneButton(FrontEndStrings.Get(kTextNext), nullptr, kNext);
}

SketchOverlay::~SketchOverlay() {
    partsList.Destroy();
    delete resultCallback;
    PauseGame(0);
}

int SketchOverlay::ReadPartsList() {
    // Widths are measured in the font Draw uses, or the check marks would not line up.
    TextOutputSelectFont(kBookFont);
    for (int& w : columnWidth) {
        w = 0;
    }
    partsList.Clear();
    const int n = gCurrPlayer ? gCurrPlayer->nextGadget : -1;
    if (n < 1 || n >= GetGadgetCount()) {
        return 0;
    }
    GadgetBuildingScript* recipe = nullptr;
    if (!LoadGadgetBuildingScript(GetGadgetInfo(n), &recipe)) {
        return 0;
    }
    int count = 0, lastEntryPage = 0;
    for (int i = 0; i < recipe->count && count < kSketchPartNodes; ++i) {
        const GadgetBuildingScriptEntry& e = recipe->steps[i];
        if (!e.searchable) {
            continue;
        }
        PartEntry p{};
        // count is still the number of parts before this one: the sixth part has count 5, so page
        // 2, row 0, and then number 6.
        p.page = 1 + count / kSketchPartsPerPage;
        p.row = count % kSketchPartsPerPage;
        p.number = ++count;
        // A longer name stays empty from the zeroed entry, but the part keeps its row and number.
        if (int(std::strlen(e.partName)) <= kLongestName) {
            CopyString(p.name, int(sizeof p.name), e.partName);
        }
        p.found = e.object ? e.object->found : 0;
        const int width = TextOutputLineLength(p.name);
        int& column = columnWidth[ColumnGroup(p.page)];
        if (width > column) {
            column = width;
        }
        partsList.InsertTail(p);
        lastEntryPage = p.page;
    }
    // The entries hold copies of the name and the found flag, so the recipe can go.
    DisposeGadgetBuildingScript(&recipe);
    return lastEntryPage;
}

int SketchOverlay::Update() {
    if (modal) {
        GameMode::priorityMode = this;
    }
    return 1;
}

int SketchOverlay::ButtonHandler(int id) {
    if (id == kExit) {
        if (resultCallback) {
            resultCallback->execute(1);
        }
        Exit();
    } else if (id == kNext) {
        // With lastPage 2 the pages run 0, 1, 2, 0; with no parts the book stays on the sketch.
        page = page >= lastPage ? 0 : page + 1;
    }
    return 1;
}

int SketchOverlay::Draw() {
    const SafeArea& safe = displaySafeArea;
    texturesPending = 0;
    if (page == 0) {
        ScreenPolyData q = visit::Picture(sketchPicture);
        q.dx = safe.centerX - q.dw / 2;
        q.dy = safe.centerY - q.dh / 2;
        visit::Draw(q);
        return 1;
    }
    ScreenPolyData q = visit::Picture(kPartsBackground + gLanguage);
    q.dx = safe.centerX - q.dw / 2;
    q.dy = safe.centerY - q.dh / 2;
    visit::Draw(q);
    if (!TextOutputSelectFont(kBookFont)) {
        return 1;
    }
    const int x0 = q.dx, y0 = q.dy;
    RenderSetColorModulation(0, 0, 100);
    TextOutputSetMode(kTextCentered);
    TextOutputDrawDirect(x0 + 243, y0 + 168, "%s", title);
    TextOutputSetMode(0);
    for (auto* n = partsList.head; n; n = n->next) {
        const PartEntry& p = n->element;
        if (p.page != page) {
            continue;
        }
        const int y = y0 + 210 + 28 * p.row;
        TextOutputDrawDirect(x0 + 78, y, "%d", p.number);
        TextOutputDrawDirect(x0 + 113, y, "%s", p.name);
        if (p.found) {
            // Names start at 113, so the mark stands 20 past the widest name of the page's group.
            visit::Draw(visit::Picture(kCheckMark, x0 + 133 + columnWidth[ColumnGroup(page)], y));
        }
    }
    // The modulation is shared drawing state, so it goes back to full white for whatever is drawn
    // next.
    RenderSetColorModulation(255, 255, 255);
    return 1;
}
