// modes/visit/GadgetSearchingMode.cpp: looking for the next gadget's parts in a room or the workshop.
#include "modes/visit/GadgetSearchingMode.h"

#include <cstring>
#include <limits>

#include "engine/archive/ResourceArchive.h"
#include "engine/math/Math.h"
#include "engine/sound/Sound.h"
#include "engine/text/Strings.h"
#include "engine/text/TextOutput.h"
#include "game/areas/Area.h"
#include "game/base/TextTables.h"
#include "game/flow/GameFlow.h"
#include "game/objects/GadgetScript.h"
#include "game/objects/ObjectDefs.h"
#include "game/ui/Fade.h"
#include "game/world/Actors.h"
#include "game/world/Pointer.h"
#include "modes/visit/GadgetBuildingMode.h"
#include "modes/visit/VisitLocal.h"
#include "scripting/ScriptFile.h"

namespace {

constexpr int kBuildButton = 2;
constexpr int kRebuildButton = 1;
// Ids from here up belong to the gadget buttons, one per gadget; ButtonHandler treats every id it
// does not otherwise know as one of them.
constexpr int kFirstGadgetButton = 3;
constexpr int kTextBuild = 29;
constexpr int kTakeSound = 489;
constexpr int kAllFoundVoices = 553;
constexpr int kPartsHereTune = 517, kNoPartsTune = 518;
constexpr int kHeadingPicture = 969;  // + gLanguage
constexpr int kListFont = 46;
constexpr int kSelectPart = 17;

// Answers 0 when there is no area, which the destructor takes as nothing to dispose of.
int CurrentArea() {
    return gArea ? gArea->GetAreaNum() : 0;
}

GadgetSearchingMode::Part MakePart(const char* name, actor* shown) {
    GadgetSearchingMode::Part p{};
    CopyString(p.name, int(sizeof p.name), name);
    p.shown = shown;
    return p;
}

}  // namespace

GadgetSearchingMode* GadgetSearchingMode::running = nullptr;

// The order matters: the lists get their pools before they are filled, and the descriptions are
// gathered only after found objects have left the scene, so none of them points at a disposed
// actor.
GadgetSearchingMode::GadgetSearchingMode() : RoomInteriorMode(-1, 0) {
    running = this;
    needed.pool = NewNodePool<List<Part>::Node>(kSearchListNodes, "GadgetSearchingMode needed");
    described.pool = NewNodePool<List<Part>::Node>(kSearchListNodes, "GadgetSearchingMode described");
    AddExitButton();
    // Stays null when the player has no further gadget to build; EnterSearchMode then returns 0
    // and the tune for no parts plays.
    GadgetInfo_tag* g = nullptr;
    if (gCurrPlayer && CanBuildNextGadget() && gCurrPlayer->nextGadget < GetGadgetCount()) {
        g = GetGadgetInfo(gCurrPlayer->nextGadget);
    }
    const int partsHere = EnterSearchMode(g);
    // Objects already found are taken out of the room. The needed list is not harmed, since
    // EnterSearchMode skips found objects, and next is read before the actor goes.
    for (actor* a = actorList; a;) {
        actor* next = a->next;
        if (a->objectInfo && a->objectInfo->found) {
            DisposeActor(a);
        }
        a = next;
    }
    UpdatePlayerGadgetData();
    if (scriptFile) {
        scriptFile->Message(ScriptTypes::MESSAGE_ENTERED_GADGET_SEARCHING_MODE);
    }
    PlayStream(2, partsHere ? kPartsHereTune : kNoPartsTune, VolumeMusic(), 1);
    LoadRoomObjectDescriptions();
}

GadgetSearchingMode::~GadgetSearchingMode() {
    // Cleared only if it still points here, so a newer mode that has registered itself is left
    // alone.
    if (running == this) {
        running = nullptr;
    }
    PlayStream(2, 0, VolumeMusic(), 0);
    // never 0, the number an area keeps when its load failed: that would take every actor, the
    // hotel's too
    if (const int area = CurrentArea()) {
        DisposeActors(area);
    }
    needed.Destroy();
    described.Destroy();
}

