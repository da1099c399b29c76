// particles/ParticleManager.cpp: the particle system manager and the definition tables.
#include "particles/ParticleManager.h"

#include <cstring>

#include "engine/archive/ResourceArchive.h"
#include "engine/frame/Render.h"
#include "game/GameLoop.h"
#include "particles/FrameTimedParticles.h"
#include "particles/ParticleSystem.h"
#include "particles/ParticlesLocal.h"
#include "particles/PredefinedParticles.h"
#include "platform/os/OS.h"

// Owns up to 64 particle systems in a fixed array of slots and drives them through the callbacks
// each one carries. Systems enter through the Add functions, are updated and drawn in slot order,
// and leave through RemoveAt, which puts off their destruction while the update is walking the
// slots. The active flag pauses a system when play moves into a room, and on the way back it also
// tells which systems were started there. The manager is a single global that may be null. Apart
// from that, the code fills and releases the two definition tables.
PARTICLESYSTEMMANAGERTAG* theParticleSystemManager = nullptr;
ParticleSystemDefinition gameParticleSystemInfo[kParticleDefinitions];
ParticleFX2Definition particleFX2SystemInfo[kParticleFX2Definitions];

namespace {

// the end of a system's stay: whoever kept a pointer to it forgets it
void Forget(PARTICLESYSTEMTAG* s) {
    // Cleared only while it still names this system: the same holder may have been given to a
    // newer system since, and that pointer must survive.
    if (s->holder && *s->holder == s) {
        *s->holder = nullptr;
    }
    // A removed system passes here in RemoveAt and again in Destroy. With the holder dropped, the
    // second pass writes nothing, even if the holder's storage has gone by then.
    s->holder = nullptr;
}

void Destroy(PARTICLESYSTEMTAG* s) {
    Forget(s);
    // ParticleSystemInit puts ParticleSystemDestroy in this slot, so a kind has to replace it only
    // when it owns more than the block and the record.
    if (s->destroy) {
        s->destroy(s);
    }
}

// the slot is emptied at once; inside the update's walk the system lives on until the walk is over
void RemoveAt(PARTICLESYSTEMMANAGERTAG* m, int slot) {
    // The slot must be occupied; the callers test that first, and the system is used here without
    // a null test.
    PARTICLESYSTEMTAG* s = m->systems[slot];
    m->systems[slot] = nullptr;
    --m->count;
    Forget(s);
    // During the walk this may be the very system whose update is still running, so freeing it now
    // would pull the record from under that function and the loop.
    if (m->walking) {
        s->nextDoomed = m->doomed;
        m->doomed = s;
    } else {
        Destroy(s);
    }
}

// Emptying a slot moves no other system, so the scan can go on after a removal. The answer is 1
// even when nothing matched.
template <typename Pick>
int RemoveWhere(Pick pick) {
    PARTICLESYSTEMMANAGERTAG* m = theParticleSystemManager;
    if (!m) {
        return 0;
    }
    for (int i = 0; i < kMaxParticleSystems; ++i) {
        if (m->systems[i] && pick(m->systems[i])) {
            RemoveAt(m, i);
        }
    }
    return 1;
}

// Compares addresses only and never reads the system, so s may be null, which finds the first free
// slot.
int SlotOf(const PARTICLESYSTEMMANAGERTAG* m, const PARTICLESYSTEMTAG* s) {
    for (int i = 0; i < kMaxParticleSystems; ++i) {
        if (m->systems[i] == s) {
            return i;
        }
    }
    return -1;
}

// Copies each member of a loaded group into the first slot whose particle count is 0.
template <typename Record>
int LoadTable(RSID group, Record* table, int slots) {
    // Zero counts mark every slot as empty, so a second load starts afresh. A failure further down
    // leaves the members copied before it in the table.
    std::memset(static_cast<void*>(table), 0, sizeof(Record) * size_t(slots));
    if (!ResourceLoaded(group) && !LoadResourceGroup(group)) {
        OSReport("Particles: definition group %d could not be loaded\n", group);
        return 0;
    }
    const int members = NumResourcesInGroup(group);
    for (int i = 0; i < members; ++i) {
        // The group sits above the low 16 bits and the member index within them: member 3 of group
        // 2302 is 2302 * 65536 + 3 = 150863875.
        const RSID id = group << 16 | i;
        void* data = nullptr;
        resourceHeader header;
        // The size is tested because the copy below takes a whole record and would read past the
        // end of a shorter member.
        if (!GetResourceHandle(id, &data) || !data || !GetResourceHeader(id, &header) ||
            header.unpackedSize < sizeof(Record)) {
            OSReport("Particles: definition %d of group %d is missing or short\n", i, group);
            return 0;
        }
        // A member whose own count is 0 leaves its slot looking empty, so the next member
        // overwrites it. The test against 0 holds in either byte order.
        int slot = 0;
        while (slot < slots && table[slot].particles != 0) {
            ++slot;
        }
        if (slot == slots) {
            OSReport("Particles: group %d has more than %d definitions\n", group, slots);
            return 0;
        }
        std::memcpy(static_cast<void*>(&table[slot]), data, sizeof(Record));
    }
    return 1;
}

}  // namespace

