// tools/sampledisc/SampleDisc.cpp: builds the sample disc from data/sample: the resource archive
// ResrcPAL.rez from the manifest, and the HOME menu's files.
//   sampledisc SOURCE_DIR OUT_DIR FONT.ttf
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/formats/DI_archive.h"
#include "engine/formats/GC_movie.h"
#include "tools/audio/SampleSounds.h"
#include "tools/convert/SampleFonts.h"
#include "tools/model/SampleCharacters.h"
#include "tools/model/SampleModels.h"
#include "tools/movie/MovieWriter.h"
#include "tools/rez/ArchiveWriter.h"
#include "tools/sampledisc/Hotel.h"
#include "tools/sampledisc/Particles.h"
#include "tools/sampledisc/Pictures.h"

namespace sampledisc {
namespace {

// Turns a plain-text manifest into one resource archive, drawing pictures, converting texts and
// fetching synthesised sounds, fonts and models as it goes. main sets the picture font first,
// because ReadManifest draws text while it parses. ReadManifest walks the manifest line by line,
// expands the id range and passes each id to the helper for its kind; the helpers return
// ResourceData values that collect in one ArchiveWriter. main then builds the archive, writes it
// under a temporary name, renames it and adds the HOME menu's files. Failures travel as
// exceptions: ReadManifest prefixes them with the manifest's line, and main prints them.
constexpr int16_t kTypeSubtitles = 0x0C;
constexpr int16_t kTypeDialogue = 0x0D;
constexpr int16_t kTypeParticleDefinition = 0x0E;
constexpr int16_t kTypeFX2Definition = 0x0F;
constexpr int16_t kTypeMovie = 0x11;
constexpr int16_t kTypeCollisionModel = 0x10;
constexpr int16_t kTypeEnvironment = 0x5F;
constexpr int kPictureFormat = 6;  // RGBA8
constexpr int kBannerFormat = 5;   // RGB5A3: the save banner needs 2 bytes a pixel

// Binary mode keeps the bytes as they are on disk, without line-end translation. An empty file
// gives an empty vector, not an error; only a file that can't be opened throws.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open " + path);
    }
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An existing file is replaced, not appended to. The stream closes when the function returns, so
// main can rename the archive straight after the call.
void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// Overwrites four bytes in place, most significant first whatever the host's byte order:
// 0x0020AF30 becomes 00 20 AF 30. The vector does not grow, so at + 4 must lie within its size.
void PutBE32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out[at + i] = uint8_t(v >> (24 - 8 * i));
    }
}

// UTF-8 source text to the fonts' 8-bit code page (Latin-1 for the letters the texts use)
std::vector<uint8_t> Latin1(const std::vector<uint8_t>& utf8) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        uint8_t c = utf8[i];
        // Lead bytes C2 and C3 cover U+0080 to U+00FF, the upper half of Latin-1. The lead's low
        // two bits become the top of the result and the next byte gives the low six: C3 A9 becomes
        // 0xC0 | 0x29 = 0xE9. The ++i consumes that second byte. A lead byte at the very end of
        // the text fails the size test and ends in the throw below.
        if (c >= 0xC2 && c <= 0xC3 && i + 1 < utf8.size()) {
            out.push_back(uint8_t((c & 0x03) << 6 | (utf8[++i] & 0x3F)));
        } else if (c < 0x80) {
            out.push_back(c);
        } else {
            throw std::runtime_error("a text uses a letter outside the fonts' code page");
        }
    }
    return out;
}

// Converts before terminating, so a letter outside the code page stops the build here. The layer
// kinds in ReadManifest also use this result and change just its type.
rez::ResourceData Text(const std::string& path) {
    std::vector<uint8_t> bytes = Latin1(ReadFile(path));
    bytes.push_back(0);  // the readers expect a terminated text
    return {kResourceTypeText, bytes, true};
}

// a group of texts, one member per file that the list names (one a line, relative to the list's folder)
std::vector<rez::ResourceData> TextGroup(const std::string& listPath) {
    std::ifstream in(listPath);
    if (!in) {
        throw std::runtime_error("cannot open " + listPath);
    }
    const std::filesystem::path folder = std::filesystem::path(listPath).parent_path();
    std::vector<rez::ResourceData> members;
    // Cutting at '#' allows comments after a name; without a '#', find gives npos and substr keeps
    // the whole line. Just the first word counts, so a name can't contain spaces. Blank and
    // comment lines add no member and use up no number.
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string file;
        if (words >> file) {
            members.push_back(Text((folder / file).string()));
        }
    }
    return members;
}

// the dialogue table: an 8-byte header, six blocks of 2,000 offsets, then the texts from byte 48,008,
// the first one empty; every line without a text points at it
rez::ResourceData EmptyDialogue() {
    // The size is 8 + 6 * 2000 * 4 = 48,008 bytes of header and offsets, plus one byte. That zero
    // byte is the terminator of the empty first text, and the zeroed offsets all lead to it, so no
    // entry needs to be written.
    return {kTypeDialogue, std::vector<uint8_t>(48008 + 1, 0), true};
}

