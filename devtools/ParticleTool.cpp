// devtools/ParticleTool.cpp: the particle tool's test system, its indicators and the particles menu.
#include <algorithm>
#include <cmath>

#include "devtools/ToolMenus.h"
#include "engine/archive/ResourceArchive.h"
#include "engine/frame/FrameStep.h"
#include "engine/math/Math.h"
#include "engine/models/Actor.h"
#include "engine/models/Camera.h"
#include "engine/text/PrintString.h"
#include "game/world/Actors.h"
#include "particles/ParticleManager.h"
#include "particles/ParticlesLocal.h"

// The menu entries edit one shared particle definition, and starting a system builds a test system
// from it and hands it to the particle manager. The system's generate and update callbacks read
// that same definition again, so many edits act on systems already running, while values copied at
// creation, such as the random bitmap range, the friction and the respawn flag, wait for the next
// start. Regions and control points are shown by pairs of actors: a carrier with the callbacks,
// and a model actor it reaches through its owner field. The carrier's update callback rereads the
// definition, so the indicators follow the edits.
const char* const domainTypeStrings[6] = {"BOX", "SPHERE", "DISC", "PLANE", "RECT", "CYLINDER"};
const char* const blendModeStrings[5] = {"NORMAL", "ADDITIVE", "SUBTRACTIVE", "BRIGHTEN", "DARKEN"};

GC_model_tag* particleCenterToolModel = nullptr;
GC_model_tag* particleSphereToolModel = nullptr;
GC_model_tag* particleBoxToolModel = nullptr;

namespace {

ParticleSystemDefinition& Edited() {
    return testOptions.definition;
}

// The cast undoes the &s->head handed out by TestParticleSystemCreate, so head has to stay at the
// very start of TESTPARTICLESYSTEMTAG, and the argument has to be a system made there.
TESTPARTICLESYSTEMTAG* Test(PARTICLESYSTEMTAG* s) {
    return reinterpret_cast<TESTPARTICLESYSTEMTAG*>(s);
}

// Converts the stored values to plain floats and fills the rest of the 18 places with zeros, so
// callers can pass a full-size array however many coordinates the definition keeps. The stored
// pointer is read without a null check.
void Coords(const befloat* stored, float out[18]) {
    for (int i = 0; i < 18; ++i) {
        out[i] = i < kParticleDomainCoords ? float(stored[i]) : 0.0f;
    }
}

// A range is two neighbouring values, low then high. This is why callers with three axes pass the
// address of entry 2 * k: axis 2 reads entries 4 and 5.
float RandomIn(const befloat* range) {
    return GetRandomFloat(range[0], range[1]);
}

// A resource is named by its group in the upper 16 bits and its member in the lower ones. A failed
// lookup gives null, which TestParticleSystemOnGenerate turns into a refused particle.
GC_bitmap* FlipBookFrame(int group, int frame) {
    void* data = nullptr;
    return GetResourceHandle(group << 16 | frame, &data) ? static_cast<GC_bitmap*>(data) : nullptr;
}

uint8_t Channel(float v) {
    // The clamp comes before the conversion because a float outside the range of the integer type
    // has no defined result when converted. 300.0 gives 255, -4.0 gives 0, and 127.9 is cut to
    // 127.
    return uint8_t(v <= 0.0f ? 0 : v >= 255.0f ? 255 : int(v));
}

}  // namespace

