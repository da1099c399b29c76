// game/areas/Area.h: the game's locations: each area's resource groups and play mode, its scenery
// (the environment), the current area gArea with the root of the mode tree, and the switch between
// areas.
#pragma once
#include "engine/frame/Render.h"
#include "game/base/GameAlloc.h"
#include "game/base/Vector.h"

class GameMode;
class HotelRoomInfo;
struct PARTICLESYSTEMTAG;
struct GC_model_tag;

enum AreaNumber {
    AREA_NONE = 0,
    AREA_TEST = 1,
    AREA_HOTEL = 2,
    AREA_ALLEY = 3,
    AREA_BLUE_BALLROOM = 4,
    AREA_CORWINS_WORKSHOP = 5,
    AREA_POUND = 6,
    AREA_PETSHOP = 7,
    AREA_ROOM_CLOSE_UP = 8,
    AREA_FIRST_SEARCH_ROOM = 9,
    AREA_LAST_SEARCH_ROOM = 26,
    AREA_WORKSHOP_SECOND_CAMERA = 27,
    AREA_CORWINS_WORKSHOP_GADGET = 28,
};

enum AreaMode {
    AREAMODE_NONE = 0,
    AREAMODE_HOTEL = 1,
    AREAMODE_ROOM_INTERIOR = 2,
    AREAMODE_GADGET_BUILDING = 3,
    AREAMODE_GADGET_SEARCHING = 4,
    AREAMODE_PET_SHOP = 5,
    AREAMODE_LOST_DOG = 6,
    AREAMODE_POUND = 7,
};

int GetAreaLayerGroupRSID(int n);    // 0 for none
int GetAreaTextureGroupRSID(int n);  // 0 for none
int GetAreaGameMode(int n);          // AreaMode
int GetAreaStartingCamera(int n);    // 1 for area 27, else 0

constexpr int kEnvLightSets = 30;
constexpr int kEnvCameraSets = 20;
constexpr int kEnvLayers = 50;
constexpr int kAreaParticleSystems = 5;
constexpr int kDefaultLayerOrder = 5;  // layers up to this order are drawn before the actors

struct DI_color {
    unsigned char b, g, r, a;
};

// An area's scenery: light sets, camera sets and layers with their drawing order.
class Environment : public GameHeapObject {
public:
    struct LightSet {
        char name[16];
        int defined;
        Vector directions[3];
        DI_color colors[4];  // three lights and the ambient, as read
        GC_lights lights;
    };
    struct CameraSet {
        char name[16];
        float position[8];  // x, y, z, angles about x, y and z, zoom, viewing distance
        float limits[4];
        int defined;
    };
    struct Layer {
        GC_model_tag* model;  // null for an empty slot
        unsigned char order;
        unsigned char zMode;  // 1 on, 2 test without writing, 0 off
        unsigned char lighting;
        unsigned char lightSet;
        unsigned char blend;  // 0 normal, 1 additive, 2 subtractive, 3 brighten, 4 darken
        unsigned char hidden;
    };

    Environment();

    // Clears everything, then builds the scenery of a layer group (0: nothing). 1; 0 for a group of
    // more than 50 members or a placement that cannot be made.
    int SetAreaLayers(int group);
    // An environment text: the first word must be "ZarnEnv_v1.0"; what the sections read is kept.
    int ParseAreaResource(char* text);
    int LoadAreaObjects(int rsid);
    void UpdateDrawOrder();
    // The layers of order <= 5 (late 0) or > 5 (late 1) in drawing order. 1; 0 when a draw fails.
    int DrawLayers(int late);

    LightSet lightSets[kEnvLightSets];
    CameraSet cameraSets[kEnvCameraSets];
    Layer layers[kEnvLayers];
    unsigned char drawOrder[kEnvLayers];
    int objectPlacements;  // placement items of modelled objects met by the last build
};

class Area : public GameHeapObject {
public:
    Area();  // every field zero or null
    ~Area();

    // Loads area n: its texture group into mem2Heap and its layer group into mem1Heap unless they are
    // loaded already, the environment, the ambient effects. 1; 0 when a load fails, reported, with
    // what the area held and what this load took given back. The two ints have no effect.
    int Set(int n, int, int);
    // Releases what the area loaded and ends its mode. 1; 0 when an unload fails.
    int Exit();

    // Ends the current mode, then installs m (when not null), activates it and sets its active flag.
    // A mode installed while the old one was ending stays; m is then deleted unused. 1.
    int SetGameMode(GameMode* m);
    // The area's own play mode: AreaMode 1 keeps the hotel's mode and gives 0; the others build
    // theirs (those not in this game yet install none). 1.
    int SetGameMode(AreaMode mode);

    int GameModeUpdate();  // clears the priority mode, then the tree's update; whether a mode exists
    int GameModeInput();
    int GameModeDraw();
    int Draw();      // the layers drawn before the actors; 1
    int DrawLast();  // those drawn after them; 1
    int SetHotelRoom(HotelRoomInfo* room);
    // The ambient effects of the area, handed to the particle manager with their slots as holders.
    // 0 when one cannot be made or the manager refuses it (nothing is kept of that one).
    int StartAreaParticles();
    void RemoveAreaParticles();  // the effects the manager still holds leave it
    int Update() { return 1; }
    int Input() { return 1; }

    Environment* GetEnv() { return environment; }
    GameMode* GetGameMode() { return mode; }
    int GetAreaNum() const { return areaNumber; }

    int layerGroup;
    int textureGroup;
    Environment* environment;
    int ownsLayerGroup;
    int ownsTextureGroup;
    GameMode* mode;
    int areaNumber;
    HotelRoomInfo* room;
    PARTICLESYSTEMTAG* particleSystems[kAreaParticleSystems];

private:
    int Refuse(const char* what, int group, int n);  // the failed load's report, then Exit; 0
};

extern Area* gArea;          // the current area, or null
extern Area* gAreaFacade;    // the hotel area, built once and kept while other areas are visited
extern void* envResource;    // the resource LoadAreaResource had last
extern int envResourceSize;  // its bytes, as unpacked

// Switches the current area: the music stops, the hotel is kept (its mode deactivated) or any other
// area deleted, then the hotel's mode reactivated for 2 or a new area loaded. The caller installs
// the area's mode. 1; 0 when the new area cannot be loaded, reported: the hotel is then current
// again, its mode reactivated, and no other mode may be installed.
int SetArea(int n);
int LoadAreaResource(int rsid);
int InitAreaEnvLayersDirect(int group);
int DrawEnvBillboards();  // the list is always empty; 1
