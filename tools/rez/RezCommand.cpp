// tools/rez/RezCommand.cpp: the rez command.
#include "tools/rez/RezCommand.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "engine/formats/DI_archive.h"
#include "tools/rez/ArchiveReader.h"

namespace rez {

namespace {

// Runs the three rez commands on files held whole in memory. Packing reads a text manifest into an
// ArchiveWriter and writes what Build returns; listing and extracting load the archive into an
// ArchiveReader, whose constructor checks it before anything is printed or written. Errors travel
// as exceptions up to RunRez, which prints one line and returns 1; those found while parsing a
// manifest line carry the path and line number.
constexpr const char* kUsage =
    "usage: rez pack MANIFEST OUT | rez list ARCHIVE | rez extract ARCHIVE ID OUTFILE\n";

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open " + path);
    }
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open leaves the stream in error too, so this one test covers both cases.
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

// Accepts a whole string holding a number from 0 to max, and leaves *out alone on failure. Base 0
// lets the prefix choose: "0x29" is 41, "010" is octal 8.
bool ParseNumber(const std::string& s, long long max, long long* out) {
    if (s.empty()) {
        return false;
    }
    size_t used = 0;
    long long v;
    try {
        v = std::stoll(s, &used, 0);
    } catch (const std::exception&) {
        return false;
    }
    // stoll stops at the first character it can't use, so "12abc" would pass as 12 without the
    // length test.
    if (used != s.size() || v < 0 || v > max) {
        return false;
    }
    *out = v;
    return true;
}

uint32_t ParseId(const std::string& s) {
    long long g, m;
    size_t colon = s.find(':');
    if (colon == std::string::npos) {
        if (!ParseNumber(s, 0xFFFF, &g)) {
            throw std::runtime_error("bad resource id '" + s + "'");
        }
        return uint32_t(g);
    }
    // "3:2" becomes 0x00030002. Group 0 is refused because its upper half would be zero and the
    // result would read as a global id.
    if (!ParseNumber(s.substr(0, colon), 0xFFFF, &g) || g == 0 ||
        !ParseNumber(s.substr(colon + 1), 0xFFFF, &m)) {
        throw std::runtime_error("bad resource id '" + s + "'");
    }
    return uint32_t(g) << 16 | uint32_t(m);
}

std::string Hex(int16_t type) {
    char text[16];
    // Going through uint16_t stops sign extension: type -1 prints as 0xffff, not 0xffffffff.
    std::snprintf(text, sizeof text, "0x%02x", unsigned(uint16_t(type)));
    return text;
}

void PrintLine(std::ostream& out, const ResourceInfo& r, const std::string& indent) {
    std::string id =
        r.id >> 16 ? std::to_string(r.id >> 16) + ":" + std::to_string(r.id & 0xFFFF) : std::to_string(r.id);
    const char* how = r.type == kResourceTypeGroup ? "group" : r.packed ? "packed" : "plain";
    out << indent << id << ' ' << Hex(r.type) << ' ' << r.storedSize << ' ' << r.unpackedSize << ' ' << how
        << '\n';
}

}  // namespace

