// tools/convert/ConvertCommand.cpp: the convert command.
#include "tools/convert/ConvertCommand.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tools/convert/BitmapConvert.h"
#include "tools/convert/SampleFonts.h"

namespace convert {

namespace {

// Runs the convert command, which turns one PNG into a bitmap resource or writes the sample fonts
// into a folder, one file per resource. The helpers report trouble by throwing, and RunConvert
// catches it, prints one line and returns 1. Arguments that fit neither form fall through to the
// usage text, also with 1. One table of formats serves both the lookup and the list shown in
// messages.
struct FormatName {
    const char* name;
    GXTexFmt format;
};
constexpr FormatName kFormats[] = {
    {"I4", GX_TF_I4},         {"I8", GX_TF_I8},         {"IA4", GX_TF_IA4},     {"IA8", GX_TF_IA8},
    {"RGB565", GX_TF_RGB565}, {"RGB5A3", GX_TF_RGB5A3}, {"RGBA8", GX_TF_RGBA8}, {"C4", GX_TF_CI4},
    {"C8", GX_TF_CI8},        {"C14X2", GX_TF_CI14},    {"CMPR", GX_TF_CMPR},
};

std::string FormatList() {
    std::string list;
    for (const FormatName& f : kFormats) {
        list += list.empty() ? "" : " ";
        list += f.name;
    }
    return list + ", or its number";
}

// A whole word of decimal digits, or 0x and hex digits, up to max.
bool ParseCount(const std::string& word, long max, long* out) {
    // A bare 0x is too short to count as hex and is then refused at its x.
    const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    const std::string digits = hex ? word.substr(2) : word;
    // Leading zeros count towards the eight digits, so 000000010 is refused. A sign is refused as
    // well, since it is not a digit.
    if (digits.empty() || digits.size() > 8) {
        return false;
    }
    for (char c : digits) {
        if (!(hex ? std::isxdigit(static_cast<unsigned char>(c))
                  : std::isdigit(static_cast<unsigned char>(c)))) {
            return false;
        }
    }
    const long v = std::stol(digits, nullptr, hex ? 16 : 10);
    if (v > max) {
        return false;
    }
    *out = v;
    return true;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // One test after the write is enough: a stream that failed to open stays failed, and the write
    // then does nothing.
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace

// The word is raised to upper case before comparing, so rgba8 is found and names in the table must
// be upper case. A number counts only if it equals a format in the table. When nothing matches,
// *format is left alone.
bool ParseTextureFormat(const std::string& word, GXTexFmt* format) {
    std::string upper;
    for (char c : word) {
        upper += char(std::toupper(static_cast<unsigned char>(c)));
    }
    long number = -1;
    const bool isNumber = ParseCount(word, 0xFF, &number);
    for (const FormatName& f : kFormats) {
        if (upper == f.name || (isNumber && number == f.format)) {
            *format = f.format;
            return true;
        }
    }
    return false;
}

int RunConvert(const std::vector<std::string>& args, std::ostream& err) {
    try {
        if (args.size() >= 3 && args.size() <= 5 && args[0] == "picture") {
            BitmapOptions options;
            // The level count is read by position, so giving one means giving a format first.
            if (args.size() > 3 && !ParseTextureFormat(args[3], &options.format)) {
                throw std::runtime_error("unknown texture format '" + args[3] + "' (" + FormatList() + ")");
            }
            long levels = 0;
            if (args.size() > 4) {
                if (!ParseCount(args[4], 10, &levels)) {
                    throw std::runtime_error("bad mipmap level count '" + args[4] + "' (0 to 10)");
                }
                options.mipLevels = int(levels);
            }
            // No palette pointer is needed, because inlinePalette keeps its default of true and a
            // palette format stores its entries in the same file.
            WriteFile(args[2], BitmapResource(LoadPicture(args[1]), options));
            return 0;
        }
        if (args.size() == 2 && args[0] == "fonts") {
            const std::vector<SampleResource> fonts = SampleFontResources();
            std::error_code failed;
            // With the error code the call does not throw, and a folder that already exists is not
            // an error.
            std::filesystem::create_directories(args[1], failed);
            if (failed) {
                throw std::runtime_error("cannot make the folder " + args[1] + ": " + failed.message());
            }
            for (const SampleResource& r : fonts) {
                WriteFile(args[1] + "/" + std::to_string(r.id) + ".bin", r.bytes);
            }
            return 0;
        }
    } catch (const std::exception& e) {
        err << "convert: " << e.what() << '\n';
        return 1;
    }
    err << "usage: convert picture IN.png OUT.bin [FORMAT [MIPLEVELS]] | convert fonts DIR; FORMAT: "
        << FormatList() << " (default RGBA8)\n";
    return 1;
}

}  // namespace convert