// the table with the lines of a text file, each "n text" (n 0-1999), in the five languages' blocks
rez::ResourceData Dialogue(const std::string& path) {
    rez::ResourceData table = EmptyDialogue();
    // A reference, so the edits below land in the table that is returned.
    std::vector<uint8_t>& bytes = table.bytes;
    // The whole file is converted before it is split. Lengths and offsets below therefore count
    // code-page bytes, not UTF-8 bytes.
    const std::vector<uint8_t> source = Latin1(ReadFile(path));
    std::istringstream lines(std::string(source.begin(), source.end()));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        size_t end = 0;
        // end receives the position just after the number, where the search for the text starts. A
        // line that doesn't begin with a number makes stoi throw.
        const int n = std::stoi(line, &end);
        if (n < 0 || n >= 2000) {
            throw std::runtime_error("dialogue line " + std::to_string(n) + " outside 0-1999");
        }
        // Spaces between the number and the text are dropped. A line with a number and nothing
        // behind it makes find_first_not_of return npos, on which substr throws; a line without a
        // text is simply left out of the file.
        const std::string text = line.substr(line.find_first_not_of(' ', end));
        // Offsets count from the start of the texts, not of the resource, and must be taken before
        // the text is appended. The empty text fills offset 0, so the first real one gets 48,009 -
        // 48,008 = 1.
        const uint32_t offset = uint32_t(bytes.size() - 48008);
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
        for (int language = 0; language < 5; ++language) {
            PutBE32(bytes, 8 + 8000 * size_t(language) + 4 * size_t(n), offset);
        }
    }
    return table;
}

// a subtitle table for the five languages without rows
rez::ResourceData EmptySubtitles() {
    GC_subtitleTable table{};
    table.languageCount = 5;
    for (u32 l = 0; l < 5; ++l) {
        // The language numbers are the identity, 0 to 4 in order.
        table.languages[l] = l;
    }
    table.rowCount = 0;
    // The resource is the bare table structure as it lies in memory, with no row data behind it.
    std::vector<uint8_t> bytes(sizeof table);
    std::memcpy(bytes.data(), &table, sizeof table);
    return {kTypeSubtitles, bytes, false};
}

// Wraps a canvas as a bitmap resource. The banner and its icons pass the smaller format; the other
// callers rely on the default.
rez::ResourceData Picture(const Canvas& canvas, int format = kPictureFormat) {
    return {kResourceTypeBitmap, BitmapResource(canvas, format), true};
}

// A negative index leaves out the number. ReadManifest passes the resource id for a single picture
// and the member number for a picture in a group.
rez::ResourceData Placeholder(int w, int h, Color c, int index) {
    Canvas canvas(w, h, c);
    // a darker frame and a mark per member, so that placeholders can be told apart on screen
    Color edge{uint8_t(c.r / 2), uint8_t(c.g / 2), uint8_t(c.b / 2), 255};
    // A three-pixel frame would cover most of a very small picture, so below 16 pixels in either
    // direction it is one pixel wide.
    int t = w < 16 || h < 16 ? 1 : 3;
    canvas.FillRect(0, 0, w, t, edge);
    canvas.FillRect(0, h - t, w, t, edge);
    canvas.FillRect(0, 0, t, h, edge);
    canvas.FillRect(w - t, 0, t, h, edge);
    // The digits are a third of the height and start a third of the way down, so they sit in the
    // middle band: at 96 pixels high, size 32 from y 32. Under 24 pixels in either direction the
    // number is left out.
    if (index >= 0 && w >= 24 && h >= 24) {
        canvas.Text(std::to_string(index), h / 3, w / 2, h / 3, w, edge);
    }
    return Picture(canvas);
}

// the health-and-safety pictures: 640 x 528, one per console language; member 5 stays empty
std::vector<rez::ResourceData> HealthAndSafety(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("cannot open " + path);
    }
    std::map<int, std::vector<std::string>> blocks;
    int current = -1;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (line[0] == '[') {
            // stoi stops at the closing bracket, so "[3]" gives 3. A second heading with the same
            // number continues the earlier block rather than replacing it, which the test for
            // three lines will usually reject.
            current = std::stoi(line.substr(1));
            continue;
        }
        if (current < 0) {
            throw std::runtime_error(path + ": text before the first [member]");
        }
        blocks[current].push_back(line);
    }
    // All seven members begin as empty text resources. Member 5 keeps that state, which holds
    // member 6 at its place in the group.
    std::vector<rez::ResourceData> members(7, {kResourceTypeText, {}, false});
    for (const auto& [member, lines] : blocks) {
        if (member < 0 || member > 6 || member == 5 || lines.size() != 3) {
            throw std::runtime_error(path + ": member " + std::to_string(member) +
                                     " must be 0-4 or 6 with a heading, a body and a prompt");
        }
        Canvas c(640, 528, {16, 20, 48, 255});
        c.FillRect(40, 60, 560, 4, {250, 200, 60, 255});
        // The disc with a bar and a dot in the background colour reads as an exclamation mark: the
        // bar spans y 96 to 128, the dot y 134 to 142. The disc has to be drawn before them.
        c.FillCircle(320, 120, 34, {250, 200, 60, 255});
        c.FillRect(316, 96, 8, 32, {16, 20, 48, 255});
        c.FillRect(316, 134, 8, 8, {16, 20, 48, 255});
        int y = c.Text(lines[0], 30, 320, 176, 560, {250, 200, 60, 255});
        // The body starts 24 pixels below wherever the heading ended, so a heading that wraps
        // pushes it down. The lower rule at y 440 and the prompt at y 456 are fixed; a long body
        // has to end above them.
        y = c.Text(lines[1], 22, 320, y + 24, 540, {240, 240, 240, 255});
        c.FillRect(40, 440, 560, 4, {250, 200, 60, 255});
        c.Text(lines[2], 22, 320, 456, 560, {200, 210, 240, 255});
        members[size_t(member)] = Picture(c);
    }
    for (int m : {0, 1, 2, 3, 4, 6}) {
        // A heading without lines never creates a block, so this check is what catches it, along
        // with a member that is absent from the file altogether.
        if (members[size_t(m)].bytes.empty()) {
            throw std::runtime_error(path + ": no text for member " + std::to_string(m));
        }
    }
    return members;
}

