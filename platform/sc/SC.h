// platform/sc/SC.h: the console's settings the game reads: the language.
#pragma once
#include "platform/types/Types.h"

// Console language codes.
constexpr u8 SC_LANG_JAPANESE = 0;
constexpr u8 SC_LANG_ENGLISH = 1;
constexpr u8 SC_LANG_GERMAN = 2;
constexpr u8 SC_LANG_FRENCH = 3;
constexpr u8 SC_LANG_SPANISH = 4;
constexpr u8 SC_LANG_ITALIAN = 5;
constexpr u8 SC_LANG_DUTCH = 6;

// Statuses of the settings read.
constexpr s32 SC_STATUS_READY = 0;
constexpr s32 SC_STATUS_BUSY = 1;
constexpr s32 SC_STATUS_FATAL = 2;

// Starts reading the settings; on the host they are ready at once.
void SCInit();
s32 SCCheckStatus();  // SC_STATUS_READY
// The console language: the --language host option, English by default.
u8 SCGetLanguage();
