// frontend/SaveLoadOverlay.cpp: one save or one load with its progress and outcome messages.
#include "frontend/SaveLoadOverlay.h"

#include "engine/disc/FileSystem.h"
#include "engine/frame/Render.h"
#include "frontend/SaveFile.h"
#include "game/GameLoop.h"
#include "game/flow/GameFlow.h"
#include "game/ui/Dialogs.h"
#include "platform/os/OS.h"

namespace {

// Runs one save or load as a chain of child messages: a progress message carries the work, an
// outcome message or question follows, and SetExit starts the way out. The work leaves its outcome
// in result, which picks the next message and which the requester may read from its callback.
// Update then runs that callback in one pass and closes the overlay in a later one. When a message
// cannot be opened the chain still goes on to SetExit, so the requester is not left waiting.
constexpr int kMessageTime = 2000;  // ms, for the progress and the outcome messages alike
// The length of one language's row in kMemoryTexts; a new message has to be added to each language
// and counted here.
constexpr int kMemoryMessages = 11;

// Positions inside a language's row. Number 6 has no name but keeps its place, so the later values
// must not be closed up. Italian is the third row, so its kSaveDone text is entry 2 * 11 + 4 = 26
// of the table.
enum MemoryMessage {
    kLoading = 0,
    kSaving = 1,
    kLoadDone = 2,
    kLoadFailure = 3,
    kSaveDone = 4,
    kSaveFailure = 5,
    kNoSavedGames = 7,
    kCorrupted = 8,
    kNoBlocks = 9,
    kNoFileEntries = 10,
};

// Latin-1 letters are written as octal escapes, which end after three digits.
constexpr const char* kMemoryTexts[kLanguageSlots * kMemoryMessages] = {
    // English
    "Loading game data...",
    "Saving in progress. Please do not touch the Power Button or RESET",
    "Load successful.",
    "Load failed.",
    "Save successful.",
    "Save failed.",
    "",
    "No saved games present.",
    "The file cannot be used because the data is corrupted.",
    "There is not enough available space in Wii system memory. Create 1 block of free space either by "
    "moving data to an SD Card or deleting data in the Wii console's Data Management screen. Quit to the "
    "Wii Menu?",
    "There is not enough available space in the Wii system memory. Either move data to an SD Card or "
    "delete data on the Data Management Screen. Quit to the Wii Menu?",
    // French
    "Chargement des donn\351es du jeu...",
    "Sauvegarde en cours. Ne touchez pas au bouton POWER ni au bouton RESET.",
    "Chargement r\351ussi.",
    "\311chec chargement",
    "Sauvegarde r\351ussie.",
    "\311chec sauv.",
    "",
    "Aucune partie sauv.",
    "Fichier non utilisable car donn\351es corrompues.",
    "Il n'y a pas assez d'espace libre dans la m\351moire de la console Wii. Lib\351rez un bloc en "
    "transf\351rant des donn\351es vers une carte SD ou en les effa\347ant depuis l'\351cran de gestion des "
    "donn\351es. Retour au menu Wii ?",
    "Il n'y a pas assez d'espace libre dans la m\351moire de la console Wii. Transf\351rez des donn\351es "
    "sur "
    "une carte SD ou effacez des donn\351es inutiles depuis l'\351cran de gestion des donn\351es. Retour au "
    "menu Wii ?",
    // Italian
    "Caricamento dati...",
    "Salvataggio in corso. Non toccare il pulsante POWER o RESET",
    "Caricam. riusc.",
    "Caric. fall.",
    "Salv. riuscito.",
    "Salv. fall.",
    "",
    "Nessuna partita salvata.",
    "Il file non pu\362 essere usato perch\351 i dati sono danneggiati.",
    "Non c'\350 abbastanza spazio disponibile nella memoria di sistema di Wii. Crea 1 blocco di spazio "
    "libero spostando i dati su una Scheda SD o cancellando i dati dallo schermo Gestione Dati di Wii. "
    "Tornare al menu Wii?",
    "Non c'\350 abbastanza spazio libero nella memoria della console Wii. Per creare spazio, vai allo "
    "schermo Gestione dati e cancella alcuni dati o trasferiscili in una scheda SD. Tornare al menu Wii?",
    // German
    "Spieldaten laden...",
    "Speichert. Bitte weder POWER-Schalter noch RESET-Knopf ber\374hren.",
    "Laden erfolgr.",
    "Ladefehler",
    "Speich erfolgr.",
    "Speicherfeh.",
    "",
    "Keine gesp. Spiele.",
    "Datei ist unbrauchbar, da die Daten besch\344digt sind.",
    "Im Speicher der Wii-Konsole ist nicht genug freier Speicher vorhanden. Gib 1 Block frei, indem du "
    "Daten auf eine SD Card \374bertr\344gst oder im Datenverwaltungs-Bildschirm der Wii-Konsole Daten "
    "l\366schst. Zum Wii-Men\374?",
    "Im Speicher der Wii-Konsole ist nicht genug freier Speicher vorhanden. \334bertrage Daten auf eine SD "
    "Card oder l\366sche Daten im Datenverwaltungs-Bildschirm Der Wii-Konsole. Zum Wii-Men\374?",
    // Spanish
    "Carg. datos part...",
    "Guardando. No toques el Bot\363n POWER ni el Bot\363n RESET.",
    "Carga correcta.",
    "Fallo carga.",
    "Guardado correctamente.",
    "Fallo guard.",
    "",
    "No hay partidas guardadas.",
    "No se puede usar arch. porque los dat. est\341n corrup.",
    "No hay suficiente espacio libre en la memoria de la consola Wii. Bloques libres necesarios: 1. "
    "Transfiere datos a una tarjeta SD o borra los que no necesites en la pantalla de gesti\363n de datos "
    "de la consola Wii. \277Volver al men\372 de Wii?",
    "No hay suficiente espacio libre en la memoria de la consola Wii. Transfiere datos a una tarjeta SD o "
    "borra los que no necesites en la pantalla de gesti\363n de datos de la consola Wii. \277Volver al "
    "men\372 de Wii?",
};

using SelfVoid = CallbackMethod<SaveLoadOverlay, void>;
using SelfInt = CallbackMethod<SaveLoadOverlay, int>;

// a message added under the overlay; false (and nothing left over) when it, or a callback it needs,
// could not be had; a refused child is deleted by AddChild itself
bool Open(GameMode* overlay, ModalDialog* box, bool callbacks) {
    if (!box) {
        return false;
    }
    // The box exists but lacks a callback, and it has no parent yet that would delete it, so it is
    // deleted here.
    if (!callbacks) {
        delete box;
        return false;
    }
    return overlay->AddChild(box) == 1;
}

}  // namespace