// the HOME-unavailable sign: the HOME button's house with a bar across
rez::ResourceData HomeSign() {
    // The ground has alpha 0, so just the round sign shows over the screen.
    Canvas c(64, 64, {0, 0, 0, 0});
    c.FillCircle(32, 32, 30, {240, 240, 240, 230});
    c.FillCircle(32, 32, 26, {60, 120, 220, 255});
    c.Line(18, 34, 32, 20, 4, {255, 255, 255, 255});
    c.Line(32, 20, 46, 34, 4, {255, 255, 255, 255});
    c.FillRect(22, 33, 20, 14, {255, 255, 255, 255});
    // Drawn last so that the bar lies over the house.
    c.Line(12, 52, 52, 12, 6, {220, 30, 30, 255});
    return Picture(c);
}

// a rectangle with corners rounded by radius, filled with c
void RoundedRect(Canvas& c, int x, int y, int w, int h, int radius, Color color) {
    // Two crossed rectangles cover everything but four corner squares, which the circles then
    // fill. Twice the radius must not exceed the width or the height, or the rectangles get
    // negative sizes.
    c.FillRect(x + radius, y, w - 2 * radius, h, color);
    c.FillRect(x, y + radius, w, h - 2 * radius, color);
    // The - 1 keeps the right and bottom circles inside the last pixel column and row. For x 40, w
    // 432 and radius 36 the right centres are at 40 + 432 - 1 - 36 = 435, and 435 + 36 = 471 is
    // the last column.
    for (const auto& [cx, cy] : {std::pair{x + radius, y + radius},
                                 {x + w - 1 - radius, y + radius},
                                 {x + radius, y + h - 1 - radius},
                                 {x + w - 1 - radius, y + h - 1 - radius}}) {
        c.FillCircle(cx, cy, radius, color);
    }
}

// a bone lying across the 125 x 115 region the bone buttons draw (their hit rows are 23 to 92)
void Bone(Canvas& c, int grow, Color color) {
    // grow thickens the shaft and the four knobs but leaves the shaft's length alone, since its
    // ends lie under the knobs. With grow 0 the knobs reach from x 4 to 121 and from y 26 to 90.
    c.FillRect(22, 44 - grow, 82, 28 + 2 * grow, color);
    for (const auto& [x, y] : {std::pair{20, 42}, {20, 74}, {105, 42}, {105, 74}}) {
        c.FillCircle(x, y, 16 + grow, color);
    }
}

// The bone buttons: 895/896 the right one, 897/898 the left, normal then highlighted; 128 x 128 with
// the bone in the top-left 125 x 115. The labels are drawn over them in white, so the bones are a warm
// brown (the left one greyer, so the two can be told apart), lighter with a golden edge when lit.
rez::ResourceData BoneButton(bool left, bool highlighted) {
    Canvas c(128, 128, {0, 0, 0, 0});
    const Color outline = highlighted ? Color{255, 214, 90, 255} : Color{70, 44, 24, 255};
    Color bone = left ? Color{150, 118, 96, 255} : Color{176, 122, 70, 255};
    if (highlighted) {
        bone = left ? Color{178, 146, 122, 255} : Color{204, 146, 84, 255};
    }
    // The outline is the same bone drawn larger, and the plain bone then covers all but its rim.
    // The order matters: reversed, the outline would hide the bone.
    Bone(c, highlighted ? 4 : 3, outline);
    Bone(c, 0, bone);
    return Picture(c);
}

// The panel of the dialogs (916): a dark card with a golden edge on a clear ground, 512 x 512; the
// dialogs draw their text from 100 pixels above its centre and their buttons over its lower edge.
rez::ResourceData DialogPanel() {
    Canvas c(512, 512, {0, 0, 0, 0});
    RoundedRect(c, 40, 60, 432, 392, 36, {220, 170, 60, 255});
    // Insetting by 8 on each side (432 - 16 = 416, 392 - 16 = 376) leaves an eight-pixel golden
    // edge around the dark card.
    RoundedRect(c, 48, 68, 416, 376, 30, {40, 52, 86, 255});
    const Color paw{70, 84, 124, 255};
    c.FillCircle(256, 112, 12, paw);
    for (int toe = -1; toe <= 1; ++toe) {
        // The middle toe sits four pixels higher than its neighbours, at y 90 against 94, which
        // gives the paw its arch.
        c.FillCircle(256 + 14 * toe, 94 + (toe == 0 ? -4 : 0), 5, paw);
    }
    return Picture(c);
}

