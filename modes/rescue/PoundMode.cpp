// modes/rescue/PoundMode.cpp: the pound rescue: the standpoint, the guard and props, the payment and
// the return to the hotel.
#include "modes/rescue/PoundMode.h"

#include <cstdio>
#include <cstring>

#include "engine/archive/ResourceArchive.h"
#include "engine/text/TextOutput.h"
#include "game/GameLoop.h"
#include "game/areas/Area.h"
#include "game/base/Callback.h"
#include "game/base/TextTables.h"
#include "game/characters/Character.h"
#include "game/flow/GameFlow.h"
#include "game/objects/ObjectDefs.h"
#include "game/ui/Fade.h"
#include "game/world/Actors.h"
#include "game/world/GameCamera.h"
#include "platform/os/OS.h"

const float objectPositionsArray[2][3] = {
    {-393.3f, -391.1f, 25.4f},
    {-40.5f, 611.4f, 0.0f},
};

namespace {

constexpr int kPayLabel = 43;  // "Pay" in FrontEndStrings
constexpr int kMusicStream = 2;
constexpr int kFadeOutMs = 300;
constexpr int kTextFont = 46;
constexpr int kCameraMs = 1000;
constexpr float kEyeRaise = 40.0f;

struct Prop {
    const char* object;
    int position;  // entry of objectPositionsArray
    float heading;
    float scale[3];
    int extraRadius;
    float centreRaise;  // the collision centre above the prop's position
    float radius;
};
const Prop kBolt = {"09_LONG_BOLT", 0, 45.0f, {0.2f, 0.2f, 0.2f}, 8, 0.0f, 10.0f};
const Prop kDoor = {"12_DISPENSERDoor", 1, 0.0f, {0.8f, 0.3f, 0.4f}, 100, 20.0f, 100.0f};

int PoundArea() {
    return gArea ? gArea->GetAreaNum() : AREA_POUND;
}

// A prop of the pound; null (reported) when its object or an actor record is missing.
actor* PlaceProp(const Prop& p) {
    ObjectInfo_tag* info = FindObjectInfo(p.object);
    if (!info) {
        OSReport("Pound: no object '%s'; the prop is left out\n", p.object);
        return nullptr;
    }
    const float* at = objectPositionsArray[p.position];
    actor* a = nullptr;
    if (!AddActor(at[0], at[1], 0.0f, kActorModel, &a)) {
        return nullptr;
    }
    a->position[2] = at[2];
    a->rotation[2] = p.heading;
    for (int i = 0; i < 3; ++i) {
        a->scale[i] = p.scale[i];
    }
    a->model =
        info->modelHandle ? info->modelHandle : static_cast<GC_model_tag*>(ResourceHandle(RSID(info->model)));
    a->draw = DrawActorModel;
    a->areaNumber = uint8_t(PoundArea());
    if (info->collision && AddActorCollisionModel(a, info->collision, p.extraRadius) && a->collision) {
        a->collision->centre[0] = at[0];
        a->collision->centre[1] = at[1];
        a->collision->centre[2] = at[2] + p.centreRaise;
        a->collision->radius = p.radius;
    }
    return a;
}

}  // namespace

PoundMode::PoundMode() : RoomInteriorMode(0, 0) {
    PlayRandomVO(kPoundEnterVoices, 100);
    SetCamera(0, 1);
    char name[Character::kNameSize];
    std::snprintf(name, sizeof name, "PoundGuard%i", 1);
    guard = Character::FindHuman(name);
    if (guard && guard->AddActor(488.5f, 1.5f, 0.0f, 90.0f)) {
        // the guard stands in the pound only
        guard->GetActor()->areaNumber = uint8_t(PoundArea());
    } else {
        OSReport("Pound: no guard '%s'\n", name);
    }
    boltActor = PlaceProp(kBolt);
    doorActor = PlaceProp(kDoor);
    AddRightBoneButton(FrontEndStrings.Get(kPayLabel), nullptr, kPoundPayButton);
    PlayStream(kMusicStream, kPoundMusic, VolumeMusic(), 1);
    if (gCurrPlayer && gCurrPlayer->awayName[0] != '\0') {
        poundDog = Character::FindDog(gCurrPlayer->awayName);
    }
    if (!poundDog) {
        OSReport("Pound: the away record names no dog; paying only returns to the hotel\n");
    }
}

int PoundMode::SetCamera(int transition, int atPlayer) {
    Camera::Position p{};
    if (atPlayer) {
        p.x = playerPosition[0];
        p.y = playerPosition[1];
        p.z = playerPosition[2] + kEyeRaise;
    } else {
        p.z = 80.0f;
    }
    p.xAngle = 96.0f;
    p.yAngle = 0.0f;
    p.zAngle = 270.0f;
    p.zoom = 0.0f;  // the eye is at the point
    p.viewingDistance = 1.0f;
    if (transition) {
        gGameCamera.SetTransitionSin(p, kCameraMs);
    } else {
        gGameCamera.Set(p);
    }
    return 1;
}

int PoundMode::Draw() {
    TextOutputSelectFont(kTextFont);
    TextOutputSetMode(0);
    return 1;
}

int PoundMode::ButtonHandler(int id) {
    if (id == kPoundPayButton && !paid) {
        Pay();
    }
    return 1;
}

int PoundMode::Pay() {
    if (poundDog) {
        OSReport("Pound: %s is paid for\n", poundDog->name);
        poundDog->SetLocation(LOCATION_ARRIVING);
        if (gCurrPlayer) {
            gCurrPlayer->poundFlag = 1;
        }
    } else if (gCurrPlayer) {
        // nobody to bring home: the away record is cleared so the hotel stops offering the pound
        gCurrPlayer->awayName[0] = '\0';
        gCurrPlayer->awayLocation = LOCATION_HOME;
    }
    PlayRandomVO(kPoundPayVoices, 100);
    paidTime = unsigned(gGameTimer);
    paid = 1;
    RemoveButton(kPoundPayButton);
    return 1;
}

int PoundMode::Update() {
    if (paid && unsigned(gGameTimer) - paidTime >= kPoundReturnMs) {
        // a fade per update: each continues the darkening and drops the one before's callback; the
        // base's way back, SetArea(2), then deletes the pound and this mode
        FadeTransition(new CallbackMethod<PoundMode, void>(this, &PoundMode::ExitCallback));
        FadeStream(kMusicStream, 0, kFadeOutMs);
    }
    return 1;
}
