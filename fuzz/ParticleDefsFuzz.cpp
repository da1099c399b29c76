// fuzz/ParticleDefsFuzz.cpp: any bytes as the particle effects' definitions, the members of groups 2302
// and 2301 (the first two bytes give their counts, then the records follow back to back, the last
// one cut short when the input ends), read into the two tables as the game loop's set-up reads them:
// the read must succeed exactly when every member, as the archive stores it, holds a whole record and
// finds an empty slot; each slot must hold a member's bytes or nothing; the effects made from the
// table must keep their particles within their records for a few updates; and the release must leave
// the heaps as they were.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/archive/ResourceArchive.h"
#include "engine/formats/DI_particleDefinition.h"
#include "engine/frame/FrameStep.h"
#include "engine/memory/Heap.h"
#include "fuzz/FuzzDisc.h"
#include "particles/FrameTimedParticles.h"
#include "particles/ParticleManager.h"
#include "particles/ParticleSystem.h"
#include "particles/PredefinedParticles.h"
#include "tools/convert/BitmapConvert.h"
#include "tools/rez/ArchiveWriter.h"

namespace {

constexpr int16_t kTypeParticleDefinition = 0x0E;
constexpr int16_t kTypeFX2Definition = 0x0F;
constexpr int16_t kTypeBitmap = 0x26;
// a flip-book group of two small pictures that a definition may name, beside the definitions
constexpr int kFlipBookGroup = 2313;
constexpr int kUpdates = 4;

std::vector<uint8_t> Picture(uint32_t color) {
    convert::Picture p;
    p.width = p.height = 8;
    p.rgba.assign(64, color);
    return convert::BitmapResource(p, convert::BitmapOptions{});
}
const std::vector<uint8_t> kFlipBookFrames[2] = {Picture(0xFF2080FFu), Picture(0x80FF2020u)};

// the members of one group cut from the input, each zero-padded to whole 32-byte units as the archive
// stores it (the reader sees only the padded size)
std::vector<std::vector<uint8_t>> Cut(const uint8_t*& at, const uint8_t* end, int count, size_t record) {
    std::vector<std::vector<uint8_t>> members;
    for (int i = 0; i < count && at < end; ++i) {
        const size_t n = size_t(end - at) < record ? size_t(end - at) : record;
        members.emplace_back(at, at + n);
        members.back().resize((n + 31) / 32 * 32, 0);
        at += n;
    }
    return members;
}

// The table the game's read must leave: each whole member in the first slot whose particle count is
// 0; false when a member is short or finds no slot.
template <typename Record>
bool Expected(const std::vector<std::vector<uint8_t>>& members, std::vector<Record>& table) {
    std::memset(static_cast<void*>(table.data()), 0, table.size() * sizeof(Record));
    for (const std::vector<uint8_t>& m : members) {
        if (m.size() < sizeof(Record)) {
            return false;
        }
        size_t slot = 0;
        while (slot < table.size() && table[slot].particles != 0) {
            ++slot;
        }
        if (slot == table.size()) {
            return false;
        }
        std::memcpy(static_cast<void*>(&table[slot]), m.data(), sizeof(Record));
    }
    return true;
}

// a system's particles are its own records, and its counts (with those not yet born) add up to them
void CheckSystem(const PARTICLESYSTEMTAG* s, int count, int unborn) {
    if (s->liveCount < 0 || s->freeCount < 0 || unborn < 0 || s->liveCount + s->freeCount + unborn != count) {
        __builtin_trap();
    }
    const auto* first = reinterpret_cast<const uint8_t*>(s->particles);
    const auto* end = first + size_t(count) * size_t(s->recordSize);
    int seen = 0;
    for (const PARTICLETAG* p = s->live; p; p = p->next) {
        const auto* at = reinterpret_cast<const uint8_t*>(p);
        if (at < first || at >= end || (at - first) % s->recordSize != 0 || ++seen > s->liveCount) {
            __builtin_trap();
        }
    }
    if (seen != s->liveCount) {
        __builtin_trap();
    }
}

uint32_t HeapsInUse() {
    return mem1Heap.bytesInUse + mem2Heap.bytesInUse;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzdisc::SetUpOnce();
    const uint8_t* at = data;
    const uint8_t* end = data + size;
    const int predefined = size > 0 ? data[0] % 40 : 0;
    const int frameTimed = size > 1 ? data[1] % 16 : 0;
    at += size < 2 ? size : 2;
    const auto members = Cut(at, end, predefined, sizeof(ParticleSystemDefinition));
    const auto fx2Members = Cut(at, end, frameTimed, sizeof(ParticleFX2Definition));
    std::vector<ParticleSystemDefinition> table(kParticleDefinitions);
    std::vector<ParticleFX2Definition> fx2Table(kParticleFX2Definitions);
    const bool whole = Expected(members, table) && Expected(fx2Members, fx2Table);

    std::vector<rez::ResourceData> group, fx2Group;
    for (const auto& m : members) {
        group.push_back({kTypeParticleDefinition, m, false});
    }
    for (const auto& m : fx2Members) {
        fx2Group.push_back({kTypeFX2Definition, m, false});
    }
    rez::ArchiveWriter writer(RSID_PARTICLE_FX2_DEFINITIONS);
    writer.AddGroup(RSID_PARTICLE_FX2_DEFINITIONS, fx2Group)
        .AddGroup(RSID_PARTICLE_DEFINITIONS, group)
        .AddGroup(kFlipBookGroup,
                  {{kTypeBitmap, kFlipBookFrames[0], true}, {kTypeBitmap, kFlipBookFrames[1], true}});
    const uint32_t before = HeapsInUse();
    if (!fuzzdisc::OpenArchive(writer.Build(), kFlipBookGroup + 1)) {
        __builtin_trap();
    }
    const int ok = ParticleSystemManagerLoadParticleSystemDefines();
    if (ok != int(whole)) {
        __builtin_trap();
    }
    if (ok && (std::memcmp(gameParticleSystemInfo, table.data(), sizeof gameParticleSystemInfo) != 0 ||
               std::memcmp(particleFX2SystemInfo, fx2Table.data(), sizeof particleFX2SystemInfo) != 0)) {
        __builtin_trap();
    }
    if (ok) {
        // every effect of the table, as its creators make it, left to run a few frames
        if (!ParticleSystemManagerCreate()) {
            std::abort();
        }
        updateRatio = 0.6f;
        for (int n = 0; n < kParticleDefinitions; ++n) {
            if (PARTICLESYSTEMTAG* s = PredefinedParticleSystemCreate(n, Vector{0, 0, 0}, nullptr, 0)) {
                ParticleSystemManagerAddOrDestroy(s);
            }
        }
        const float position[3] = {0, 0, 0};
        for (int n = 0; n < kParticleFX2Definitions; ++n) {
            ParticleFX2SystemCreate(n, position, nullptr, nullptr, kFlipBookGroup << 16);
        }
        for (int i = 0; i < kUpdates; ++i) {
            ParticleSystemManagerUpdate();
            // a system emptied with remove-when-empty has left the manager
            for (const PARTICLESYSTEMTAG* s : GetParticleSystemManager()->systems) {
                if (s && s->type == kParticlePredefined) {
                    const auto* p = reinterpret_cast<const PREDEFINEDPARTICLESYSTEMTAG*>(s);
                    CheckSystem(s, gameParticleSystemInfo[p->definition].particles, 0);
                } else if (s) {
                    const auto* p = reinterpret_cast<const PARTICLEFX2SYSTEMTAG*>(s);
                    CheckSystem(s, p->particleCount, p->unbornCount);
                }
            }
        }
        ParticleSystemManagerDestroy();
    }
    if (!ParticleSystemManagerUnloadParticleSystemDefines() && ok) {
        __builtin_trap();
    }
    // kept as the game does: the release's walk ends at the first definition without a bitmap, so a
    // flip-book that an effect past it loaded stays, and is given back here
    UnloadResourceGroup(kFlipBookGroup);
    fuzzdisc::CloseArchive();
    if (HeapsInUse() != before) {
        __builtin_trap();
    }
    return 0;
}
