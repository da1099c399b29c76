// fuzz/FuzzDisc.h: the console and a disc in a temporary folder for the targets whose readers take
// their text from a resource or a disc file; each input writes the disc anew.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzdisc {

// The arena heaps and the disc folder, once for the run.
void SetUpOnce();

// A file of the disc, written over any before it.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

// The archive as the disc's ResrcPAL.rez on a fresh drive and file layer, opened over a resource table
// of tableSize ids. 1; 0 when it cannot be opened.
int OpenArchive(const std::vector<uint8_t>& archive, int tableSize);
// Loads of the opened archive that CloseArchive undoes. 1; 0 when the load fails.
int LoadRange(int first, int last);
int LoadGroup(int id);

// An archive of one group of texts (one empty text when there are none) opened and the group loaded;
// a trap when that fails.
void OpenTextGroup(int group, const std::vector<std::vector<uint8_t>>& texts);

// What was loaded, the opened archive and the resource table are given back: the heap is as before
// OpenArchive.
void CloseArchive();

// A text as a zero-terminated resource body.
std::vector<uint8_t> TextBytes(const uint8_t* data, size_t size);
// The input cut at its zero bytes into texts, each zero-terminated; at least one, at most max.
std::vector<std::vector<uint8_t>> SplitTexts(const uint8_t* data, size_t size, size_t max);

}  // namespace fuzzdisc