// Builds in stages and returns null when one fails. Nothing is held before the first allocation
// succeeds; after it, the failure paths release the system through ParticleSystemDestroy, the same
// function later installed as its destroy callback.
PARTICLESYSTEMTAG* TestParticleSystemCreate(int particles, void* genCoords, int genType, void* contCoords,
                                            int contType) {
    if (particles <= 0) {
        return nullptr;
    }
    auto* s = static_cast<TESTPARTICLESYSTEMTAG*>(ParticleAllocate(sizeof(TESTPARTICLESYSTEMTAG)));
    if (!s) {
        return nullptr;
    }
    PARTICLESYSTEMTAG* head = &s->head;
    head->particles = static_cast<PARTICLETAG*>(ParticleAllocate(particles * int(sizeof(PARTICLETAG))));
    PARTICLEDOMAINTAG generator{}, container{};
    float coords[18];
    Coords(static_cast<const befloat*>(genCoords), coords);
    // The && chain stops at the first failure, so one check below covers the particle block and
    // both domains. The coords buffer serves both, so the generator has to be set up before the
    // container's values overwrite it. The generator gets just the generate callback, the
    // container just the exit callback.
    int built = head->particles != nullptr &&
                ParticleDomainInit(&generator, genType, coords, TestParticleSystemOnGenerate, nullptr);
    Coords(static_cast<const befloat*>(contCoords), coords);
    built =
        built && ParticleDomainInit(&container, contType, coords, nullptr, TestParticleSystemOnExitContainer);
    if (!built) {
        ParticleSystemDestroy(head);
        return nullptr;
    }
    const ParticleSystemDefinition& d = Edited();
    ParticleSystemInit(head, kParticleTest, particles, sizeof(PARTICLETAG), d.bitmap, &generator, &container,
                       nullptr);
    head->bitmap = static_cast<GC_bitmap*>(ResourceHandle(d.bitmap));
    s->randomBitmapGroup = d.randomBitmapGroup;
    // A group of 0 or less means the particles use the system's single bitmap. The frame range is
    // copied into the system here, so changing it in the definition does not alter a running
    // system.
    if (s->randomBitmapGroup > 0) {
        if (!ResourceLoaded(s->randomBitmapGroup) && !LoadResourceGroup(s->randomBitmapGroup)) {
            ParticleSystemDestroy(head);
            return nullptr;
        }
        s->randomBitmapMembers = NumResourcesInGroup(s->randomBitmapGroup);
        s->randomBitmapIndex[0] = d.randomBitmapIndex[0];
        s->randomBitmapIndex[1] = d.randomBitmapIndex[1];
    }
    // TestParticleSystemOnGenerate reads the random bitmap group, its member count and the index
    // range from the system, so these are filled in before the reset and any particle generated
    // from here on finds them set.
    ParticleSystemReset(head, 1);
    for (int k = 0; k < 3; ++k) {
        head->friction[k] = d.friction[k];
    }
    head->removeWhenEmpty = d.removeWhenEmpty;
    head->restartWhenEmpty = d.restartWhenEmpty;
    s->respawn = d.respawn;
    s->alphaDeath = d.alphaDeath;
    head->update = TestParticleSystemOnUpdate;
    head->render = TestParticleSystemOnRender;
    head->destroy = ParticleSystemDestroy;
    return head;
}

// Gives a new particle its starting values, drawn from the definition as it stands now and not as
// it was when the system was created. Returns 0 when the particle's random frame has no bitmap.
int TestParticleSystemOnGenerate(PARTICLEDOMAINTAG* region, PARTICLETAG* p) {
    TESTPARTICLESYSTEMTAG* s = Test(region->owner);
    ParticleSystemDefinition& d = Edited();
    for (int k = 0; k < 3; ++k) {
        p->acceleration[k] = RandomIn(&d.initialAcceleration[2 * k]);
        p->velocity[k] = RandomIn(&d.initialVelocity[2 * k]);
    }
    // Keeps the range in order for the draw below by raising the upper end. It writes to the
    // shared definition itself: {90, 60} becomes {90, 90} and stays so for later particles.
    if (d.life[1] < d.life[0]) {
        d.life[1] = int(d.life[0]);
    }
    p->life = uint32_t(GetRandomInt(d.life[0], d.life[1]));
    const float size = d.size;
    const int grow = d.growFrames;
    const int shrink = d.shrinkFrames;
    // The field is unsigned, so a negative count is turned into 0 first; converted directly, it
    // would become a huge number of frames.
    p->growFrames = uint32_t(grow > 0 ? grow : 0);
    p->quad.halfWidth = p->quad.halfHeight = size;
    p->growRate = 0;
    p->shrinkRate = 0;
    p->shrinkStart = 99999999u;
    // A growing particle starts at size 0 and is brought up to the definition's size by
    // ParticleGrowAndShrink. Shrinking is set up inside this branch, so shrinkFrames has an effect
    // just when growFrames is positive. With a life of 100 and 20 shrink frames, shrinkStart is
    // 80.
    if (grow > 0) {
        p->quad.halfWidth = p->quad.halfHeight = 0.0f;
        p->growRate = ParticleRateOver(size, grow);
        if (shrink > 0) {
            p->shrinkStart = p->life - uint32_t(shrink);
            p->shrinkRate = ParticleRateOver(size, shrink);
        }
    }
    p->rotation = RandomIn(d.initialRotation);
    p->rotationChange = RandomIn(d.rotationChange);
    for (int k = 0; k < 3; ++k) {
        p->quad.color[k] = Channel(float(int(d.blendColor[k])));
    }
    p->quad.color[3] = Channel(d.alpha);
    if (s->randomBitmapGroup > 0) {
        int frame = GetRandomInt(s->randomBitmapIndex[0], s->randomBitmapIndex[1]);
        // The range comes from the definition and may not fit the group that is loaded. With 8
        // members the valid frames are 0 to 7, so a drawn 8 or -1 falls back to frame 0.
        if (frame > s->randomBitmapMembers - 1 || frame < 0) {
            frame = 0;
        }
        p->bitmapFrame = frame;
        p->bitmapStep = 1;
        p->frameBitmap = FlipBookFrame(s->randomBitmapGroup, frame);
        if (!p->frameBitmap) {
            return 0;
        }
    }
    return 1;
}

