// frontend/SaveFile.h: the save file "GAME": its layout and checksum, the snapshot of the live hotel
// taken before a save, and the save and load sequences over the save-storage layer.
#pragma once
#include <cstddef>
#include <cstdint>

// The file: the options (24 bytes), player records 0 to 2 (1,244 bytes each), the Adler-32 of what
// comes before it as a big-endian word, and zeros up to a multiple of 32 that no reader looks at.
constexpr int kSaveFileBytes = 3776;
constexpr int kSaveRecordsOffset = 24;
constexpr int kSaveChecksumOffset = 3756;
constexpr int kSavedPlayers = 3;
// The word every saved record ends with, so that a damaged file is told from an absent one.
constexpr uint32_t kSaveRecordMarker = 0xABCDABCD;
constexpr int kSaveMarkerOffset = 1240;  // from the record's start

// The banner picture and the icon group a new save file is made with.
constexpr int kSaveBannerBitmap = 201;
constexpr int kSaveIconGroup = 202;

// Outcomes of a save.
constexpr int kSaveOk = 0;
constexpr int kSaveFailed = 1;    // slot, create, write, replace or close failed
constexpr int kSaveNoBlocks = 7;  // not enough free blocks
constexpr int kSaveNoFiles = 8;   // not enough free file entries
// Outcomes of a load.
constexpr int kLoadOk = 0;
constexpr int kLoadFailed = 1;   // the file is there but could not be read
constexpr int kLoadNoSave = 2;   // no file, or a failing checksum and no record marked
constexpr int kLoadDamaged = 4;  // a failing checksum with a marked record, or values out of range

// Answers of MemoryDeviceCheckSpaceAvailableWii.
constexpr int kDeviceNoStatus = 0;
constexpr int kDeviceRoom = 5;
constexpr int kDeviceNotPresent = 7;
constexpr int kDeviceNotUsable = 8;
constexpr int kDeviceNoBlocks = 10;
constexpr int kDeviceNoFiles = 11;

// Adler-32 (RFC 1950) of n bytes: (b << 16) | a.
uint32_t SaveFileChecksum(const uint8_t* bytes, size_t n);

// A dog's mood level (0 to 1,000,000; anything outside is clamped first) as its saved byte,
// level * 255 / 1,000,000 truncated.
int MoodLevelToSavedByte(int level);
// The level a saved byte comes back as: the smallest level that saves as that byte again, so that
// loading and saving keeps every byte.
int SavedByteToMoodLevel(int byte);

// Marks every saved record, then, with the hotel area built, copies the placed characters (at most
// 30), the found objects and the gadgets' states into the current player record. 1.
int PrepareSaveData();
int SetDefaultGameData();  // nothing to set: 1

// The file's bytes from gGameOptions and records 0 to 2 of gPlayerInfo, each record marked first;
// *checksum (when given) receives the checksum written.
void WriteSaveFile(uint8_t file[kSaveFileBytes], uint32_t* checksum);
// A load's verdict on size bytes read: a checksum that holds and values in range copy the options and
// the three records into gGameOptions and gPlayerInfo (kLoadOk); anything else copies nothing. The
// backups are never touched.
int ReadSaveFile(const uint8_t* file, size_t size);

// The blocks and file entries a save needs: 1 and 1 with the banner there, else 4 and 2. Either may be
// null. 1.
int GetWiiSpaceNeeded(int* blocks, int* files);
int MemoryDeviceCheckSpaceAvailableWii(int device, unsigned blocks, unsigned files);

// The whole save: the space asked, the snapshot (while the hotel mode exists), the file written into
// file and stored. An old save is replaced only by a new one that was written whole: until then it
// stays as it was, whatever fails. One of the save outcomes.
int SaveGameFile(uint8_t file[kSaveFileBytes], uint32_t* checksum);
// The whole load into file, then ReadSaveFile. One of the load outcomes; only a missing file is "no
// save", any other failure to open it is a failed load.
int LoadGameFile(uint8_t file[kSaveFileBytes]);