const LanguageStringTable MemoryStrings = {kMemoryTexts, kMemoryMessages, kLanguageSlots};

// The buffer holds a whole save file and serves the save and the load alike. result starts at 0,
// which equals kSaveOk and kLoadOk, so a path that skips the work has to set a failure itself.
SaveLoadOverlay::SaveLoadOverlay(int backdropFlag)
    : doneCallback(nullptr),
      exitFlag(0),
      result(0),
      fileBuffer(new uint8_t[kSaveFileBytes]),
      fileSize(kSaveFileBytes),
      checksum(0),
      backdrop(backdropFlag),
      buttonsDisabled(0) {
    PauseGame(1);
    resources.MemLoad(kDialogPanel);
    resources.VramLoad(kDialogPanel);
    if (backdrop) {
        resources.MemLoad(kDialogBackdrop);
        resources.VramLoad(kDialogBackdrop);
    }
}

// A doneCallback still held here is deleted without being run: Update takes it out before calling
// it, so what is left was never reached.
SaveLoadOverlay::~SaveLoadOverlay() {
    delete[] fileBuffer;
    delete doneCallback;
    PauseGame(0);
    // a load may have brought other options
    SetBrightness(gGameOptions.brightness);
    // Covers an overlay that goes away after StartSave but before SaveGameCallback has turned the
    // buttons back on.
    if (buttonsDisabled) {
        EnableButtons();
    }
}

