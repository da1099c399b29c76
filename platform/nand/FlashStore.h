// platform/nand/FlashStore.h: the host's side of the flash store: its folder and its fault switches.
#pragma once
#include <string>

namespace host {

// The folder kept as the flash store: --nand DIR, else $XDG_DATA_HOME/brindlemoor, else
// ~/.local/share/brindlemoor. Console paths map under it ("/tmp/x" is DIR/tmp/x).
std::string FlashStoreDir();

// Faults a test can switch on; all off at start and after ResetFlashStore.
struct FlashFaults {
    bool storeFull = false;      // no block left: checks answer "no space", growing a file fails
    bool tooManyFiles = false;   // no file entry left: checks answer "no entry", creating fails
    bool writeError = false;     // every write, and the close that would keep written bytes, fails
    bool shortTransfer = false;  // a read or write completes with fewer bytes than asked
    // the power goes at the next close that keeps written bytes: the new contents are on the disk
    // but not yet in place; from then on every call fails until ResetFlashStore
    bool powerCutAtClose = false;
};
void SetFlashFaults(const FlashFaults& faults);

// A file that vanishes behind the game's back (a console path); the next call that touches it finds
// it missing. 0 when there was nothing to remove.
int VanishFlashFile(const char* path);

// True once a cut has stopped the store.
bool FlashPowerCut();

// Forgets every open file and pending request without writing anything, as the death of the
// process would, clears the faults and leaves the store closed until the next NANDInit.
void ResetFlashStore();

}  // namespace host
