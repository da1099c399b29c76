// platform/sc/SC.cpp: the console settings, from the host options.
#include "platform/sc/SC.h"

#include "platform/host/Options.h"

void SCInit() {}

s32 SCCheckStatus() {
    return SC_STATUS_READY;
}

u8 SCGetLanguage() {
    return u8(host::GetOptions().language);
}