// Runs when a particle leaves the container. The kill comes before the respawn so that the place
// it gives up can be used at once, which matters when all the system's particles are live.
int TestParticleSystemOnExitContainer(PARTICLEDOMAINTAG* region, PARTICLETAG* p) {
    TESTPARTICLESYSTEMTAG* s = Test(region->owner);
    ParticleSystemKillParticle(&s->head, p);
    if (s->respawn) {
        ParticleSystemRespawnParticles(&s->head, 1);
    }
    return 1;
}

// Applies the definition's changes to the live particles, then passes the system to
// ParticleSystemUpdate for the general step. Changes here are made before that step, so it already
// works with the new velocities and accelerations.
int TestParticleSystemOnUpdate(PARTICLESYSTEMTAG* head) {
    TESTPARTICLESYSTEMTAG* s = Test(head);
    const ParticleSystemDefinition& d = Edited();
    // The ratio scales the changes to the length of the frame: with a gravity of 2 and a ratio of
    // 0.5, this update takes 1 from the vertical velocity.
    const float ratio = updateRatio;
    const float gravity = d.gravity;
    const float size = d.size;
    // Drawn once per update and shared by the particles, so they change size together. The
    // acceleration, velocity and alpha changes below are drawn anew for each particle.
    const float sizeRate = ParticleRandom(d.sizeRate[0], d.sizeRate[1]);
    for (PARTICLETAG* p = head->live; p;) {
        // The successor is read before anything else, because the alpha death below may take p off
        // the live list and its next link can no longer be relied on.
        PARTICLETAG* next = p->next;
        for (int k = 0; k < 3; ++k) {
            p->acceleration[k] +=
                ParticleRandom(d.accelerationChange[2 * k], d.accelerationChange[2 * k + 1]) * ratio;
            p->velocity[k] += ParticleRandom(d.velocityChange[2 * k], d.velocityChange[2 * k + 1]) * ratio;
        }
        p->velocity[2] -= gravity * ratio;
        p->rotation = NormalizeAngle(p->rotation + p->rotationChange);
        for (const DI_particleControlPoint& c : d.controlPoints) {
            const float radius = c.radius;
            // A radius of 0 or less switches a control point off, so unused entries of the fixed
            // array cost nothing and push nothing.
            if (radius <= 0.0f) {
                continue;
            }
            ParticlePushFromPoint(p, c.x, c.y, c.z, radius * radius, float(c.strength), ratio);
        }
        // The channel holds whole numbers, so the sum is cut down to one on each update. From 200,
        // a change of -0.4 gives 199.6 and stores 199, while +0.4 gives 200.4 and stores 200
        // again: small negative rates fade a particle by a full step, and small positive ones do
        // not raise it.
        const int alpha =
            int(float(p->quad.color[3]) + ParticleRandom(d.alphaRate[0], d.alphaRate[1]) * ratio);
        p->quad.color[3] = uint8_t(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha);
        // Tested after the clamp, so alpha that would fall below 0 counts as 0 here. The killed
        // particle must not be touched again, hence the jump to the saved successor.
        if (p->quad.color[3] == 0 && s->alphaDeath) {
            ParticleSystemKillParticle(head, p);
            p = next;
            continue;
        }
        // The half sizes stop at 0, since a negative one would turn the quad inside out: 3 with a
        // change of -5 becomes 0.
        p->quad.halfWidth = std::max(0.0f, p->quad.halfWidth + sizeRate * ratio);
        p->quad.halfHeight = std::max(0.0f, p->quad.halfHeight + sizeRate * ratio);
        if (p->life != 0) {
            ParticleGrowAndShrink(p, size);
        }
        p = next;
    }
    ParticleSystemUpdate(head);
    // Refills one place per update, so five free places take five updates to fill rather than
    // bursting back together. Particles replaced by the exit callback come on top of this.
    if (s->respawn && head->freeCount > 0) {
        ParticleSystemRespawnParticles(head, 1);
    }
    return 1;
}