void GadgetSearchingMode::AddBuildButton() {
    // Both EnterSearchMode and Input may ask for the button, so a second one is not added.
    if (!GetButton(kBuildButton)) {
        AddLeftBoneButton(FrontEndStrings.Get(kTextBuild), nullptr, kBuildButton);
    }
}

// Rebuilds the needed list from the gadget's recipe and pairs each part with an actor in the
// scene. It returns 1 when at least one part has an actor here; a null gadget leaves the list as
// it was.
int GadgetSearchingMode::EnterSearchMode(GadgetInfo_tag* g) {
    searching = 1;
    gadget = g;
    if (!g) {
        return 0;
    }
    needed.Clear();
    int partsHere = 0;
    GadgetBuildingScript* recipe = nullptr;
    if (LoadGadgetBuildingScript(g, &recipe)) {
        for (int i = 0; i < recipe->count; ++i) {
            const GadgetBuildingScriptEntry& e = recipe->steps[i];
            if (!e.searchable || !e.object || e.object->found) {
                continue;
            }
            // Each actor serves one entry only. If two steps ask for the same object and one actor
            // shows it, the first step gets that actor and the second gets null.
            actor* shown = nullptr;
            for (actor* a = actorList; a && !shown; a = a->next) {
                if (a->objectInfo != e.object) {
                    continue;
                }
                bool held = false;
                for (auto* n = needed.head; n && !held; n = n->next) {
                    held = n->element.shown == a;
                }
                if (!held) {
                    shown = a;
                }
            }
            // A part without an actor here is listed too, so the list becomes empty only when
            // nothing is left to find in any area.
            needed.InsertTail(MakePart(e.partName, shown));
            partsHere |= shown != nullptr;
        }
        // Each Part holds its own copy of the name, and the actors belong to the scene, so the
        // recipe can go now.
        DisposeGadgetBuildingScript(&recipe);
    }
    if (CurrentArea() == AREA_CORWINS_WORKSHOP && !ScriptPlaying() && !needed.head) {
        AddBuildButton();
    }
    return partsHere;
}

// Goes through the recipes from gadget 1 on, not just the next one, so that parts of other gadgets
// can be named under the pointer as well. An actor used by several steps is entered several times;
// Draw takes the first match.
void GadgetSearchingMode::LoadRoomObjectDescriptions() {
    described.Clear();
    for (int i = 1; i < GetGadgetCount(); ++i) {
        GadgetBuildingScript* recipe = nullptr;
        if (!LoadGadgetBuildingScript(GetGadgetInfo(i), &recipe)) {
            continue;
        }
        for (int k = 0; k < recipe->count; ++k) {
            const GadgetBuildingScriptEntry& e = recipe->steps[k];
            for (actor* a = actorList; a && e.object; a = a->next) {
                if (a->objectInfo && CaselessEqualString(a->objectInfo->name, e.object->name)) {
                    described.InsertTail(MakePart(e.partName, a));
                }
            }
        }
        DisposeGadgetBuildingScript(&recipe);
    }
}

// The count is written only over -1, so later calls for the same gadget change nothing. A recipe
// of five steps with three of kind STEP_PLACE stores 3; if it does not load, -1 stays and the next
// call tries again.
int GadgetSearchingMode::UpdatePlayerGadgetData() {
    // the saved record has no room for the parts themselves: the word notes how many the gadget asks
    if (!gCurrPlayer || gCurrPlayer->gadgetRecipeState != -1 || gCurrPlayer->nextGadget >= GetGadgetCount()) {
        return 1;
    }
    GadgetBuildingScript* recipe = nullptr;
    if (LoadGadgetBuildingScript(GetGadgetInfo(gCurrPlayer->nextGadget), &recipe)) {
        int parts = 0;
        for (int i = 0; i < recipe->count; ++i) {
            parts += recipe->steps[i].kind == STEP_PLACE;
        }
        gCurrPlayer->gadgetRecipeState = parts;
        DisposeGadgetBuildingScript(&recipe);
    }
    return 1;
}