// The full-screen backdrop (221), 640 x 480: evening bands of colour with paw prints, so that its
// top-left 256 x 192 also reads when stretched over the screen.
rez::ResourceData Backdrop() {
    Canvas c(640, 480, {0, 0, 0, 255});
    for (int y = 0; y < 480; ++y) {
        // Maps rows 0 to 479 onto 0 to 255. The colour runs from (40, 60, 120) at the top to (125,
        // 111, 57) at the bottom, so no channel leaves the range of a byte.
        const int t = y * 255 / 479;
        c.FillRect(0, y, 640, 1, {uint8_t(40 + t / 3), uint8_t(60 + t / 5), uint8_t(120 - t / 4), 255});
    }
    for (int step = 0; step < 10; ++step) {
        // The trail climbs from (40, 412) at the lower left to (616, 118) at the upper right. Even
        // and odd steps lie 12 pixels to either side of the line, like left and right feet.
        const int x = 40 + 64 * step, y = 400 - 30 * step + (step % 2 ? -12 : 12);
        const Color paw{uint8_t(110 + 8 * step), 100, 140, 255};
        c.FillCircle(x, y, 11, paw);
        for (int toe = -1; toe <= 1; ++toe) {
            c.FillCircle(x + 12 * toe, y - 15 + (toe == 0 ? -4 : 0), 5, paw);
        }
    }
    return Picture(c);
}

rez::ResourceData Banner() {
    Canvas c(192, 64, {40, 70, 120, 255});
    c.Text("Brindlemoor", 26, 96, 14, 190, {255, 240, 200, 255});
    return Picture(c, kBannerFormat);
}

std::vector<rez::ResourceData> BannerIcons() {
    std::vector<rez::ResourceData> icons;
    for (int i = 0; i < 3; ++i) {
        Canvas c(48, 48, {40, 70, 120, 255});
        // The radius grows 14, 16, 18 over the three icons, so showing them in turn makes the disc
        // swell.
        c.FillCircle(24, 26, 14 + 2 * i, {200, 150, 90, 255});
        icons.push_back(Picture(c, kBannerFormat));
    }
    return icons;
}

// a picture of the canvas as the movie's planes: Y at full size, U and V of each 2 x 2 block
movie::Picture MoviePicture(const Canvas& c) {
    movie::Picture p;
    p.width = uint32_t(c.Width());
    p.height = uint32_t(c.Height());
    p.y.resize(size_t(p.width) * p.height);
    p.u.resize(p.y.size() / 4);
    p.v.resize(p.y.size() / 4);
    const std::vector<uint8_t>& rgba = c.Rgba();
    auto at = [&](uint32_t x, uint32_t y, int k) { return float(rgba[(size_t(y) * p.width + x) * 4 + k]); };
    for (uint32_t y = 0; y < p.height; ++y) {
        for (uint32_t x = 0; x < p.width; ++x) {
            const float r = at(x, y, 0), g = at(x, y, 1), b = at(x, y, 2);
            // The three weights add up to 1 and 0.5 rounds to nearest. White gives 255.5, which
            // truncates to 255, so brightness needs no clamp.
            p.y[size_t(y) * p.width + x] = uint8_t(0.299f * r + 0.587f * g + 0.114f * b + 0.5f);
        }
    }
    for (uint32_t y = 0; y < p.height / 2; ++y) {
        for (uint32_t x = 0; x < p.width / 2; ++x) {
            float r = 0, g = 0, b = 0;
            // k runs over the four pixels of the block: k % 2 is the column and k / 2 the row.
            for (int k = 0; k < 4; ++k) {
                r += at(2 * x + k % 2, 2 * y + k / 2, 0) / 4;
                g += at(2 * x + k % 2, 2 * y + k / 2, 1) / 4;
                b += at(2 * x + k % 2, 2 * y + k / 2, 2) / 4;
            }
            const size_t i = size_t(y) * (p.width / 2) + x;
            // The weights of U and V each add up to zero, so a grey gives 128.5 and is stored as
            // the neutral 128. The clamp is needed at the extremes: pure blue gives 127.5 + 128.5
            // = 256, which would wrap to 0 in a byte.
            p.u[i] = uint8_t(std::clamp(-0.169f * r - 0.331f * g + 0.5f * b + 128.5f, 0.0f, 255.0f));
            p.v[i] = uint8_t(std::clamp(0.5f * r - 0.419f * g - 0.081f * b + 128.5f, 0.0f, 255.0f));
        }
    }
    return p;
}

