// engine/disc/FileErrorMessages.cpp: the disc-error screen's texts, in the ROM font's 8-bit encoding.
#include "engine/disc/FileSystem.h"

// Holds the disc-error texts by language and finds the lines that belong to a drive status. Each
// message sits at the same positions in every filled row, so one first line and count from
// FileErrorMessageLines serve all languages. The empty rows hold null pointers, not empty strings.
// Literals without a comma between them join into one line; the split after an escape such as \xDF
// keeps a following E from being read as another hex digit.
const char* const gcErrorStrings[7][14] = {
    {"THE DISC COVER IS OPEN.", "IF YOU WANT TO CONTINUE THE GAME,", "PLEASE CLOSE THE DISC COVER.",
     "Please insert the", "Brindlemoor disc.", "The Game Disc could not be read.",
     "Refer to the Wii Operations Manual", "for details.", " ", "PLEASE WAIT...", "An error has occurred.",
     "Press the Eject Button, remove the Game Disc,", "and turn off the power to the console. Please read",
     "the Wii Operations Manual for further instructions."},
    {"LE COUVERCLE EST OUVERT.", "POUR CONTINUER \xC0 JOUER,", "VEUILLEZ FERMER LE COUVERCLE.",
     "Veuillez ins\xE9"
     "rer le disque",
     "Brindlemoor", "Impossible de lire le disque.",
     "Veuillez vous r\xE9"
     "f\xE9"
     "rer",
     "au mode d'emploi Wii",
     "pour plus de d\xE9"
     "tails.",
     "VEUILLEZ ATTENDRE...", "Erreur s'est produite.", "Appuyez sur Eject, enlevez le disque de jeu",
     "et \xE9"
     "teignez la console. Lisez SVP",
     "le Wii Operations Manual pour plus d'infos."},
    {"THE DISC COVER IS OPEN.", "SE VUOI CONTINUARE A GIOCARE,", "PLEASE CLOSE THE DISC COVER.",
     "INSERISCI IL DISCO", " DI BRINDLEMOOR.", "Impossibile leggere il disco.", "Per maggiori informazioni,",
     "consulta il manuale di istruzioni", "della console Wii.", "ATTENDERE PREGO...",
     "Si \xE8 verificato un errore.", "Premi il pulsante EJECT, estrai il disco",
     "e spegni la console. Per ulteriori informazioni",
     "consulta il manuale di istruzioni della console Wii."},
    {"DER DISC-DECKEL IST OFFEN.", "ZUM FORTSETZEN DES SPIELS",
     "DEN DISC-DECKEL SCHLIE\xDF"
     "EN.",
     "Bitte schiebe die", "Brindlemoor-Disc ein.", "Diese Disc kann nicht gelesen werden.",
     "Bitte lies die Wii-Bedienungsanleitung,", "um weitere Informationen", "zu erhalten.", "BITTE WARTEN...",
     "Fehler.",
     "Disc-Ausgabeknopf dr\xFC"
     "cken, Wii-Disc entf.,",
     "Konsole ausschalten. Lies die",
     "Wii-Bedienungsanleitung f\xFC"
     "r mehr Infos."},
    {"TAPA DE DISCO ABIERTA..", "PARA CONTINUAR LA PARTIDA,", "CIERRA LA TAPA DE DISCO.",
     "INSERTA EL DISCO DE", "BRINDLEMOOR", "No se puede leer el disco.", "Consulta el manual de",
     "instrucciones de la consola Wii",
     "para obtener m\xE1"
     "s informaci\xF3"
     "n.",
     "POR FAVOR, ESPERE...", "Se ha prod. un error.",
     "Pulsa el bot\xF3"
     "n Eject, extrae el disco",
     "y apaga la consola. Consulta el",
     "manual de Instrucciones de Wii para m\xE1"
     "s inform."},
    {},
    {},
};

// The caller adds the language row itself; first and count must both point to storage.
int FileErrorMessageLines(s32 status, int* first, int* count) {
    switch (status) {
        case DVD_STATE_COVER_OPEN:
            *first = 0;
            *count = 3;
            return 1;
        case DVD_STATE_NO_DISK:
        case DVD_STATE_WRONG_DISK:
            *first = 3;
            *count = 2;
            return 1;
        case DVD_STATE_RETRY:
            *first = 5;
            *count = 4;
            return 1;
        // A busy drive does not open the error screen, but FileHandleErrors can pass this status
        // to it while waiting for the drive to become idle.
        case DVD_STATE_BUSY:
            *first = 9;
            *count = 1;
            return 1;
        case DVD_STATE_FATAL_ERROR:
            *first = 10;
            *count = 4;
            return 1;
        default:
            // Neither output is written here, so they hold nothing usable unless the result is 1.
            return 0;
    }
}