// Tests the bounding sphere first and the triangles only if the ray meets it, which spares most of
// the work. The sphere's distance is not compared: of triangle hits at 12 and 8, the one at 8
// wins.
actor* GadgetSearchingMode::GetHighlightedActor() {
    actor* best = nullptr;
    float nearest = std::numeric_limits<float>::max();
    for (actor* a = actorList; a; a = a->next) {
        const CollisionModelInfo_tag* c = a->collision;
        if (!a->visible || !c) {
            continue;
        }
        float t = 0.0f;
        if (!RaySphereCollision(ptr.rayStart, ptr.rayDirection, c->centre, c->radius * c->radius, &t)) {
            continue;
        }
        for (int i = 0; i < c->triangleCount; ++i) {
            const CollisionTriangle& tri = c->triangles[i];
            if (RayTriangleCollision(ptr.rayStart, ptr.rayDirection, tri.world[0], tri.world[1], tri.world[2],
                                     &t) &&
                t < nearest) {
                nearest = t;
                best = a;
            }
        }
    }
    return best;
}

int GadgetSearchingMode::Update() {
    // the last one may have gone since (a script's disposal): only a live actor is touched
    for (actor* a = actorList; a && highlighted; a = a->next) {
        if (a == highlighted) {
            a->highlight = 0;
            break;
        }
    }
    highlighted = GetHighlightedActor();
    // The nearest hit decides even if it is no object, so a part behind a wall is not picked
    // through it. Draw and Input can then count on a highlighted actor having an objectInfo.
    if (highlighted && !highlighted->objectInfo) {
        highlighted = nullptr;
    }
    if (highlighted) {
        highlighted->highlight = 1;
    }
    return 1;
}

// Must run before DisposeActor, as it compares against pointers that would otherwise be left
// dangling. The needed list is not touched; Input removes that entry itself.
void GadgetSearchingMode::Forget(const actor* a) {
    if (highlighted == a) {
        highlighted = nullptr;
    }
    // The actor may be listed more than once, so the walk goes on to the end, with next read
    // before the node is removed.
    for (auto* n = described.head; n;) {
        auto* next = n->next;
        if (n->element.shown == a) {
            described.Remove(n);
        }
        n = next;
    }
}

// A press on a needed part takes it; a press on anything else falls through to the room's looking
// around.
int GadgetSearchingMode::Input() {
    if (ButtonPressed(Pointer::SELECT_BUTTON) && highlighted) {
        for (auto* n = needed.head; n; n = n->next) {
            actor* a = n->element.shown;
            if (a != highlighted || !a->objectInfo) {
                continue;
            }
            ObjectInfo_tag* object = a->objectInfo;
            // When the scripts refuse, the press is still used up and the part stays where it is.
            if (!CheckRestrictedInput(kSelectPart, object)) {
                return 1;
            }
            object->found = 1;
            OSReport("Gadget searching: '%s' found\n", object->name);
            // The object was read into a local because the actor is gone after this. The node goes
            // last, and the function returns without stepping on from it.
            Forget(a);
            DisposeActor(a);
            needed.Remove(n);
            // Parts that lie in other areas are still in the list with a null actor, so they hold
            // this back as well.
            const int allFound = needed.head == nullptr;
            if (allFound && !ScriptPlaying()) {
                PlayRandomVO(kAllFoundVoices, 100);
            } else if (ResourceHandle(RSID(kTakeSound))) {
                SoundPlayResource(unsigned(kTakeSound), static_cast<unsigned char>(VolumeGame()), 1);
            }
            // While a script plays the button is offered in any area; otherwise only the workshop
            // has it. EnterSearchMode, in contrast, does not add it during a script.
            if (allFound && (ScriptPlaying() || CurrentArea() == AREA_CORWINS_WORKSHOP)) {
                AddBuildButton();
            }
            return 1;
        }
    }
    return RoomInteriorMode::Input();
}