// The intro movie: the title, and a dog's paw prints crossing under it to two notes of a chime.
rez::ResourceData IntroMovie(int width, int height, int frameCount) {
    movie::MovieLayout layout;
    layout.width = uint32_t(width);
    layout.height = uint32_t(height);
    layout.channels = 2;
    const uint32_t samplesPerFrame = uint32_t(layout.sampleRate / layout.frameRate);
    std::vector<movie::MovieFrame> frames;
    for (int f = 0; f < frameCount; ++f) {
        Canvas c(width, height, {20, 30, 60, 255});
        // The title fades in from black over the first twelve frames, in steps of 20 up to 220,
        // and then holds at 240.
        const int fade = f < 12 ? f * 20 : 240;
        const uint8_t ink = uint8_t(fade > 255 ? 255 : fade);
        c.Text("Brindlemoor", height / 7, width / 2, height / 4, width - 40,
               {ink, uint8_t(ink * 0.85f), uint8_t(ink * 0.6f), 255});
        c.Text("a hotel for stray dogs", height / 18, width / 2, height / 4 + height / 6, width - 40,
               {ink, ink, ink, 255});
        // A new print appears every fourth frame and the earlier ones are redrawn with it. The
        // twelfth and last comes at frame 44.
        for (int step = 0; step <= f / 4 && step < 12; ++step) {
            const int x = 30 + step * (width - 60) / 12;
            const int y = height * 3 / 4 + (step % 2 ? -14 : 14);
            c.FillCircle(x, y, 9, {200, 160, 110, 255});
            for (int toe = -1; toe <= 1; ++toe) {
                c.FillCircle(x + 10 * toe, y - 13 + (toe == 0 ? -3 : 0), 4, {200, 160, 110, 255});
            }
        }
        movie::MovieFrame frame;
        frame.picture = MoviePicture(c);
        std::vector<int16_t> pcm(samplesPerFrame * 2);
        for (uint32_t i = 0; i < samplesPerFrame; ++i) {
            // Time is counted from the start of the movie, not of the frame. The wave therefore
            // runs on across frame borders; restarting it per frame would click.
            const double t = double(f * samplesPerFrame + i) / layout.sampleRate;
            const double note = t < 0.6 ? 659.25 : 523.25;  // E then C
            const double start = t < 0.6 ? 0.0 : 0.6;
            // The decay restarts with the second note at 0.6 seconds. The factor 0.25 keeps the
            // peak near 8,191, a quarter of the 16-bit range.
            const double envelope = std::exp(-3.0 * (t - start)) * 0.25;
            const int16_t v = int16_t(32767.0 * envelope * std::sin(2.0 * 3.14159265358979 * note * t));
            // Samples are interleaved, left then right, and both channels carry the same value.
            pcm[2 * i] = pcm[2 * i + 1] = v;
        }
        frame.tracks.push_back(std::move(pcm));
        frames.push_back(std::move(frame));
    }
    std::string error;
    std::vector<uint8_t> bytes = movie::WriteMovie(layout, frames, &error);
    // An empty result is how WriteMovie's failure is recognised here; error holds the reason.
    if (bytes.empty()) {
        throw std::runtime_error("the intro movie: " + error);
    }
    return {kTypeMovie, bytes, false};
}

// The synthesised sound group at id (508-510: a bark, triple bark or howl per body type), with members
// for the people's body 1107 and the dogs' 1108.
// The synthesised sound at id (tools/audio), or null when the sound map leaves it free.
const audiotools::SampleResource* SynthesisedSound(int id) {
    // The sounds are built on the first call and kept for the rest of the run, so a manifest with
    // many sound ids pays for the synthesis once. The vector is constant and static, which keeps
    // the returned pointers valid.
    static const std::vector<audiotools::SampleResource> sounds = audiotools::BuildSampleSounds(2);
    for (const audiotools::SampleResource& r : sounds) {
        if (int(r.id) == id) {
            return &r;
        }
    }
    return nullptr;
}

// Carries over the flags and stream headers as well as the bytes. Members are not included: a
// group has to go through SoundMembers and AddGroup instead.
rez::ResourceData SoundData(const audiotools::SampleResource& r) {
    return {r.type, r.bytes, r.pack, r.flags, r.streamHeaders};
}

// Goes one level deep; the members of a member are not followed.
std::vector<rez::ResourceData> SoundMembers(const audiotools::SampleResource& r) {
    std::vector<rez::ResourceData> members;
    for (const audiotools::SampleResource& m : r.members) {
        members.push_back(SoundData(m));
    }
    return members;
}

std::vector<rez::ResourceData> DogSoundGroup(int id) {
    const audiotools::SampleResource* r = SynthesisedSound(id);
    // An id that holds a single sound is refused too, since it has no members to fill the group
    // with.
    if (!r || r->type != audiotools::kSampleTypeGroup) {
        throw std::runtime_error("no dog sound group at " + std::to_string(id));
    }
    return SoundMembers(*r);
}

// The synthesised streamed music at id (515, 516: the hotel's tunes), stereo, with the header bytes
// a load keeps.
rez::ResourceData MusicStream(int id) {
    const audiotools::SampleResource* r = SynthesisedSound(id);
    // Any other type at this id is refused, so a wrong id in the manifest fails the build instead
    // of storing a sound where music belongs.
    if (!r || r->type != audiotools::kSampleTypeStream) {
        throw std::runtime_error("no music stream at " + std::to_string(id));
    }
    return SoundData(*r);
}

