// fuzz/SetupFileFuzz.cpp: any text as the setup file (resource 11): the rates it sets must stay above
// 0, the light set names within their slots, and a second read must set the same tables and values.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/formats/DI_archive.h"
#include "fuzz/FuzzDisc.h"
#include "game/SetupFile.h"
#include "tools/rez/ArchiveWriter.h"

namespace {

constexpr int kSetupFileId = 11;

// what a read sets, byte for byte
std::vector<uint8_t> State() {
    std::vector<uint8_t> out;
    auto add = [&out](const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    };
    add(gLightSets, sizeof gLightSets);
    // a name up to its end: the bytes after it are not the text's
    for (const char* name : gLightSetNames) {
        add(name, std::strlen(name) + 1);
    }
    add(gSetupCameras, sizeof gSetupCameras);
    add(gSetupPoints, sizeof gSetupPoints);
    const int ints[] = {versionNumberMajor, versionNumberMinor, PALversionNumberMajor, PALversionNumberMinor,
                        minInstructionTime, maxInstructionTime, SetupActiveMode()};
    const float floats[] = {globalFadeTransitionRate, testmodeCameraSpeed, characterOpacity,
                            characterOpacityRate, pointerIconScale};
    add(ints, sizeof ints);
    add(floats, sizeof floats);
    return out;
}

int Read() {
    ResetSetupFile();
    const int ok = ParseSetupFile();
    if (!(globalFadeTransitionRate > 0.0f) || SetupActiveMode() < -1 || SetupActiveMode() > 1) {
        __builtin_trap();
    }
    for (const char* name : gLightSetNames) {
        if (!std::memchr(name, 0, kSetupLightSetNameSize)) {
            __builtin_trap();
        }
    }
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzdisc::SetUpOnce();
    rez::ArchiveWriter writer(10);
    writer.Add(kSetupFileId, kResourceTypeText, fuzzdisc::TextBytes(data, size));
    if (!fuzzdisc::OpenArchive(writer.Build(), 20) || !fuzzdisc::LoadRange(10, kSetupFileId)) {
        __builtin_trap();
    }
    const int first = Read();
    const std::vector<uint8_t> state = State();
    if (Read() != first || State() != state) {
        __builtin_trap();
    }
    ResetSetupFile();
    fuzzdisc::CloseArchive();
    return 0;
}