// The allocation comes back zeroed, which is already a valid empty manager: free slots, no count,
// no walk and no doomed list.
int ParticleSystemManagerCreate() {
    ParticleSystemManagerDestroy();
    theParticleSystemManager =
        static_cast<PARTICLESYSTEMMANAGERTAG*>(ParticleAllocate(sizeof(PARTICLESYSTEMMANAGERTAG)));
    return theParticleSystemManager != nullptr;
}

int ParticleSystemManagerDestroy() {
    PARTICLESYSTEMMANAGERTAG* m = theParticleSystemManager;
    if (!m) {
        return 1;
    }
    // Each slot is emptied before its system is destroyed, so a destroy callback that searches the
    // manager cannot find the dying one. The count is left alone, as the manager itself is freed
    // next.
    for (PARTICLESYSTEMTAG*& s : m->systems) {
        if (s) {
            PARTICLESYSTEMTAG* gone = s;
            s = nullptr;
            Destroy(gone);
        }
    }
    theParticleSystemManager = nullptr;
    ParticleFree(m);
    return 1;
}

PARTICLESYSTEMMANAGERTAG* GetParticleSystemManager() {
    return theParticleSystemManager;
}

// Paused systems are found too; one removed during the walk is not, since its slot is already
// empty.
PARTICLESYSTEMTAG* GetParticleSystem(int type) {
    PARTICLESYSTEMMANAGERTAG* m = theParticleSystemManager;
    if (!m) {
        return nullptr;
    }
    for (PARTICLESYSTEMTAG* s : m->systems) {
        if (s && s->type == type) {
            return s;
        }
    }
    return nullptr;
}

int ParticleSystemManagerAddSystem(PARTICLESYSTEMTAG* s) {
    PARTICLESYSTEMMANAGERTAG* m = theParticleSystemManager;
    if (!m || !s || m->count >= kMaxParticleSystems || SlotOf(m, s) >= 0) {
        if (m && s && m->count >= kMaxParticleSystems) {
            OSReport("Particles: manager full (%d), a system of kind %d not added\n", kMaxParticleSystems,
                     s->type);
        }
        return 0;
    }
    // The count matches the occupied slots, so below 64 a free one must exist and -1 cannot come
    // back. A system added during the update's walk runs in that same walk if its slot lies ahead,
    // otherwise in the next.
    const int slot = SlotOf(m, nullptr);
    m->systems[slot] = s;
    ++m->count;
    return 1;
}

int ParticleSystemManagerAddOrDestroy(PARTICLESYSTEMTAG* s, PARTICLESYSTEMTAG** holder) {
    // Cleared first, so that every failing path leaves the holder null.
    if (holder) {
        *holder = nullptr;
    }
    if (!s) {
        return 0;
    }
    // A system already held just gets the new holder. AddSystem would refuse it, and the refusal
    // would destroy it while its slot still named it.
    const bool held = theParticleSystemManager && SlotOf(theParticleSystemManager, s) >= 0;
    if (!held && !ParticleSystemManagerAddSystem(s)) {
        // Keeps Forget from writing through a holder when the manager never took the system.
        s->holder = nullptr;
        Destroy(s);
        return 0;
    }
    if (holder) {
        *holder = s;
        s->holder = holder;
    }
    return 1;
}