// "508-510" gives 508 and 510; "221" gives 221 for both ends. A reversed range, or an id above
// 0xFFFF, is an error. A leading minus is taken as the dash and leaves an empty number before it,
// on which stoi throws.
void Range(const std::string& word, int* first, int* last) {
    size_t dash = word.find('-');
    *first = std::stoi(word.substr(0, dash));
    *last = dash == std::string::npos ? *first : std::stoi(word.substr(dash + 1));
    if (*first < 0 || *last < *first || *last > 0xFFFF) {
        throw std::runtime_error("bad id range '" + word + "'");
    }
}

// A line reads "ids kind arguments", with '#' starting a comment. The first error ends the whole
// run, so a writer is returned just when every line succeeded.
rez::ArchiveWriter ReadManifest(const std::string& folder) {
    const std::string path = folder + "/manifest.txt";
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("cannot open " + path);
    }
    rez::ArchiveWriter writer(0);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank and comment lines are counted as well, so the number in an error message matches
        // the one an editor shows.
        ++number;
        std::istringstream words(line.substr(0, line.find('#')));
        std::string ids, kind;
        if (!(words >> ids)) {
            continue;
        }
        // A line with ids but no kind leaves kind empty and ends in the unknown-kind error below.
        words >> kind;
        std::vector<std::string> args{std::istream_iterator<std::string>(words), {}};
        try {
            // Arguments are checked when a kind asks for them, so the kinds can take different
            // numbers of them without a table of counts.
            auto arg = [&](size_t i) {
                if (i >= args.size()) {
                    throw std::runtime_error("'" + kind + "' needs more arguments");
                }
                return args[i];
            };
            auto integer = [&](size_t i) { return std::stoi(arg(i)); };
            auto color = [&](size_t i) {
                return Color{uint8_t(integer(i)), uint8_t(integer(i + 1)), uint8_t(integer(i + 2)), 255};
            };
            int first, last;
            Range(ids, &first, &last);
            // The branches run once per id, so a range repeats the same content under each of its
            // ids unless the branch looks at id or first.
            for (int id = first; id <= last; ++id) {
                const uint32_t at = uint32_t(id);
                if (kind == "text") {
                    writer.Add(at, Text(folder + "/" + arg(0)));
                } else if (kind == "texts") {
                    writer.AddGroup(at, TextGroup(folder + "/" + arg(0)));
                } else if (kind == "group") {
                    // Adds a group without members, which reserves the id.
                    writer.AddGroup(at, {});
                } else if (kind == "dialogue") {
                    writer.Add(at, args.empty() ? EmptyDialogue() : Dialogue(folder + "/" + arg(0)));
                } else if (kind == "dialogue-voice") {
                    // The voices count from id 570: id 572 asks for voice 2.
                    const audiotools::SampleResource r = audiotools::DialogueVoice(id - 570);
                    writer.Add(at, {r.type, r.bytes, r.pack, r.flags, r.streamHeaders});
                } else if (kind == "subtitles") {
                    writer.Add(at, EmptySubtitles());
                } else if (kind == "picture") {
                    writer.Add(at, Placeholder(integer(0), integer(1), color(2), id));
                } else if (kind == "pictures") {
                    std::vector<rez::ResourceData> members;
                    for (int m = 0; m < integer(0); ++m) {
                        members.push_back(Placeholder(integer(1), integer(2), color(3), m));
                    }
                    writer.AddGroup(at, std::move(members));
                } else if (kind == "health-safety") {
                    writer.AddGroup(at, HealthAndSafety(folder + "/" + arg(0)));
                } else if (kind == "home-sign") {
                    writer.Add(at, HomeSign());
                } else if (kind == "banner") {
                    writer.Add(at, Banner());
                } else if (kind == "fonts") {
                    // the four fonts with their information below them, from the machine's DejaVu
                    if (id == first) {
                        for (const convert::SampleResource& r : convert::SampleFontResources()) {
                            if (int(r.id) < first || int(r.id) > last) {
                                throw std::runtime_error("the fonts need the ids 41-48");
                            }
                            writer.Add(r.id, {r.type, r.bytes, true});
                        }
                    }
                } else if (kind == "characters") {
                    // the bodies and animations of the people and the dogs, each group inside the range
                    if (id == first) {
                        for (const modelwriter::SampleGroup& g :
                             modelwriter::SampleCharacterGroupsWithEveryAnimation()) {
                            if (int(g.id) < first || int(g.id) > last) {
                                throw std::runtime_error("the characters need the ids 1103-1108");
                            }
                            std::vector<rez::ResourceData> members;
                            for (const modelwriter::SampleMember& m : g.members) {
                                // An empty member keeps its place in the group but is not marked
                                // for packing.
                                members.push_back({m.type, m.bytes, !m.bytes.empty()});
                            }
                            writer.AddGroup(g.id, std::move(members));
                        }
                    }
                } else if (kind == "movie") {
                    writer.Add(at, IntroMovie(integer(0), integer(1), integer(2)));
                } else if (kind == "click") {
                    writer.Add(at, {audiotools::kSampleTypeSound, audiotools::ClickSound(), false});
                } else if (kind == "dog-sounds") {
                    writer.AddGroup(at, DogSoundGroup(id));
                } else if (kind == "music") {
                    writer.Add(at, MusicStream(id));
                } else if (kind == "sounds") {
                    // The sound's own type decides between a group and a single resource, so one
                    // range can mix both. Every id in the range must have a sound.
                    const audiotools::SampleResource* r = SynthesisedSound(id);
                    if (!r) {
                        throw std::runtime_error("no synthesised sound at " + std::to_string(id));
                    }
                    if (r->type == audiotools::kSampleTypeGroup) {
                        writer.AddGroup(at, SoundMembers(*r));
                    } else {
                        writer.Add(at, SoundData(*r));
                    }
                } else if (kind == "bone-button") {
                    if (arg(0) != "left" && arg(0) != "right") {
                        throw std::runtime_error("a bone button is 'left' or 'right'");
                    }
                    // The first id gets the normal look and later ones the highlighted look, so
                    // each side needs its own line with two ids, such as 895-896 for the right
                    // button.
                    writer.Add(at, BoneButton(arg(0) == "left", id != first));
                } else if (kind == "dialog-panel") {
                    writer.Add(at, DialogPanel());
                } else if (kind == "backdrop") {
                    writer.Add(at, Backdrop());
                } else if (kind == "banner-icons") {
                    writer.AddGroup(at, BannerIcons());
                } else if (kind == "particle-definitions" || kind == "fx2-definitions") {
                    const bool fx2 = kind == "fx2-definitions";
                    std::vector<rez::ResourceData> members;
                    for (std::vector<uint8_t>& record :
                         fx2 ? FX2DefinitionRecords(folder + "/" + arg(0))
                             : ParticleDefinitionRecords(folder + "/" + arg(0))) {
                        members.push_back({fx2 ? kTypeFX2Definition : kTypeParticleDefinition, record, true});
                    }
                    writer.AddGroup(at, std::move(members));
                } else if (kind == "object-models") {
                    // the object models at the first id, their collision models at the next
                    if (last != first + 1) {
                        throw std::runtime_error("the object models take two ids");
                    }
                    std::vector<rez::ResourceData> members;
                    for (std::vector<uint8_t>& bytes :
                         id == first ? ObjectModels() : ObjectCollisionModels()) {
                        members.push_back(
                            {id == first ? kResourceTypeModel : kTypeCollisionModel, bytes, true});
                    }
                    writer.AddGroup(at, std::move(members));
                } else if (kind == "tool-models") {
                    // the developer tools' models: the pathfinding editor's or the world axis
                    if (arg(0) != "navigation" && arg(0) != "axis") {
                        throw std::runtime_error("tool models are 'navigation' or 'axis'");
                    }
                    std::vector<rez::ResourceData> members;
                    for (const modelwriter::SubModel& m : arg(0) == "axis"
                                                              ? modelwriter::SampleAxisModels()
                                                              : modelwriter::SampleNavigationModels()) {
                        members.push_back({kResourceTypeModel, modelwriter::WriteModel(m), true});
                    }
                    writer.AddGroup(at, std::move(members));
                } else if (kind == "prop-models") {
                    std::vector<rez::ResourceData> members;
                    for (std::vector<uint8_t>& bytes : PropModels()) {
                        members.push_back({kResourceTypeModel, std::move(bytes), true});
                    }
                    writer.AddGroup(at, std::move(members));
                } else if (kind == "area-layers" || kind == "hotel-layers") {
                    // an area's layer group: the scenery model made from the rooms (the hotel's
                    // second, shown from the seventh chapter on, after it), the object placements
                    // and the environment text
                    rez::ResourceData environment = Text(folder + "/" + arg(2));
                    // The environment is read and terminated like any text; just the type changes.
                    environment.type = kTypeEnvironment;
                    const std::string rooms = folder + "/" + arg(0);
                    // The order of the members is fixed. The second hotel model moves the rest
                    // down by one: placements are member 1 and the environment member 2 in an
                    // area's group, but 2 and 3 in the hotel's.
                    std::vector<rez::ResourceData> members{
                        {kResourceTypeModel, HotelModel(rooms, false), true}};
                    if (kind == "hotel-layers") {
                        members.push_back({kResourceTypeModel, HotelModel(rooms, true), true});
                    }
                    members.push_back({kResourceTypeLevel, PlacementLevel(folder + "/" + arg(1)), true});
                    members.push_back(environment);
                    writer.AddGroup(at, std::move(members));
                } else if (kind == "placements") {
                    // a group of placement levels, one member per file; "-" leaves a member empty
                    std::vector<rez::ResourceData> members;
                    for (const std::string& file : args) {
                        if (file == "-") {
                            // The empty member keeps later files at their numbers: "a - b" puts b
                            // at member 2.
                            members.push_back({kResourceTypeLevel, {}, false});
                        } else {
                            members.push_back(
                                {kResourceTypeLevel, PlacementLevel(folder + "/" + file), true});
                        }
                    }
                    writer.AddGroup(at, std::move(members));
                } else if (kind == "finished-gadgets") {
                    // the finished gadgets' models or their animations, one member per gadget: "-"
                    // leaves it empty (that gadget shows its parts as placed), "gadget" the sample
                    // gadget turning on its base
                    const std::string& what = arg(0);
                    if (what != "models" && what != "animations") {
                        throw std::runtime_error("finished gadgets are 'models' or 'animations'");
                    }
                    const bool models = what == "models";
                    const int16_t type = models ? kResourceTypeModel : kResourceTypeObjectAnimation;
                    std::vector<rez::ResourceData> members;
                    // Argument 0 is the word models or animations, so the gadgets start at 1 and
                    // argument m becomes member m - 1. The two groups should list their gadgets in
                    // the same order, so that a model and its animation share a number.
                    for (size_t m = 1; m < args.size(); ++m) {
                        if (args[m] == "-") {
                            members.push_back({type, {}, false});
                        } else if (args[m] == "gadget") {
                            members.push_back({type,
                                               models ? modelwriter::SampleGadgetModel(0)
                                                      : modelwriter::SampleGadgetAnimation(),
                                               true});
                        } else {
                            throw std::runtime_error("a finished gadget is '-' or 'gadget'");
                        }
                    }
                    writer.AddGroup(at, std::move(members));
                } else if (kind == "sprite") {
                    writer.Add(at, {kResourceTypeBitmap,
                                    ParticlePicture(arg(0), integer(1), uint8_t(integer(2)),
                                                    uint8_t(integer(3)), uint8_t(integer(4))),
                                    true});
                } else if (kind == "sprites") {
                    // a flip-book: the frames turn, each shown frameTime updates, in the given loop mode
                    std::vector<rez::ResourceData> frames;
                    // Argument 0 is the frame count, which moves the picture's arguments up by one
                    // compared with a single sprite. The frame number f is what makes the frames
                    // differ.
                    for (int f = 0; f < integer(0); ++f) {
                        frames.push_back({kResourceTypeBitmap,
                                          ParticlePicture(arg(1), integer(2), uint8_t(integer(3)),
                                                          uint8_t(integer(4)), uint8_t(integer(5)), f,
                                                          uint16_t(integer(6)), uint8_t(integer(7))),
                                          true});
                    }
                    writer.AddGroup(at, std::move(frames));
                } else {
                    throw std::runtime_error("unknown kind '" + kind + "'");
                }
            }
        } catch (const std::exception& e) {
            // Adds the file and line to whatever went wrong, including the terse messages of stoi,
            // so that a bad number deep in a helper still leads back to its manifest line.
            throw std::runtime_error(path + ":" + std::to_string(number) + ": " + e.what());
        }
    }
    return writer;
}