int TestParticleSystemOnRender(PARTICLESYSTEMTAG* head) {
    // An empty system counts as drawn and returns before StartParticleSystem, so no render state
    // is set up for nothing.
    if (head->liveCount == 0) {
        return 1;
    }
    if (!StartParticleSystem()) {
        return 0;
    }
    // The transform type is read from the definition at draw time, so changing it turns systems
    // that are already running.
    SetParticleXforms(viewXform, Edited().transformType == 0 ? billboardXform : ZbillboardXform);
    if (!ParticleSystemRender(head)) {
        return 0;
    }
    return EndParticleSystem();
}

// Copies the chosen definition over the edited one. With no definitions in the group it reports
// success and leaves the edited one as it was; a failed lookup or a bitmap count of 0 returns 0,
// also without touching it.
int TestModeLoadParticleSystemDefinition() {
    testOptions.testDefinitionCount = NumResourcesInGroup(RSID_TEST_PARTICLE_DEFINITIONS);
    if (testOptions.testDefinitionCount < 1) {
        return 1;
    }
    void* data = nullptr;
    // The stored choice may lie outside the group, so the nearest member is used without changing
    // the choice itself: 5 with three definitions loads member 2.
    const int chosen = std::clamp(testOptions.testDefinition, 0, testOptions.testDefinitionCount - 1);
    if (!GetResourceHandle(RSID_TEST_PARTICLE_DEFINITIONS << 16 | chosen, &data) || !data ||
        testOptions.testBitmapCount <= 0) {
        return 0;
    }
    auto* loaded = static_cast<ParticleSystemDefinition*>(data);
    // The bitmap is set to member 0 of the test bitmap group in the loaded resource itself, and
    // then the whole definition is copied. Later menu edits go to the copy, so loading the same
    // definition again discards them.
    loaded->bitmap = RSID_TEST_PARTICLE_BITMAPS << 16;
    testOptions.definition = *loaded;
    return 1;
}

// The meaning of the coordinates depends on the type, so each shape has its own case. Returns 0
// and leaves centre unwritten for a type without one; callers have to check this before they use
// it.
int ParticleDomainCentre(int type, const float* c, float centre[3]) {
    switch (type) {
        case kParticleDomainBox:  // left, right, front, back, top, bottom, in either order
            centre[0] = 0.5f * (c[0] + c[1]);
            centre[1] = 0.5f * (c[2] + c[3]);
            centre[2] = 0.5f * (c[4] + c[5]);
            return 1;
        case kParticleDomainSphere:
            centre[0] = c[0];
            centre[1] = c[1];
            centre[2] = c[2];
            return 1;
        case kParticleDomainRectangle:
            centre[0] = 0.5f * (c[0] + c[1]);
            centre[1] = 0.5f * (c[2] + c[3]);
            // A rectangle lies flat, so a single value gives its height and there is no pair to
            // average.
            centre[2] = c[4];
            return 1;
        case kParticleDomainCylinder:
            centre[0] = c[0];
            centre[1] = c[1];
            // c[2] is the base of the cylinder and c[3] its height, so a base at 10 with a height
            // of 40 has its centre at 30.
            centre[2] = c[2] + 0.5f * c[3];
            return 1;
        default:
            return 0;
    }
}

