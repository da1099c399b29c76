// tools/convert/SampleFonts.cpp: which face and size each sample font takes.
#include "tools/convert/SampleFonts.h"

#include "tools/convert/FontConvert.h"

namespace convert {

std::vector<SampleResource> SampleFontResources(const std::string& fontFolder) {
    constexpr int16_t kFontInfoType = 0x18;
    constexpr int16_t kBitmapType = 0x26;
    const struct {
        uint32_t id;
        const char* file;
        int size;
    } fonts[] = {
        {42, "DejaVuSans.ttf", 18},       // the default: hover labels, subtitles, HUD text
        {44, "DejaVuSans.ttf", 16},       // goals page, sketch book, names, credits
        {46, "DejaVuSans-Bold.ttf", 20},  // dialogs and button labels
        {48, "DejaVuSans-Bold.ttf", 26},  // splash, captions, the front-desk form
    };
    std::vector<SampleResource> out;
    for (const auto& f : fonts) {
        FontResources r = RenderFont(fontFolder + f.file, f.size, f.id - 1);
        out.push_back({f.id - 1, kFontInfoType, std::move(r.info)});
        out.push_back({f.id, kBitmapType, std::move(r.picture)});
    }
    return out;
}

}  // namespace convert