int ParticleSystemManagerAddHotelSystem(PARTICLESYSTEMTAG* s) {
    if (s) {
        // Set before the hand-over, because a refused system is destroyed there and must not be
        // touched afterwards.
        s->keepInHotel = 1;
    }
    return ParticleSystemManagerAddOrDestroy(s);
}

int ParticleSystemManagerRemoveSystem(PARTICLESYSTEMTAG* s) {
    PARTICLESYSTEMMANAGERTAG* m = theParticleSystemManager;
    if (!m) {
        return 0;
    }
    if (!s) {
        return 1;
    }
    // A system that has already left gives -1, so removing it twice does not destroy it twice.
    const int slot = SlotOf(m, s);
    if (slot >= 0) {
        RemoveAt(m, slot);
    }
    return 1;
}

int ParticleSystemManagerRemoveSystems(int type) {
    return RemoveWhere([type](const PARTICLESYSTEMTAG* s) { return s->type == type; });
}

int ParticleSystemManagerRemoveAll() {
    return RemoveWhere([](const PARTICLESYSTEMTAG*) { return true; });
}

int ParticleSystemManagerUpdate() {
    PARTICLESYSTEMMANAGERTAG* m = theParticleSystemManager;
    if (!m) {
        return 0;
    }
    if (gGamePaused) {
        return 1;
    }
    // From here until the count is back at 0, removals go to the doomed list. Each slot is read
    // afresh, so changes made by one system's update are seen by the rest of the walk.
    ++m->walking;
    for (int i = 0; i < kMaxParticleSystems; ++i) {
        PARTICLESYSTEMTAG* s = m->systems[i];
        if (!s || !s->active) {
            continue;
        }
        (s->update ? s->update : ParticleSystemUpdate)(s);
        // a system may have removed itself (a frame-timed effect whose animation ran out)
        if (m->systems[i] != s || s->liveCount != 0) {
            continue;
        }
        // Removal wins over restarting, which ParticleSystemInit switches on by default. With
        // neither flag the empty system keeps its slot.
        if (s->removeWhenEmpty) {
            RemoveAt(m, i);
        } else if (s->restartWhenEmpty) {
            ParticleSystemReset(s, 1);
        }
    }
    // A counter rather than a flag: if an update were nested in another, only the outermost would
    // destroy the doomed systems.
    if (--m->walking == 0) {
        while (PARTICLESYSTEMTAG* s = m->doomed) {
            // The link is read before Destroy, which may free the record that holds it.
            m->doomed = s->nextDoomed;
            Destroy(s);
        }
    }
    return 1;
}

int ParticleSystemManagerRender() {
    PARTICLESYSTEMMANAGERTAG* m = theParticleSystemManager;
    if (!m) {
        return 0;
    }
    if (m->count == 0) {
        return 1;
    }
    // The level is a global shared with other drawing, so the caller's value is put back after the
    // loop.
    const u8 alpha = renderAlphaLevel;
    renderAlphaLevel = 255;
    // The walking count is not raised here, so a system removed from a render callback would be
    // destroyed at once, with that callback still running.
    for (PARTICLESYSTEMTAG* s : m->systems) {
        if (s && s->active) {
            (s->render ? s->render : ParticleSystemRender)(s);
        }
    }
    renderAlphaLevel = alpha;
    return 1;
}

int ParticleSystemManagerLoadParticleSystemDefines() {
    return LoadTable(RSID_PARTICLE_DEFINITIONS, gameParticleSystemInfo, kParticleDefinitions) &&
           LoadTable(RSID_PARTICLE_FX2_DEFINITIONS, particleFX2SystemInfo, kParticleFX2Definitions);
}