namespace {

// the half-extents the model actor of a region is scaled by
int DomainScale(int type, const float* c, float scale[3]) {
    switch (type) {
        case kParticleDomainBox:
            // The edges may be stored in either order, and the absolute value keeps the scale
            // positive for both: edges at 100 and -40 give 70.
            scale[0] = 0.5f * std::fabs(c[0] - c[1]);
            scale[1] = 0.5f * std::fabs(c[2] - c[3]);
            scale[2] = 0.5f * std::fabs(c[4] - c[5]);
            return 1;
        case kParticleDomainSphere:
            scale[0] = scale[1] = scale[2] = c[3];
            return 1;
        case kParticleDomainRectangle:
            scale[0] = 0.5f * std::fabs(c[0] - c[1]);
            scale[1] = 0.5f * std::fabs(c[2] - c[3]);
            // A rectangle has no depth, and a scale of 0 would flatten the model completely, so
            // the model keeps its own thickness.
            scale[2] = 1.0f;
            return 1;
        case kParticleDomainCylinder:
            scale[0] = scale[1] = c[4];
            scale[2] = c[3];
            return 1;
        default:
            return 0;
    }
}

// an indicator whose model nothing loaded is not drawn
int DrawIndicator(actor* a) {
    return a->model ? DrawActorModel(a) : 1;
}

// Valid for carriers alone: AddIndicatorPair sets owner on the carrier, not on the model actor.
actor* Linked(actor* carrier) {
    return static_cast<actor*>(carrier->owner);
}

void Place(actor* a, const float at[3]) {
    a->position[0] = at[0];
    a->position[1] = at[1];
    a->position[2] = at[2];
}

void SetScale(actor* a, const float s[3]) {
    a->scale[0] = s[0];
    a->scale[1] = s[1];
    a->scale[2] = s[2];
}

// A carrier and its model actor at the point, kind 1. 0 when the pool is full (nothing is kept).
int AddIndicatorPair(const float at[3], GC_model_tag* model, int index, int modelIndex, ActorCallback update,
                     ActorCallback dispose, actor** out) {
    actor* carrier = nullptr;
    actor* shown = nullptr;
    if (!AddActor(at[0], at[1], 0.0f, kActorModel + 1, &carrier)) {
        return 0;
    }
    // If the second actor cannot be had, the first is given back. The carrier's own dispose
    // callback is not installed yet, which matters because that callback would follow an owner
    // link that has not been set.
    if (!AddActor(at[0], at[1], 0.0f, kActorModel + 1, &shown)) {
        DisposeActor(carrier);
        return 0;
    }
    carrier->position[2] = shown->position[2] = at[2];
    carrier->model = particleCenterToolModel;
    shown->model = model;
    carrier->draw = shown->draw = DrawIndicator;
    // The two actors use placementIndex differently. On the carrier it tells which region (1
    // generator, 0 container) or which control point it stands for; on the model actor it holds
    // the domain type the model was made for.
    carrier->placementIndex = uint8_t(index);
    shown->placementIndex = uint8_t(modelIndex);
    carrier->owner = shown;
    // The callbacks go on the carrier alone, which moves and disposes of the model actor along
    // with itself.
    carrier->update = update;
    carrier->dispose = dispose;
    *out = carrier;
    return 1;
}

void DomainCoords(int generator, float out[18]) {
    Coords(generator ? Edited().generatorCoords : Edited().containerCoords, out);
}

}  // namespace

int AddParticleToolActor(int domainType, float* coords, int generator) {
    float centre[3];
    if (!ParticleDomainCentre(domainType, coords, centre)) {
        return 0;
    }
    // Spheres have their own model; boxes, rectangles and cylinders share the box model and differ
    // by the scale that DomainScale gives them.
    GC_model_tag* model =
        domainType == kParticleDomainSphere ? particleSphereToolModel : particleBoxToolModel;
    actor* carrier = nullptr;
    if (!AddIndicatorPair(centre, model, generator ? 1 : 0, domainType, MoveParticleToolActor,
                          RemoveParticleToolActor, &carrier)) {
        return 0;
    }
    if (generator) {
        testOptions.generatorActor = carrier;
        testOptions.generatorPresent = 1;
    } else {
        testOptions.containerActor = carrier;
        testOptions.containerPresent = 1;
    }
    return 1;
}

