// tools/model/SampleCharacters.h: the sample disc's character animations: every member of the dog
// group (ids 67 to 152) and the person group (ids 0 to 66), in the posture each id leaves.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/model/ModelWriter.h"
#include "tools/model/SampleModels.h"

namespace modelwriter {

// Member m is animation m, for the person of SamplePerson.
Animation SamplePersonAnimation(int id);
std::vector<std::vector<uint8_t>> SamplePersonAnimations();
// Member m is animation 67 + m, for the dog of SampleDog.
Animation SampleDogAnimation(int id);
std::vector<std::vector<uint8_t>> SampleDogAnimations();

// The characters' groups of SampleCharacterGroups with every animation id in 1103 and 1104, turned
// round as the bodies are.
std::vector<SampleGroup> SampleCharacterGroupsWithEveryAnimation();

}  // namespace modelwriter