// The HOME menu's files: the host menu reads none of their contents, but the game reads every one
void WriteHomeButtonFiles(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const char* archives[] = {"homeBtn.arc",     "homeBtn_ENG.arc", "homeBtn_GER.arc",
                              "homeBtn_FRA.arc", "homeBtn_SPA.arc", "homeBtn_ITA.arc",
                              "homeBtn_NED.arc", "SpeakerSe.arc",   "HomeButtonSe.arc"};
    for (const char* name : archives) {
        // Each file is 32 bytes with its own name in it, so the files can be told apart in a dump.
        // Copying at most 31 bytes leaves at least one zero at the end.
        std::vector<uint8_t> bytes(32, 0);
        std::string mark = std::string("brindlemoor ") + name;
        std::copy(mark.begin(), mark.begin() + std::min<size_t>(mark.size(), 31), bytes.begin());
        WriteFile(folder / name, bytes);
    }
    std::string csv = "id,text\n1,HOME Menu\n";
    WriteFile(folder / "home.csv", std::vector<uint8_t>(csv.begin(), csv.end()));
    std::string config = "# HOME menu configuration\nlayout=host\n";
    WriteFile(folder / "config.txt", std::vector<uint8_t>(config.begin(), config.end()));
    // a texture-palette file without textures
    std::vector<uint8_t> tpl(32, 0);
    // The words at bytes 0 and 8 are written big-endian; the word between them and everything
    // after byte 12 stay zero.
    PutBE32(tpl, 0, 0x0020AF30);
    PutBE32(tpl, 8, 12);
    WriteFile(folder / "homeBtnIcon.tpl", tpl);
}

}  // namespace
}  // namespace sampledisc

// Returns 2 for a wrong call and 1 for a failed build, so a build script can tell them apart.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: sampledisc SOURCE_DIR OUT_DIR FONT.ttf\n");
        return 2;
    }
    try {
        sampledisc::SetPictureFont(argv[3]);
        // The manifest is read in full before the output folder is created, so an error in it
        // leaves existing output untouched.
        rez::ArchiveWriter writer = sampledisc::ReadManifest(argv[1]);
        std::filesystem::path out(argv[2]);
        std::filesystem::create_directories(out);
        // Writing under a temporary name and renaming afterwards means a run that stops halfway
        // through the write does not leave a partial archive under the final name. On success the
        // rename replaces an earlier archive.
        sampledisc::WriteFile(out / "ResrcPAL.rez.part", writer.Build());
        std::filesystem::rename(out / "ResrcPAL.rez.part", out / "ResrcPAL.rez");
        sampledisc::WriteHomeButtonFiles(out / "HomeButton2");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sampledisc: %s\n", e.what());
        return 1;
    }
    return 0;
}
