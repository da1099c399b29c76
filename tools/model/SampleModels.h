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

}  // namespace modelwriter