// Rereads the region's coordinates on each call, so the indicator follows edits made in the
// coordinate menus. If the type has no centre or scale, both actors stay where they were.
int MoveParticleToolActor(actor* carrier) {
    actor* shown = Linked(carrier);
    float c[18], centre[3], scale[3];
    DomainCoords(carrier->placementIndex == 1, c);
    if (!ParticleDomainCentre(shown->placementIndex, c, centre) ||
        !DomainScale(shown->placementIndex, c, scale)) {
        return 1;
    }
    Place(carrier, centre);
    Place(shown, centre);
    // The carrier marks the centre and keeps a fixed size, while the model actor takes the extents
    // of the region.
    const float centreScale[3] = {15.0f, 15.0f, 15.0f};
    SetScale(carrier, centreScale);
    SetScale(shown, scale);
    return 1;
}

// Installed as the carrier's dispose callback, so it clears the tool's records and disposes of the
// model actor, but leaves the carrier to the disposal already under way.
int RemoveParticleToolActor(actor* carrier) {
    if (carrier->placementIndex == 1) {
        testOptions.generatorPresent = 0;
        testOptions.generatorActor = nullptr;
    } else {
        testOptions.containerPresent = 0;
        testOptions.containerActor = nullptr;
    }
    DisposeActor(Linked(carrier));
    return 1;
}

int AddParticleControlPointActor(int point) {
    if (point < 0 || point >= kParticleControlPoints) {
        return 0;
    }
    const DI_particleControlPoint& c = Edited().controlPoints[point];
    const float at[3] = {c.x, c.y, c.z};
    actor* carrier = nullptr;
    if (!AddIndicatorPair(at, particleSphereToolModel, point, kParticleDomainSphere,
                          MoveParticleControlPointActor, RemoveParticleControlPointActor, &carrier)) {
        return 0;
    }
    testOptions.controlPointActor[point] = carrier;
    testOptions.controlPointPresent[point] = 1;
    return 1;
}

int MoveParticleControlPointActor(actor* carrier) {
    const DI_particleControlPoint& c =
        Edited().controlPoints[carrier->placementIndex % kParticleControlPoints];
    const float at[3] = {c.x, c.y, c.z};
    const float r = c.radius;
    const float scale[3] = {r, r, r};
    for (actor* a : {carrier, Linked(carrier)}) {
        Place(a, at);
        SetScale(a, scale);
    }
    return 1;
}

int RemoveParticleControlPointActor(actor* carrier) {
    const int k = carrier->placementIndex % kParticleControlPoints;
    testOptions.controlPointPresent[k] = 0;
    testOptions.controlPointActor[k] = nullptr;
    DisposeActor(Linked(carrier));
    return 1;
}

