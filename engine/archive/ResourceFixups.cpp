// engine/archive/ResourceFixups.cpp: the fix-up dispatch by type and the fix-ups of the archive's own types.
#include "engine/archive/ResourceFixups.h"

#include "engine/formats/DI_archive.h"
#include "engine/formats/DI_level.h"

namespace {

// Makes a loaded resource usable in place: its type number selects a handler, which checks the
// data against its size and sets the pointers inside it. InitializeResourceData is the way in; it
// has FixupOf classify the type, then returns the chosen handler's own result. Accepted types pass
// with their data untouched, and refused ones fail the load. DI_InitializeLevel is the level
// handler.
enum class Fixup {
    Refuse,
    Accept,
    SkeletalAnimation,
    FontInfo,
    Bitmap,
    Palette,
    Model,
    Level,
    Sound,
    Stream,
    ObjectAnimation
};

// A type listed nowhere here ends as Refuse, so a new resource type fails to load until it is
// added.
Fixup FixupOf(int type) {
    switch (type) {
        case 0x07:
            return Fixup::SkeletalAnimation;
        case 0x18:
            return Fixup::FontInfo;
        case 0x26:
        case 0x49:
            return Fixup::Bitmap;
        case 0x27:
        case 0x4A:
            return Fixup::Palette;
        case 0x28:
        case 0x4B:
            return Fixup::Model;
        case 0x2A:
            return Fixup::Level;
        case 0x4C:
            return Fixup::Sound;
        case 0x56:
            return Fixup::ObjectAnimation;
        case 0x29:  // streamed sound
            return Fixup::Stream;
        case 0x00:
        case 0x01:
        case 0x5E:
        case 0x5F:  // environment text
        case 0x64:
        case 0x68:
        case 0x6C:
            return Fixup::Accept;
        default:
            break;
    }
    // Both ends of each range count. The gaps matter: 0x4C and 0x56 have handlers above, while
    // 0x12 lies between two ranges and is refused.
    if ((type >= 0x0C && type <= 0x11) || (type >= 0x2B && type <= 0x2E) || (type >= 0x32 && type <= 0x34) ||
        (type >= 0x3A && type <= 0x48) || (type >= 0x4D && type <= 0x55) || (type >= 0x57 && type <= 0x5A)) {
        return Fixup::Accept;
    }
    return Fixup::Refuse;
}

}  // namespace

int InitializeResourceData(void* data, int type, uint32_t size) {
    if (!data || type < 0 || type > kResourceTypeLast) {
        return 0;
    }
    switch (FixupOf(type)) {
        case Fixup::Accept:
            return 1;
        case Fixup::SkeletalAnimation:
            return InitializeSkeletalAnimation(data, size);
        case Fixup::FontInfo:
            return InitializeFontInfoResource(data, size);
        case Fixup::Bitmap:
            return GC_InitializeBitmap(data, size);
        case Fixup::Palette:
            return GC_InitializePalette(data, size);
        case Fixup::Model:
            return GC_InitializeModel(data, size);
        case Fixup::Level:
            return DI_InitializeLevel(data, size);
        case Fixup::Sound:
            return InitializeSoundResource(data, size);
        case Fixup::Stream:
            return InitializeStreamHeaders(data, size);
        case Fixup::ObjectAnimation:
            return InitializeObjectAnimation(data, size);
        case Fixup::Refuse:
            break;
    }
    return 0;
}

// One pass over the packed layout: header, count pointer slots, then the entries, each followed
// directly by its items. A failure midway leaves earlier slots set, so the data is unusable after
// a 0.
int DI_InitializeLevel(void* level, uint32_t size) {
    if (!level || size < sizeof(DI_level_tag)) {
        return 0;
    }
    uint8_t* base = static_cast<uint8_t*>(level);
    auto* header = static_cast<DI_level_tag*>(level);
    int32_t count = header->count;
    // The sum is made in 64 bits so that a huge count cannot wrap past the size check; a count of
    // -1 becomes 4294967295 here and is rejected below.
    uint64_t at = sizeof(DI_level_tag) + uint64_t(uint32_t(count)) * sizeof(ArenaPtr<DI_levelEntry_tag>);
    if (count < 0 || at > size) {
        return 0;
    }
    auto* index = reinterpret_cast<ArenaPtr<DI_levelEntry_tag>*>(base + sizeof(DI_level_tag));
    for (int32_t i = 0; i < count; ++i) {
        // The entry itself must fit before its item count may be read.
        if (at + sizeof(DI_levelEntry_tag) > size) {
            return 0;
        }
        auto* entry = reinterpret_cast<DI_levelEntry_tag*>(base + at);
        int32_t items = entry->count;
        // The end of this entry's items is also where the next entry starts; with 0 items that is
        // right behind the entry.
        uint64_t next = at + sizeof(DI_levelEntry_tag) + uint64_t(uint32_t(items)) * sizeof(DI_levelItem_tag);
        if (items < 0 || next > size) {
            return 0;
        }
        index[i].Set(entry);
        entry->items.Set(reinterpret_cast<DI_levelItem_tag*>(base + at + sizeof(DI_levelEntry_tag)));
        at = next;
    }
    header->index.Set(index);
    return 1;
}