// Works in two passes: the text is first cut into numbered lines of words, then the lines are
// turned into writer calls. After an optional "first ID" line come "ID TYPE FILE" lines with
// options, and groups of member lines between "group ID" and "end".
ArchiveWriter ReadManifest(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("cannot open " + path);
    }
    // Resource files are looked up relative to the manifest: "data/list.txt" gives "data/", and a
    // path without a slash gives the current directory.
    std::string folder;
    size_t slash = path.find_last_of('/');
    if (slash != std::string::npos) {
        folder = path.substr(0, slash + 1);
    }
    struct Line {
        int number;
        std::vector<std::string> words;
    };
    std::vector<Line> lines;
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        // A '#' starts a comment anywhere in a line, and words split at white space, so file names
        // can hold neither.
        size_t hash = text.find('#');
        if (hash != std::string::npos) {
            text.erase(hash);
        }
        std::istringstream words(text);
        Line line{number, {}};
        for (std::string w; words >> w;) {
            line.words.push_back(w);
        }
        // Empty lines are dropped here, so the code below can read words[0] without a test. The
        // stored number still counts them.
        if (!line.words.empty()) {
            lines.push_back(std::move(line));
        }
    }

    auto fail = [&](const Line& line, const std::string& why) -> std::runtime_error {
        return std::runtime_error(path + ":" + std::to_string(line.number) + ": " + why);
    };
    // TYPE FILE [pack]
    // TYPE FILE [pack] [stream N] [flags X]
    auto resource = [&](const Line& line, size_t at) {
        const auto& w = line.words;
        long long type;
        // at is the index of the TYPE word: 1 for a top-level line, where the id comes first, and
        // 0 for a member of a group.
        if (w.size() < at + 2) {
            throw fail(line, "expected TYPE FILE [pack] [stream N] [flags X]");
        }
        if (!ParseNumber(w[at], kResourceTypeLast, &type)) {
            throw fail(line, "bad type '" + w[at] + "'");
        }
        if (type == kResourceTypeGroup) {
            throw fail(line, "groups are written with 'group ID'");
        }
        ResourceData r;
        r.type = int16_t(type);
        // Options may come in any order, and a repeated one overrides the earlier value. stream
        // and flags also consume the next word; if that is missing, out of range or, for flags,
        // odd, the option itself is reported as bad.
        for (size_t i = at + 2; i < w.size(); ++i) {
            long long v;
            if (w[i] == "pack") {
                r.pack = true;
            } else if (w[i] == "stream" && i + 1 < w.size() && ParseNumber(w[i + 1], 0x7FFFFFFF, &v)) {
                r.streamHeaders = uint32_t(v);
                ++i;
            } else if (w[i] == "flags" && i + 1 < w.size() && ParseNumber(w[i + 1], 0xFFFE, &v) && !(v & 1)) {
                r.flags = uint16_t(v);
                ++i;
            } else {
                throw fail(line, "bad option '" + w[i] + "'");
            }
        }
        // ReadFile knows nothing of the manifest, so its error is thrown again with the line
        // number.
        try {
            r.bytes = ReadFile(folder + w[at + 1]);
        } catch (const std::runtime_error& e) {
            throw fail(line, e.what());
        }
        return r;
    };
    auto id = [&](const Line& line, const std::string& word) {
        long long v;
        if (!ParseNumber(word, 0xFFFF, &v)) {
            throw fail(line, "bad resource id '" + word + "'");
        }
        return uint32_t(v);
    };

    long long first = 0;
    size_t i = 0;
    // The word is recognised in the first non-empty line; further down it would be taken for a
    // resource id and rejected.
    if (!lines.empty() && lines[0].words[0] == "first") {
        if (lines[0].words.size() != 2 || !ParseNumber(lines[0].words[1], 0xFFFF, &first)) {
            throw fail(lines[0], "expected first ID");
        }
        i = 1;
    }
    ArchiveWriter writer{uint32_t(first)};
    while (i < lines.size()) {
        const Line& line = lines[i++];
        const auto& w = line.words;
        if (w[0] == "group") {
            if (w.size() != 2) {
                throw fail(line, "expected group ID");
            }
            uint32_t group = id(line, w[1]);
            std::vector<ResourceData> members;
            for (;;) {
                // The error names the line that opened the group, since the input has run out.
                if (i == lines.size()) {
                    throw fail(line, "group without end");
                }
                const Line& member = lines[i++];
                if (member.words[0] == "end" && member.words.size() == 1) {
                    break;
                }
                // Member lines carry no id: their order gives the member numbers, from 0.
                members.push_back(resource(member, 0));
            }
            try {
                writer.AddGroup(group, std::move(members));
            } catch (const std::logic_error& e) {
                throw fail(line, e.what());
            }
            continue;
        }
        uint32_t global = id(line, w[0]);
        try {
            // Errors from resource are runtime_errors that already name the line, so they pass the
            // handler below, which adds it to the writer's logic_errors.
            writer.Add(global, resource(line, 1));
        } catch (const std::logic_error& e) {
            throw fail(line, e.what());
        }
    }
    return writer;
}

int RunRez(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        if (args.size() == 3 && args[0] == "pack") {
            // The archive is complete before the output is opened, so a bad manifest leaves an
            // existing file untouched. Stream header sizes are checked in Build, so those errors
            // come without a manifest line.
            WriteFile(args[2], ReadManifest(args[1]).Build());
            return 0;
        }
        if (args.size() == 2 && args[0] == "list") {
            ArchiveReader archive(ReadFile(args[1]));
            for (const ResourceInfo& r : archive.Resources()) {
                PrintLine(out, r, "");
                for (const ResourceInfo& m : r.members) {
                    PrintLine(out, m, "  ");
                }
            }
            return 0;
        }
        if (args.size() == 4 && args[0] == "extract") {
            ArchiveReader archive(ReadFile(args[1]));
            // Extract finishes before WriteFile truncates the target, so an unknown id or damaged
            // data leaves that file as it was.
            WriteFile(args[3], archive.Extract(ParseId(args[2])));
            return 0;
        }
    } catch (const std::exception& e) {
        err << "rez: " << e.what() << '\n';
        return 1;
    }
    // Reached for an unknown command or a wrong number of arguments; this also counts as failure.
    err << kUsage;
    return 1;
}

}  // namespace rez
