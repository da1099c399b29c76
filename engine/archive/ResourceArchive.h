// engine/archive/ResourceArchive.h: the resource archives: a header per id, resources loaded singly, as
// groups or as ranges with one read each, unpacked, fixed up in place, and freed piece by piece.
#pragma once
#include "engine/formats/DI_archive.h"

struct GC_file_tag;

// Memory comes from the current heap (SetDefaultHeap picks it); packed data goes through a temporary
// block at the bottom of the heap. Every loader fails (0 or null) at the first fault and then leaves
// nothing behind: an invalid id, an id of no open archive, a read, allocation or unpacking failure,
// sizes or counts that do not fit what holds them, or a fix-up refusing its type.

extern resourceHeader* resourceHeaders;  // maxResources entries
extern int maxResources;
extern DI_resourceFile_tag* resourceFiles;  // open archives, newest first

// Allocates and zeroes the header table of count entries (1 to 65536). 1 / 0.
int InitResources(int count);

// Opens an archive: its trailer is kept as the archive record, its headers fill the table from its
// first id. Null when the file is missing or damaged, when its ids run past maxResources, or when they
// overlap an open archive's.
DI_resourceFile_tag* OpenResourceFile(const char* name);
// Why the last OpenResourceFile returned null, in the user's words ("it is not on the disc", "a
// header does not fit the file (resource 23)"); "" after one that opened. The debug output names a
// cause once, not again while the same one repeats.
const char* ResourceFileRefusal();

// The data of a resource, loaded, unpacked and fixed up when not loaded yet; null on failure. A group
// is loaded with LoadResourceGroup, not here.
void* ReadResource(RSID id);
// The same, reading the stored bytes as they are; a packed resource is refused, since its stored
// bytes could not be freed as the unpacked resource they stand for.
void* GetResource(RSID id);

// Frees a loaded resource (a group id releases the whole group). 1; 1 when it is not loaded; 0 when the
// id is invalid or the free fails.
int DisposeResource(RSID id);

// Group operations take the group's id or any member id (the high half is the group).
int OpenResourceGroup(RSID id);    // reads only the member table; members then load one by one
int CloseResourceGroup(RSID id);   // frees the loaded members and the table
int LoadResourceGroup(RSID id);    // the whole group with one read; 0 when it is loaded already
int UnloadResourceGroup(RSID id);  // frees a group loaded whole, piece by piece

// Ids first..last of one archive, stored back to back, with one read; 0 when any of them is loaded
// already or open (a group), or when they are not back to back in one archive. A range of only empty
// ids loads nothing and succeeds.
int LoadResourceRange(RSID first, RSID last);
int DisposeResourceRange(RSID first, RSID last);  // frees them one by one; 1 when every free worked

int NumResourcesInGroup(RSID id);  // member count; -1 when not a group or not loaded or open
void* ResourceHandle(RSID id);     // data or null
int GetResourceHandle(RSID id, void** out);
int ResourceType(RSID id);                            // 0 when invalid
int ResourceLoaded(RSID id);                          // 1 when its data pointer is set
int ResourceSize(RSID id);                            // stored size; -1 when invalid
int GetResourceHeader(RSID id, resourceHeader* out);  // out may be null; 1 / 0
// The open file of the archive that holds id, for reads of its own (streamed sounds); null when invalid.
GC_file_tag* ResourceFileHandle(RSID id);

// Forgets every archive and the header table and closes the archives' files, as at power-on (tests
// and fuzzing; the heap they lived in is reset beside it).
void ResetResources();