// exitFlag goes from 0 (working) to 1 (finished) to 2 (callback run). The callback and Exit fall
// in separate updates, so the requester can still read result from a live overlay.
int SaveLoadOverlay::Update() {
    GameMode::priorityMode = this;
    if (exitFlag == 1) {
        // taken out first, so that it runs once even if it ends this overlay
        Callback<void>* done = doneCallback;
        doneCallback = nullptr;
        exitFlag = 2;
        if (done) {
            done->execute();
            delete done;
        }
    } else if (exitFlag == 2) {
        Exit();
    }
    return 1;
}

int SaveLoadOverlay::StartSaveProcess(Callback<void>* done) {
    return StartProcess(done, kSaving, &SaveLoadOverlay::StartSave, &SaveLoadOverlay::SaveGameCallback,
                        kSaveFailed);
}

// Without messages the load runs inside this call and result is set on return, but done still
// waits for the next Update. With messages the load is left to the progress message.
int SaveLoadOverlay::StartLoadProcess(Callback<void>* done, int withMessages) {
    if (!withMessages) {
        delete doneCallback;
        doneCallback = done;
        StartLoad();
        SetExit(0);
        return 1;
    }
    return StartProcess(done, kLoading, &SaveLoadOverlay::StartLoad, &SaveLoadOverlay::LoadGameCallback,
                        kLoadFailed);
}

// Shared by save and load. The progress message gets work to run and outcome to call afterwards;
// outcome then chooses the next message from result. A callback from an earlier request is deleted
// unrun.
int SaveLoadOverlay::StartProcess(Callback<void>* done, int message, int (SaveLoadOverlay::*work)(),
                                  int (SaveLoadOverlay::*outcome)(int), int failure) {
    delete doneCallback;
    doneCallback = done;
    auto* progress = new TimedOverlay(MemoryStrings.Get(message), new SelfInt(this, outcome),
                                      new SelfVoid(this, work), kMessageTime, backdrop);
    if (!Open(this, progress, progress && progress->doneCallback && progress->workCallback)) {
        // without its message the work cannot run: it fails, and the requester still hears of it
        OSReport("SaveLoadOverlay: no room for the progress message\n");
        // Needed because result may still be 0: a requester such as the pause menu would otherwise
        // take a save that never ran for a good one.
        result = failure;
        SetExit(0);
    }
    return 1;
}

// Error display, power and reset are switched off before the first storage call, and
// buttonsDisabled records that they have to come back on. SaveGameCallback does that before the
// outcome is shown, whether or not the save succeeded.
int SaveLoadOverlay::StartSave() {
    FileDisableErrorDisplay();
    PowerButtonDisable();
    ResetButtonDisable();
    buttonsDisabled = 1;
    result = SaveGameFile(fileBuffer, &checksum);
    // the checksum tells one save's contents from another's, and a load's from the save it read
    if (result == kSaveOk) {
        OSReport("Save: the game is saved, checksum %08x\n", unsigned(checksum));
    } else {
        OSReport("Save: the game is not saved (outcome %d)\n", result);
    }
    return 1;
}

int SaveLoadOverlay::StartLoad() {
    result = LoadGameFile(fileBuffer);
    if (result == kLoadOk) {
        // Computed again from the buffer because LoadGameFile hands back no checksum. It covers
        // the same bytes as the one written by the save, so the two log lines can be compared.
        OSReport("Load: the save file is loaded, checksum %08x\n",
                 unsigned(SaveFileChecksum(fileBuffer, kSaveChecksumOffset)));
    } else {
        OSReport("Load: no game is loaded (outcome %d)\n", result);
    }
    return 1;
}