int GadgetSearchingMode::Draw() {
    RoomInteriorMode::Draw();
    const SafeArea& safe = displaySafeArea;
    ScreenPolyData heading = visit::Picture(kHeadingPicture + gLanguage);
    heading.dx = safe.centerX - heading.dw / 2;
    heading.dy = safe.top;
    visit::Draw(heading);
    if (!TextOutputSelectFont(kListFont)) {
        return 1;
    }
    const int h = TextOutputGetFontHeight();
    TextOutputSetMode(0);
    if (needed.head) {
        int y = safe.top + (ScriptPlaying() ? 150 : 80);
        for (auto* n = needed.head; n; n = n->next) {
            // Parts that are not in this area are still needed but not shown in the list.
            if (!n->element.shown) {
                continue;
            }
            // Room is kept for a whole line: with safe.bottom at 460 and a height of 20, the last
            // line is drawn at 440 at the lowest.
            if (y + h > safe.bottom - h) {
                break;
            }
            y += h;
            TextOutputDrawDirect(safe.left, y, "%s", n->element.name);
        }
    }
    if (highlighted) {
        // Matched by name and not by actor, so every copy of an object gets the same label, from
        // the first recipe step that names it.
        for (auto* n = described.head; n; n = n->next) {
            const actor* a = n->element.shown;
            if (a && a->objectInfo &&
                CaselessEqualString(a->objectInfo->name, highlighted->objectInfo->name)) {
                TextOutputSetMode(kTextCentered);
                TextOutputDrawDirect(safe.centerX, safe.top + 64, "%s", n->element.name);
                TextOutputSetMode(0);
                break;
            }
        }
    }
    return 1;
}

int GadgetSearchingMode::ButtonHandler(int id) {
    // The room deals with its exit button first; only ids it turns down reach the cases below.
    if (RoomInteriorMode::ButtonHandler(id)) {
        return 1;
    }
    if (id == kRebuildButton) {
        RemoveButton(kRebuildButton);
        EnterSearchMode(gadget);
    } else if (id == kBuildButton) {
        // The change of mode waits for the fade, which calls BuildGadgetCallback; the music fades
        // along with it.
        FadeTransition(
            new CallbackMethod<GadgetSearchingMode, void>(this, &GadgetSearchingMode::BuildGadgetCallback));
        FadeStream(2, 0, 300);
    } else {
        for (int i = 0; i < GetGadgetCount(); ++i) {
            RemoveButton(kFirstGadgetButton + i);
        }
        EnterSearchMode(gadget);
    }
    return 1;
}

int GadgetSearchingMode::BuildGadgetCallback() {
    return BuildGadget();
}

int GadgetSearchingMode::BuildGadget() {
    // clearing the area's mode deletes this one: the gadget is read first
    GadgetInfo_tag* g = gadget;
    if (!g || !gArea) {
        return 1;
    }
    Area* area = gArea;
    // The mode is cleared before the new one is made, so this destructor's disposal of the area's
    // actors and its stopping of the stream are over by then. From here on no member may be
    // touched.
    area->SetGameMode(static_cast<GameMode*>(nullptr));
    area->SetGameMode(new GadgetBuildingMode(g));
    return 1;
}

int GadgetSearchingMode::SetAllowExit(int allow) {
    if (allow) {
        // Scripts may allow the exit repeatedly; the check keeps it to one button.
        if (!GetButton(0)) {
            AddExitButton();
        }
    } else {
        RemoveExitButton();
    }
    return 1;
}

// The parameters differ from the room's function, so this does not override it: the exit check in
// RoomInteriorMode::ButtonHandler keeps using the room's own.
int GadgetSearchingMode::CheckRestrictedInput(int kind, ObjectInfo_tag* object) {
    return CheckModeScriptHandlers(this, kind, "", [&](const ScriptHandler& h) {
        return h.kind == kind && kind == kSelectPart &&
               (h.target == 0 || h.target == reinterpret_cast<intptr_t>(object));
    });
}
