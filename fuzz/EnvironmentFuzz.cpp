// fuzz/EnvironmentFuzz.cpp: any text as an area's environment text (its light sets, cameras and
// layers): what the sections keep must lie within their tables, the layers' drawing order must hold
// every layer once, and a second read into a fresh environment must keep the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/memory/Heap.h"
#include "fuzz/FuzzDisc.h"
#include "game/areas/Area.h"

namespace {

// a lit layer read from the text names a light set it defines; the default layers are lit by set 0
void Check(const Environment& env) {
    for (const Environment::LightSet& s : env.lightSets) {
        if (!std::memchr(s.name, 0, sizeof s.name)) {
            __builtin_trap();
        }
    }
    for (const Environment::CameraSet& s : env.cameraSets) {
        if (!std::memchr(s.name, 0, sizeof s.name)) {
            __builtin_trap();
        }
    }
    bool drawn[kEnvLayers] = {};
    for (int i = 0; i < kEnvLayers; ++i) {
        const Environment::Layer& l = env.layers[i];
        if (l.zMode > 2 || l.blend > 4 || l.lighting > 1 || l.hidden > 1 || l.model ||
            (l.lighting && l.lightSet != 0 &&
             (l.lightSet >= kEnvLightSets || !env.lightSets[l.lightSet].defined))) {
            __builtin_trap();
        }
        const int at = env.drawOrder[i];
        if (at >= kEnvLayers || drawn[at] ||
            (i > 0 && env.layers[env.drawOrder[i - 1]].order > env.layers[at].order)) {
            __builtin_trap();
        }
        drawn[at] = true;
    }
}

// the names up to their ends: the bytes after a name's end are not the text's
bool SameSets(const Environment& a, const Environment& b) {
    for (int i = 0; i < kEnvLightSets; ++i) {
        const Environment::LightSet& x = a.lightSets[i];
        const Environment::LightSet& y = b.lightSets[i];
        if (x.defined != y.defined || std::strcmp(x.name, y.name) != 0 ||
            std::memcmp(x.directions, y.directions, sizeof x.directions) != 0 ||
            std::memcmp(x.colors, y.colors, sizeof x.colors) != 0 ||
            std::memcmp(&x.lights, &y.lights, sizeof x.lights) != 0) {
            return false;
        }
    }
    for (int i = 0; i < kEnvCameraSets; ++i) {
        const Environment::CameraSet& x = a.cameraSets[i];
        const Environment::CameraSet& y = b.cameraSets[i];
        if (x.defined != y.defined || std::strcmp(x.name, y.name) != 0 ||
            std::memcmp(x.position, y.position, sizeof x.position) != 0 ||
            std::memcmp(x.limits, y.limits, sizeof x.limits) != 0) {
            return false;
        }
    }
    return true;
}

bool SameLayers(const Environment& a, const Environment& b) {
    for (int i = 0; i < kEnvLayers; ++i) {
        const Environment::Layer& x = a.layers[i];
        const Environment::Layer& y = b.layers[i];
        if (x.order != y.order || x.zMode != y.zMode || x.lighting != y.lighting ||
            x.lightSet != y.lightSet || x.blend != y.blend || x.hidden != y.hidden) {
            return false;
        }
    }
    return true;
}

int Read(Environment* env, const uint8_t* data, size_t size) {
    std::vector<char> text(data, data + size);
    text.push_back(0);
    const int ok = env->ParseAreaResource(text.data());
    env->UpdateDrawOrder();
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzdisc::SetUpOnce();
    Environment* first = new Environment;
    Environment* second = new Environment;
    if (!first || !second) {
        std::abort();
    }
    const int ok = Read(first, data, size);
    Check(*first);
    if (Read(second, data, size) != ok || !SameSets(*first, *second) || !SameLayers(*first, *second) ||
        std::memcmp(first->drawOrder, second->drawOrder, sizeof first->drawOrder) != 0) {
        __builtin_trap();
    }
    delete first;
    delete second;
    return 0;
}