// Clearing the flag keeps the destructor from switching everything on a second time.
void SaveLoadOverlay::EnableButtons() {
    FileEnableErrorDisplay();
    PowerButtonEnable();
    ResetButtonEnable();
    buttonsDisabled = 0;
}

// The message's end calls SetExit, which lets Update run the requester's callback. If the message
// cannot be opened SetExit is called at once, and just the text is lost.
void SaveLoadOverlay::ShowOutcome(int message) {
    auto* box = new TimedOverlay(MemoryStrings.Get(message), new SelfInt(this, &SaveLoadOverlay::SetExit),
                                 nullptr, kMessageTime, backdrop);
    if (!Open(this, box, box && box->doneCallback)) {
        SetExit(0);
    }
}

int SaveLoadOverlay::SaveGameCallback(int) {
    if (buttonsDisabled) {
        EnableButtons();
    }
    if (result == kSaveOk) {
        // The backups follow a successful save alone, so after a failed one they keep their
        // earlier contents. With the hotel mode running, the record copied already includes the
        // snapshot SaveGameFile took. Without a current player neither backup changes.
        if (gCurrPlayer) {
            gBackupPlayerInfo = *gCurrPlayer;
            gBackupGameOptions = gGameOptions;
        }
        // From here the way out is ShowOutcome, then SetExit, then Update.
        ShowOutcome(kSaveDone);
    } else if (result == kSaveNoBlocks || result == kSaveNoFiles) {
        // Lack of room gets a question instead of a timed message, as the player may choose to
        // quit and free some space. Blocks and file entries have separate texts.
        auto* question =
            new YesNoOverlay(MemoryStrings.Get(result == kSaveNoBlocks ? kNoBlocks : kNoFileEntries),
                             new SelfInt(this, &SaveLoadOverlay::WiiNotEnoughSpaceCallback),
                             kLabelsQuitOrBackContinue, backdrop);
        if (!Open(this, question, question && question->callback)) {
            SetExit(0);
        }
    } else {
        ShowOutcome(kSaveFailure);
    }
    return 1;
}

// The load has already put its data in place or left the game's untouched, so this picks a message
// and nothing else.
int SaveLoadOverlay::LoadGameCallback(int) {
    switch (result) {
        case kLoadOk:
            ShowOutcome(kLoadDone);
            break;
        case kLoadNoSave:
            ShowOutcome(kNoSavedGames);
            break;
        case kLoadDamaged: {
            // An InfoOverlay takes no display time, unlike the TimedOverlay used for the other
            // outcomes. Its callback is SetExit too, so the way out is the same.
            auto* box = new InfoOverlay(MemoryStrings.Get(kCorrupted),
                                        new SelfInt(this, &SaveLoadOverlay::SetExit), backdrop);
            if (!Open(this, box, box && box->callback)) {
                SetExit(0);
            }
            break;
        }
        // Takes kLoadFailed, and would take a new load outcome until it gets a case of its own.
        default:
            ShowOutcome(kLoadFailure);
            break;
    }
    return 1;
}

// Moves exitFlag from 0 to 1 and no further: a late call when it is already 2 cannot set it back
// and delay the exit. The argument is there to fit the messages' callbacks and is ignored.
int SaveLoadOverlay::SetExit(int) {
    if (exitFlag == 0) {
        exitFlag = 1;
    }
    return 1;
}

// Quitting resets the system without setting exitFlag, so the requester's callback is not started
// from here. Otherwise the overlay ends as usual with result still kSaveNoBlocks or kSaveNoFiles,
// which tells the requester that nothing was saved.
int SaveLoadOverlay::WiiNotEnoughSpaceCallback(int quit) {
    if (quit) {
        ResetSystem(1);
        return 1;
    }
    return SetExit(0);
}
