// tools/model/SampleModels.h: the sample disc's models and animations, as resource bytes.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/model/ModelWriter.h"

namespace modelwriter {

// The source records, for tests that look inside them.
SubModel SampleBoxRoom(uint32_t bitmapId);
SubModel SampleDog(uint32_t bitmapId);
SubModel SamplePerson(uint32_t bitmapId);
SubModel SampleGadget(uint32_t bitmapId);
Animation SampleDogWalk();
Animation SamplePersonWalk();
ObjectNode SampleGadgetSpin();

// A room seen from inside: floor, walls and ceiling of one texture (repeating), lit.
std::vector<uint8_t> SampleBoxRoomModel(uint32_t bitmapId);
// A dog of seven bones (body, head, tail, four legs) and its walk cycle of 16 frames.
std::vector<uint8_t> SampleDogModel(uint32_t bitmapId);
std::vector<uint8_t> SampleDogWalkAnimation();
// A person of ten bones (pelvis, chest, head, arms, legs in two parts) and a walk cycle of 24 frames.
std::vector<uint8_t> SamplePersonModel(uint32_t bitmapId);
std::vector<uint8_t> SamplePersonWalkAnimation();
// A gadget: a base, an arm turning on it and a wheel spinning at the arm's end, and its animation.
std::vector<uint8_t> SampleGadgetModel(uint32_t bitmapId);
std::vector<uint8_t> SampleGadgetAnimation();

// The developer tools' models, vertex-coloured. The world axis (group 2325): 0 arms 180 long along
// -x, -y and +z in red, green and blue, 1 a wider black one drawn under it, 2-4 the letters X, Y and Z
// at the arms' ends (a cube each; Z's a bar standing up in the letter's plane, to show it upright).
// The pathfinding editor's (group 2321): 0 a ring of radius 1, scaled by a circle's radius, and 1 a
// bar one unit long along x, centred, stretched over a branch.
std::vector<SubModel> SampleAxisModels();
std::vector<SubModel> SampleNavigationModels();

// Standing still: the dog breathes and wags its tail, the person sways and breathes.
Animation SampleDogIdle();
Animation SamplePersonIdle();

// The characters' groups on the disc: the bodies, vertex-coloured without textures and turned to face
// -y as the game places its models, and their animations at the members the game plays them from (a
// person's animation n is member n, a dog's animation n is member n - 67).
constexpr uint32_t kSampleDogAnimations = 1103;    // member 0 walk (67), 1 idle (68)
constexpr uint32_t kSampleHumanAnimations = 1104;  // member 0 idle, 13 walk
constexpr uint32_t kSampleHumanBody = 1107;        // member 0 the person
constexpr uint32_t kSampleDogBody = 1108;          // member 0 the dog
struct SampleMember {
    int16_t type;
    std::vector<uint8_t> bytes;  // none: an empty member
};
struct SampleGroup {
    uint32_t id;
    std::vector<SampleMember> members;
};
std::vector<SampleGroup> SampleCharacterGroups();

}  // namespace modelwriter