namespace {

int EnterFromParticles(int action, char* text, const char* label, MenuItem* menu) {
    return SubmenuEntry(action, text, label, menu, ParticlesMenu);
}

// Menu entries share one protocol: MENU_LABEL asks for the text and must change nothing,
// MENU_SELECT acts, and actions an entry has no use for return 1.
int ItemStartParticleSystem(int action, char* text) {
    if (action == MENU_LABEL) {
        return MenuLabel(text, "START SYSTEM");
    }
    if (action != MENU_SELECT) {
        return 1;
    }
    ParticleSystemDefinition& d = Edited();
    const int group = d.randomBitmapGroup;
    // The group has to be noted before the system is created, because TestParticleSystemCreate
    // loads it and ResourceLoaded would then hide that the tool brought it in. Groups that were
    // loaded already are not listed.
    if (group > 0 && !ResourceLoaded(group) && testOptions.loadedGroupCount < kMaxLoadedParticleGroups) {
        testOptions.loadedGroups[testOptions.loadedGroupCount++] = group;
    }
    PARTICLESYSTEMTAG* s = TestParticleSystemCreate(d.particles, d.generatorCoords, d.generatorType,
                                                    d.containerCoords, d.containerType);
    // a system the full manager refuses is destroyed, not left behind
    return s && ParticleSystemManagerAddOrDestroy(s);
}

int ItemParticleSystem(int action, char* text) {
    if (action == MENU_LABEL) {
        if (text) {
            if (testOptions.testDefinitionCount < 1) {
                PrintString(text, kMenuLabelSize, "NO PARTICLE SYSTEMS DEFINED IN RESOURCE GROUP");
            } else {
                PrintString(text, kMenuLabelSize, "PARTICLE SYSTEM NUM : %d", testOptions.testDefinition + 1);
            }
        }
        return 1;
    }
    if (!StepChoice(&testOptions.testDefinition, action, testOptions.testDefinitionCount)) {
        return 1;
    }
    // Stepping to another definition replaces the edited one, so changes made in the menus are
    // lost. The label counts from 1 while the stored choice counts from 0.
    return TestModeLoadParticleSystemDefinition();
}

int ItemParticleProperties(int action, char* text) {
    return EnterFromParticles(action, text, "PARTICLE PROPERTIES", ParticlePropertiesMenu);
}

int ItemParticleMovement(int action, char* text) {
    return EnterFromParticles(action, text, "PARTICLE MOVEMENT", ParticleMovementMenu);
}

int ItemParticleControlPoints(int action, char* text) {
    return EnterFromParticles(action, text, "PARTICLE CONTROL POINTS", ParticleControlPointMenu);
}

int ItemNumParticles(int action, char* text) {
    ParticleSystemDefinition& d = Edited();
    if (action == MENU_LABEL) {
        if (text) {
            PrintString(text, kMenuLabelSize, "NUM PARTICLES: %d", int(d.particles));
        }
    } else if (action == MENU_NEXT) {
        // The count stops at 500 and at 1 instead of wrapping round. The lower end matters because
        // TestParticleSystemCreate refuses a count of 0.
        d.particles = std::min(int(d.particles) + 1, 500);
    } else if (action == MENU_PREVIOUS) {
        d.particles = std::max(int(d.particles) - 1, 1);
    }
    return 1;
}

// the types with a shape, in the order the type entries step through them
constexpr int kShapedTypes[] = {kParticleDomainBox, kParticleDomainSphere, kParticleDomainRectangle,
                                kParticleDomainCylinder};

// A type that is not in the list, such as a disc or a plane, goes to the box in either direction.
// Listed types wrap round: a step forward from the cylinder gives the box, a step back from the
// box gives the cylinder.
int StepDomainType(int type, int step) {
    int at = 0;
    while (at < 4 && kShapedTypes[at] != type) {
        ++at;
    }
    at = at == 4 ? 0 : Wrap(at, step, 4);
    return kShapedTypes[at];
}

const char* DomainTypeName(int type) {
    return type >= 0 && type < 6 ? domainTypeStrings[type] : "";
}

int DomainTypeEntry(int action, char* text, int generator) {
    ParticleSystemDefinition& d = Edited();
    bes32& type = generator ? d.generatorType : d.containerType;
    if (action == MENU_LABEL) {
        if (text) {
            PrintString(text, kMenuLabelSize,
                        generator ? "GENERATOR DOMAIN TYPE: %s" : "CONTAINER DOMAIN TYPE: %s",
                        DomainTypeName(type));
        }
        return 1;
    }
    if (action != MENU_NEXT && action != MENU_PREVIOUS) {
        return 1;
    }
    type = StepDomainType(type, action == MENU_NEXT ? 1 : -1);
    befloat* coords = generator ? d.generatorCoords : d.containerCoords;
    // The same coordinate means different things in different shapes: c[3] is a sphere's radius
    // but one edge of a box. The old values are cleared so that they are not read as the new
    // shape's.
    for (int i = 0; i < kParticleDomainCoords; ++i) {
        coords[i] = 0.0f;
    }
    // The indicator's model actor still holds the old type, so it is disposed of here.
    // DomainCoordsEntry adds a fitting one when the coordinates are next opened.
    actor* indicator = generator ? testOptions.generatorActor : testOptions.containerActor;
    if ((generator ? testOptions.generatorPresent : testOptions.containerPresent) && indicator) {
        DisposeActor(indicator);
    }
    return 1;
}

MenuItem* CoordsMenu(int type) {
    switch (type) {
        case kParticleDomainBox:
            return BoxDomainCoordsMenu;
        case kParticleDomainSphere:
            return SphereDomainCoordsMenu;
        case kParticleDomainRectangle:
            return RectDomainCoordsMenu;
        case kParticleDomainCylinder:
            return CylinderDomainCoordsMenu;
        default:
            return nullptr;
    }
}

int DomainCoordsEntry(int action, char* text, int generator) {
    if (action == MENU_LABEL) {
        return MenuLabel(text, generator ? "GENERATOR DOMAIN COORDS" : "CONTAINER DOMAIN COORDS");
    }
    if (action != MENU_SELECT) {
        return 1;
    }
    const ParticleSystemDefinition& d = Edited();
    const int type = generator ? d.generatorType : d.containerType;
    MenuItem* menu = CoordsMenu(type);
    if (!menu) {
        return 0;
    }
    // Tells the coordinate menus which region they edit, since both regions share the same menus.
    // It is set before the menu is entered.
    testOptions.containerFlag = generator ? 0 : 1;
    EnterMenu(menu, ParticlesMenu);
    // An indicator that is already there is kept, so opening the menu again does not add a second
    // pair.
    if (generator ? testOptions.generatorPresent : testOptions.containerPresent) {
        return 1;
    }
    float coords[18];
    DomainCoords(generator, coords);
    return AddParticleToolActor(type, coords, generator);
}

int ItemGenDomainType(int action, char* text) {
    return DomainTypeEntry(action, text, 1);
}
int ItemGenDomain(int action, char* text) {
    return DomainCoordsEntry(action, text, 1);
}
int ItemContDomainType(int action, char* text) {
    return DomainTypeEntry(action, text, 0);
}
int ItemContDomain(int action, char* text) {
    return DomainCoordsEntry(action, text, 0);
}

int ItemBlendMode(int action, char* text) {
    bes32& mode = Edited().blendMode;
    if (action == MENU_LABEL) {
        if (text && testOptions.testDefinitionCount > 0) {
            // The stored mode comes from loaded data, so it is wrapped with a step of 0 before it
            // indexes the five names.
            PrintString(text, kMenuLabelSize, "ALPHA BLEND MODE : %s", blendModeStrings[Wrap(mode, 0, 5)]);
        }
        return 1;
    }
    if (StepOf(action)) {
        mode = Wrap(mode, StepOf(action), 5);
    }
    return 1;
}

int BlendColorEntry(int action, char* text, int k, const char* format) {
    bes32& channel = Edited().blendColor[k];
    if (action == MENU_LABEL) {
        if (text && testOptions.testDefinitionCount > 0) {
            PrintString(text, kMenuLabelSize, format, int(channel));
        }
        return 1;
    }
    if (StepOf(action)) {
        // A channel wraps within 0 to 255, so a step forward from 255 gives 0.
        channel = Wrap(channel, StepOf(action), 256);
    }
    return 1;
}

int ItemBlendColorR(int action, char* text) {
    return BlendColorEntry(action, text, 0, "BLEND COLOR R: %d");
}
int ItemBlendColorG(int action, char* text) {
    return BlendColorEntry(action, text, 1, "BLEND COLOR G: %d");
}
int ItemBlendColorB(int action, char* text) {
    return BlendColorEntry(action, text, 2, "BLEND COLOR B: %d");
}

int ItemKillParticleSystems(int action, char* text) {
    if (action == MENU_LABEL) {
        return MenuLabel(text, "KILL SYSTEMS");
    }
    if (action == MENU_SELECT) {
        // Systems are removed by the kParticleTest type they were given at creation, so those of
        // other types keep running.
        ParticleSystemManagerRemoveSystems(kParticleTest);
    }
    return 1;
}

}  // namespace

MenuItem ParticlesMenu[] = {
    ItemStartParticleSystem,   ItemParticleSystem, ItemParticleProperties,  ItemParticleMovement,
    ItemParticleControlPoints, ItemNumParticles,   ItemGenDomainType,       ItemGenDomain,
    ItemContDomainType,        ItemContDomain,     ItemBlendMode,           ItemBlendColorR,
    ItemBlendColorG,           ItemBlendColorB,    ItemKillParticleSystems, nullptr};
