// devtools/LightingTool.cpp: the lighting menu, the colours of the current area's light sets.
#include "devtools/ToolMenus.h"
#include "engine/text/PrintString.h"
#include "game/SetupFile.h"
#include "game/areas/Area.h"

namespace {

constexpr int kAmbientLight = 3;

int lightSet = 0;
int lightNum = 0;

Environment::LightSet* CurrentSet() {
    Environment* env = gArea ? gArea->GetEnv() : nullptr;
    Environment::LightSet* set = env ? &env->lightSets[lightSet] : nullptr;
    return set && set->defined ? set : nullptr;
}

// the current light's red, green, blue and alpha bytes, or null without a defined set
unsigned char* LightColor() {
    Environment::LightSet* set = CurrentSet();
    if (!set) {
        return nullptr;
    }
    return lightNum == kAmbientLight ? set->lights.ambient : set->lights.color[lightNum];
}

int ItemLightSet(int action, char* text) {
    if (action == MENU_LABEL) {
        const Environment::LightSet* set = CurrentSet();
        if (text) {
            PrintString(text, kMenuLabelSize, "LIGHT SET: %s", set ? set->name : "UNDEFINED");
        }
        return 1;
    }
    Environment* env = gArea ? gArea->GetEnv() : nullptr;
    if (!env || !StepOf(action)) {
        return 1;
    }
    // the next defined slot, stopping when back at the start
    const int start = lightSet;
    do {
        lightSet = Wrap(lightSet, StepOf(action), kEnvLightSets);
    } while (lightSet != start && !env->lightSets[lightSet].defined);
    return 1;
}

int ItemLightNum(int action, char* text) {
    if (action == MENU_LABEL) {
        if (text) {
            const unsigned char* color = LightColor();
            if (lightNum == kAmbientLight) {
                PrintString(text, kMenuLabelSize, "AMBIENT LIGHT");
            } else {
                PrintString(text, kMenuLabelSize, "LIGHT %d: %s", lightNum + 1,
                            color && color[3] ? "ON" : "OFF");
            }
        }
        return 1;
    }
    lightNum = Wrap(lightNum, StepOf(action), 4);
    return 1;
}

template <int Byte>
int ItemLightByte(int action, char* text) {
    static const char* const names[3] = {"RED", "GREEN", "BLUE"};
    unsigned char* color = LightColor();
    if (action == MENU_LABEL) {
        if (text) {
            PrintString(text, kMenuLabelSize, "LIGHT %s: %d", names[Byte], color ? int(color[Byte]) : 0);
        }
        return 1;
    }
    if (color) {
        color[Byte] = static_cast<unsigned char>(color[Byte] + StepOf(action));  // wraps at 255 and 0
    }
    return 1;
}

// The direction's axis of the current light: from the setup file's light sets for the slots they
// have, from the area's own set for the slots past them.
template <int Axis>
int ItemLightAxis(int action, char* text) {
    static const char* const names[3] = {"X", "Y", "Z"};
    if (action != MENU_LABEL || !text) {
        return 1;
    }
    if (lightNum == kAmbientLight) {
        text[0] = '\0';
        return 1;
    }
    const Environment::LightSet* set = CurrentSet();
    float value = 0.0f;
    if (lightSet < kSetupLightSets) {
        value = gLightSets[lightSet].direction[lightNum][Axis];
    } else if (set) {
        value = set->lights.direction[lightNum][Axis];
    }
    PrintString(text, kMenuLabelSize, "LIGHT %s: %.2f", names[Axis], double(value));
    return 1;
}

}  // namespace

int InitLightingMenu() {
    lightSet = 0;
    Environment* env = gArea ? gArea->GetEnv() : nullptr;
    for (int i = 0; env && i < kEnvLightSets; ++i) {
        if (env->lightSets[i].defined) {
            lightSet = i;
            return 1;
        }
    }
    return 0;
}

MenuItem LightingMenu[] = {ItemLightSet,     ItemLightNum,     ItemLightByte<0>,
                           ItemLightByte<1>, ItemLightByte<2>, ItemLightAxis<0>,
                           ItemLightAxis<1>, ItemLightAxis<2>, nullptr};
