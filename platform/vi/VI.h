// platform/vi/VI.h: the console's video interface: frame presentation and the retrace wait.
#pragma once
#include "platform/types/Types.h"

void VIInit();

// Waits for the next field of 20 ms. Headless it advances the virtual clock by exactly one field;
// then the host's deferred interrupt work runs in its fixed order.
void VIWaitForRetrace();

// The number of retrace waits since start-up.
u32 VIGetRetraceCount();
