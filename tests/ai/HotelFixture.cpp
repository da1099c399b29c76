// tests/ai/HotelFixture.cpp: the goal tests' hotel helpers.
#include "tests/ai/HotelFixture.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "game/characters/Character.h"
#include "game/world/Rooms.h"
#include "particles/ParticleManager.h"

namespace aitest {

// Sets up small hotels for the goal tests as definition text, loaded navigation and characters put
// straight into place. RoomLine derives the top as floor + 140, so a floor of 2 prints 2.0 and
// 142.0.
std::string RoomLine(int id, const char* name, float left, float floor, float right) {
    char line[160];
    std::snprintf(line, sizeof line, "%d \"%s\" %.1f , %.1f %.1f , %.1f 300.0 0 0.0 , 0.0 0.0 , 0.0\n", id,
                  name, left, floor, right, floor + 140.0f);
    return line;
}

void Navigate(const char* name, const std::string& body) {
    // The text is a local string because the loader is handed a writable pointer into it; the
    // room's name takes the first line.
    std::string text = std::string(name) + "\n" + body;
    ASSERT_EQ(FindHotelRoomInfo(name)->navigation.TestmodeLoad(text.data()), 1) << name;
}

void Place(Character* c, const char* room, float x, float y, float heading) {
    HotelRoomInfo* r = room ? FindHotelRoomInfo(room) : nullptr;
    c->room = r;
    c->x = x;
    c->y = y;
    c->z = r ? r->GetFloorLevel() : 0.0f;
    c->heading = heading;
    c->GetPath()->Clear();
    c->pathFinalHeading = -1.0f;
}

void DefineTestEffect(int n) {
    ParticleSystemDefinition& d = gameParticleSystemInfo[n];
    // Starting from a blank definition keeps fields set earlier in this slot from leaking into the
    // next test.
    d = ParticleSystemDefinition{};
    d.particles = 3;
    d.generatorType = kParticleDomainSphere;
    d.containerType = kParticleDomainSphere;
    d.containerCoords[3] = 1000.0f;
    d.life[0] = d.life[1] = 100;
}

}  // namespace aitest
