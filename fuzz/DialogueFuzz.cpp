// fuzz/DialogueFuzz.cpp: a dialogue text table made from the input (resource 12), every line of it
// asked for in every language and its placeholders filled with a name of the input's; every line
// handed out must end inside the table, and a filled line inside its buffer.
//
// The input: 'T' then the table's bytes as they are; or a count, that many records of a line slot
// (two bytes) and its offset (four bytes, big-endian), a name of up to 23 bytes ended by a zero byte,
// and the texts.
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/formats/DI_archive.h"
#include "fuzz/FuzzDisc.h"
#include "game/base/TextTables.h"
#include "scripting/Dialogue.h"
#include "tools/rez/ArchiveWriter.h"

namespace {

constexpr int kTableId = 12;
constexpr int kFilledSize = 128;

std::vector<uint8_t> Table(const uint8_t* data, size_t size, std::string* name) {
    if (size > 0 && data[0] == 'T') {
        return std::vector<uint8_t>(data + 1, data + size);
    }
    std::vector<uint8_t> table(kDialogueTexts, 0);
    size_t at = 0;
    const size_t records = size > 0 ? data[at++] : 0;
    for (size_t r = 0; r < records && at + 6 <= size; ++r, at += 6) {
        const size_t slot = (size_t(data[at]) << 8 | data[at + 1]) % (kDialogueLines * kDialogueLanguages);
        std::memcpy(&table[kDialogueOffsets + 4 * slot], data + at + 2, 4);
    }
    while (at < size && data[at] != 0 && name->size() < 23) {
        name->push_back(char(data[at++]));
    }
    at += at < size;
    table.insert(table.end(), data + at, data + size);
    return table;
}

// each text is filled once, however many lines share it
void CheckLine(const Dialogue& d, const char* line, const std::string& name,
               std::set<const char*>* filledOnce) {
    const char* end = reinterpret_cast<const char*>(d.table) + d.tableSize;
    if (line != d.blank && (line < d.strings || line >= end || !std::memchr(line, 0, size_t(end - line)))) {
        __builtin_trap();
    }
    if (!filledOnce->insert(line).second) {
        return;
    }
    char filled[kFilledSize];
    std::strncpy(filled, line, sizeof filled - 1);
    filled[sizeof filled - 1] = 0;
    ReplaceTokens(filled, sizeof filled, name.c_str(), name.empty() ? 'M' : name[0]);
    if (!std::memchr(filled, 0, sizeof filled)) {
        __builtin_trap();
    }
    char* at = filled;
    int index = 0;
    StringHasToken(nullptr, &at, &index);
    if (index < -1 || index >= kTokenCount) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzdisc::SetUpOnce();
    std::string name;
    rez::ArchiveWriter writer(10);
    writer.Add(kTableId, kResourceTypeText, Table(data, size, &name));
    if (!fuzzdisc::OpenArchive(writer.Build(), 20) || !fuzzdisc::LoadRange(10, kTableId)) {
        __builtin_trap();
    }
    {
        Dialogue d;
        if (d.LoadTable(kTableId)) {
            if (d.tableSize < kDialogueTexts) {
                __builtin_trap();
            }
            std::set<const char*> filledOnce;
            for (int language = -1; language <= kDialogueLanguages; ++language) {
                for (int n = -1; n <= kDialogueLines; ++n) {
                    CheckLine(d, d.Line(n, language), name, &filledOnce);
                }
            }
        } else if (d.tableLoaded || d.Line(0, 0) != d.blank) {
            __builtin_trap();
        }
        Dialogue::VoiceOf(int(size) % (kDialogueVoiceEnd - kDialogueVoiceFirst + 2) - 1);
    }
    fuzzdisc::CloseArchive();
    return 0;
}