int ParticleSystemManagerUnloadParticleSystemDefines() {
    for (const ParticleSystemDefinition& d : gameParticleSystemInfo) {
        // LoadTable fills from the front, so the first zero id is taken as the end of the
        // definitions.
        if (d.bitmap == 0) {
            break;
        }
        // only a flip-book an effect loaded is given back: one the disc lacks was never loaded, and
        // must not keep the definitions' own groups from their release
        const int flipBook = d.randomBitmapGroup;
        if (flipBook > 0 && NumResourcesInGroup(flipBook) >= 0 && !UnloadResourceGroup(flipBook)) {
            return 0;
        }
    }
    // released as the groups they were loaded as, so every piece of their blocks goes back
    return UnloadResourceGroup(RSID_PARTICLE_DEFINITIONS) &&
           UnloadResourceGroup(RSID_PARTICLE_FX2_DEFINITIONS);
}

int ParticleSystemManagerMoveToRoom(HotelRoomInfo*) {
    if (PARTICLESYSTEMMANAGERTAG* m = theParticleSystemManager) {
        for (PARTICLESYSTEMTAG* s : m->systems) {
            if (s) {
                // Pausing is also the mark MoveToHotel goes by: whatever is added later is
                // normally active and so stands out.
                s->active = 0;
            }
        }
    }
    return 1;
}

int ParticleSystemManagerMoveToHotel() {
    PARTICLESYSTEMMANAGERTAG* m = theParticleSystemManager;
    if (!m) {
        return 1;
    }
    for (int i = 0; i < kMaxParticleSystems; ++i) {
        PARTICLESYSTEMTAG* s = m->systems[i];
        if (!s) {
            continue;
        }
        // If A was paused on leaving and B started in the room, A wakes and B is removed. The
        // choice relies on MoveToRoom having run before; without it, every running system but the
        // hotel's own would go.
        if (s->keepInHotel || !s->active) {
            s->active = 1;
        } else {
            RemoveAt(m, i);
        }
    }
    return 1;
}

int ParticleSystemManagerRemoveAllGadgetSparks() {
    if (PARTICLESYSTEMMANAGERTAG* m = theParticleSystemManager) {
        for (PARTICLESYSTEMTAG* s : m->systems) {
            if (s && s->type == kParticlePredefined) {
                PredefinedGadgetRemoveSparks(reinterpret_cast<PREDEFINEDPARTICLESYSTEMTAG*>(s));
            }
        }
    }
    return 1;
}

int ParticleSystemManagerRemoveGadgetSparks(Vector p) {
    int result = 1;
    if (PARTICLESYSTEMMANAGERTAG* m = theParticleSystemManager) {
        for (PARTICLESYSTEMTAG* s : m->systems) {
            if (s && s->type == kParticlePredefined) {
                // Each predefined system overwrites the result; with none it stays 1.
                result = PredefinedGadgetRemoveSpecificSparks(
                    reinterpret_cast<PREDEFINEDPARTICLESYSTEMTAG*>(s), p);
            }
        }
    }
    return result;
}

int ParticleSystemManagerRemoveFlies(Vector p) {
    HotelRoomInfo* room = GetHotelRoomInfo2(p);
    if (!room) {
        return 1;
    }
    // A swarm is judged by the translation row of its transform, not by where its single particles
    // are at the moment.
    RemoveWhere([room](PARTICLESYSTEMTAG* s) {
        return s->type == kParticleFlies &&
               IsInRoomVolume(Vector(s->transform[3][0], s->transform[3][1], s->transform[3][2]), room);
    });
    return 1;
}

// A null actor must match nothing, or it would equal the null follows of every effect that is
// attached to no one and remove them all.
int ParticleSystemManagerRemoveActorSystems(actor* a) {
    return RemoveWhere([a](PARTICLESYSTEMTAG* s) {
        return a && ((s->type == kParticlePredefined &&
                      reinterpret_cast<PREDEFINEDPARTICLESYSTEMTAG*>(s)->follows == a) ||
                     (s->type == kParticleFX2 && reinterpret_cast<PARTICLEFX2SYSTEMTAG*>(s)->follows == a));
    });
}

// Like ParticleSystemManagerRemoveActorSystems, but predefined effects that follow the actor stay.
int ParticleFX2SystemManagerRemoveAllActor(actor* a) {
    return RemoveWhere([a](PARTICLESYSTEMTAG* s) {
        return a && s->type == kParticleFX2 && reinterpret_cast<PARTICLEFX2SYSTEMTAG*>(s)->follows == a;
    });
}
