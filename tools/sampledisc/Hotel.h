// tools/sampledisc/Hotel.h: the hotel area's scenery and objects: a model of its floors and room boxes
// made from the room definitions, the placements of its area objects, and the object models.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sampledisc {

// The hotel as one model: for every room of the definitions text (resource 17) its floor, back wall
// and side walls, from the open front at y -90 to its depth, coloured by storey. The later hotel,
// shown from the seventh chapter on, is the same building in new colours.
std::vector<uint8_t> HotelModel(const std::string& roomsPath, bool later);

// A level (object placements) from a text of lines "name" x y z, optionally followed by the three
// rotation angles in degrees; "//" starts a comment.
std::vector<uint8_t> PlacementLevel(const std::string& path);

// The object models (group 69, in the order of the definitions' "MODELS" list) and their collision
// models (group 70, member for member).
std::vector<std::vector<uint8_t>> ObjectModels();
std::vector<std::vector<uint8_t>> ObjectCollisionModels();

// The prop models of group 73 as far as they exist: 0 the alley's biscuit, 1 the van that drives off
// at the alley's far end (its model sits low, so that at the alley's height and scale it stands on
// the street).
std::vector<std::vector<uint8_t>> PropModels();

}  // namespace sampledisc
