// tools/sampledisc/Hotel.cpp: the hotel's scenery model, its object placements and object models.
#include "tools/sampledisc/Hotel.h"

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "engine/formats/GC_model.h"
#include "tools/model/LevelWriter.h"
#include "tools/model/ModelWriter.h"
#include "tools/model/SampleModels.h"

namespace sampledisc {
namespace {

// Turns two kinds of text file into the bytes of a model and a level, and builds a few small
// object models from boxes and a sample gadget. The scenery path reads the room lines into Room
// values and adds four boxes per room to one SubModel, written once at the end. The placement path
// groups its lines by object name before writing them. Both load their whole file through
// ReadText, which throws if it cannot be opened.
constexpr float kFront = -90.0f;  // every room is open at the front
constexpr float kSlab = 4.0f;     // thickness of floors and walls
constexpr float kDegreesToRadians = 3.14159265f / 180.0f;

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("cannot open " + path);
    }
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Room {
    std::string name;
    float left, floor, right, ceiling, depth;
};

// the entries of the definitions: id "name" x1 , z1 x2 , z2 depth ...
std::vector<Room> ReadRooms(const std::string& path) {
    // The pattern is tied to the start of the line only, so text after the depth is ignored, and a
    // line that does not match is skipped without an error.
    static const std::regex entry(
        R"re(^\s*\d+\s+"([^"]*)"\s+(-?[\d.]+)\s*,\s*(-?[\d.]+)\s+(-?[\d.]+)\s*,\s*(-?[\d.]+)\s+(-?[\d.]+))re");
    std::vector<Room> rooms;
    std::istringstream lines(ReadText(path));
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, entry)) {
            rooms.push_back(
                {m[1], std::stof(m[2]), std::stof(m[3]), std::stof(m[4]), std::stof(m[5]), std::stof(m[6])});
        }
    }
    // Unmatched lines pass silently, so this is what reports an empty file or one in another form.
    if (rooms.empty()) {
        throw std::runtime_error(path + " defines no rooms");
    }
    return rooms;
}

}  // namespace

std::vector<uint8_t> HotelModel(const std::string& roomsPath, bool later) {
    using modelwriter::AddBox;
    modelwriter::SubModel m;
    m.flags = kModelCullBack;
    m.colors = true;
    for (const Room& r : ReadRooms(roomsPath)) {
        const bool alley = r.name.rfind("Alley", 0) == 0;
        const bool elevator = r.name.rfind("Elevator", 0) == 0;
        // A storey is 150 units high: a floor at 300 gives 2, one at 149 gives 0.
        const int storey = int(r.floor / 150.0f);
        const std::array<uint8_t, 4> floor =
            alley      ? std::array<uint8_t, 4>{90, 90, 95, 255}
            : elevator ? std::array<uint8_t, 4>{150, 140, 120, 255}
            : later ? std::array<uint8_t, 4>{uint8_t(80 + 20 * storey), 130, uint8_t(160 - 20 * storey), 255}
                    : std::array<uint8_t, 4>{uint8_t(170 - 20 * storey), 120, uint8_t(80 + 25 * storey), 255};
        // Walls are the floor's colour, lighter by 60 per channel. The sums fit a byte up to
        // storey 4, where the earlier hotel's blue is 80 + 100 + 60 = 240; storey 5 would reach
        // 265 and wrap.
        const std::array<uint8_t, 4> wall{uint8_t(floor[0] + 60), uint8_t(floor[1] + 60),
                                          uint8_t(floor[2] + 60), 255};
        // Boxes are given as centre and half extents: a depth of 60 makes cy -15 and hy 75, which
        // spans y -90 to 60.
        const float cx = 0.5f * (r.left + r.right);
        const float hx = 0.5f * (r.right - r.left);
        const float cy = 0.5f * (kFront + r.depth);
        const float hy = 0.5f * (r.depth - kFront);
        const float cz = 0.5f * (r.floor + r.ceiling);
        const float hz = 0.5f * (r.ceiling - r.floor);
        // The slab hangs below the floor height, so its top is exactly r.floor. The back wall lies
        // behind the depth, but the side walls take their thickness from inside the room, so
        // neighbours sharing a side do not overlap there.
        AddBox(m, {cx, cy, r.floor - 0.5f * kSlab}, {hx, hy, 0.5f * kSlab}, floor);
        AddBox(m, {cx, r.depth + 0.5f * kSlab, cz}, {hx, 0.5f * kSlab, hz}, wall);
        AddBox(m, {r.left + 0.5f * kSlab, cy, cz}, {0.5f * kSlab, hy, hz}, wall);
        AddBox(m, {r.right - 0.5f * kSlab, cy, cz}, {0.5f * kSlab, hy, hz}, wall);
    }
    return modelwriter::WriteModel(m);
}

std::vector<uint8_t> PlacementLevel(const std::string& path) {
    // Group 2 wraps the whole run of numbers because a repeated group keeps only its last
    // repetition. The trailing \s* also takes the \r of a CRLF line.
    static const std::regex item(R"re(^\s*"([^"]+)"((\s+-?[\d.]+){3,6})\s*$)re");
    std::vector<modelwriter::LevelEntry> entries;
    std::istringstream lines(ReadText(path));
    for (std::string line; std::getline(lines, line);) {
        // Without a "//" find gives npos and the line stays whole. The cut ignores quotes, so a
        // name cannot contain "//".
        line = line.substr(0, line.find("//"));
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        std::smatch m;
        if (!std::regex_match(line, m, item)) {
            throw std::runtime_error(path + ": a placement is \"name\" x y z [angles]: " + line);
        }
        std::istringstream numbers(m[2].str());
        float v[6] = {};
        // Angles the line leaves out stay 0, as v starts zeroed and the failed reads store nothing
        // else.
        for (float& f : v) {
            numbers >> f;
        }
        modelwriter::LevelItem placed{
            v[0], v[1], v[2], {v[3] * kDegreesToRadians, v[4] * kDegreesToRadians, v[5] * kDegreesToRadians}};
        // One entry per name, in order of first appearance: lines A, B, A give A with two items,
        // then B with one.
        auto same = std::find_if(entries.begin(), entries.end(),
                                 [&](const modelwriter::LevelEntry& e) { return e.name == m[1].str(); });
        if (same == entries.end()) {
            entries.push_back({m[1].str(), {placed}});
        } else {
            same->items.push_back(placed);
        }
    }
    return modelwriter::WriteLevel(entries);
}

std::vector<std::vector<uint8_t>> ObjectModels() {
    return {modelwriter::SampleGadgetModel(0)};  // "lensgadget"
}

// Built from the triangles of the sample gadget; a model added to ObjectModels needs its partner
// here at the same index.
std::vector<std::vector<uint8_t>> ObjectCollisionModels() {
    return {modelwriter::WriteCollisionModel(modelwriter::Triangles(modelwriter::SampleGadget(0)))};
}

std::vector<std::vector<uint8_t>> PropModels() {
    using modelwriter::AddBox;
    modelwriter::SubModel biscuit;
    biscuit.colors = true;
    AddBox(biscuit, {0.0f, 0.0f, 0.0f}, {3.0f, 1.0f, 2.0f}, {190, 140, 70, 255});
    // the van's floor 72 units below its origin: at z 180 and scale 5 its wheels touch z -180
    modelwriter::SubModel van;
    van.colors = true;
    AddBox(van, {0.0f, 0.0f, -62.0f}, {14.0f, 24.0f, 10.0f}, {200, 200, 190, 255});
    // Rests exactly on the first box, whose top is -62 + 10 = -52, the same as -49 - 3.
    AddBox(van, {0.0f, -20.0f, -49.0f}, {13.0f, 4.0f, 3.0f}, {60, 80, 110, 255});
    return {modelwriter::WriteModel(biscuit), modelwriter::WriteModel(van)};
}

}  // namespace sampledisc
