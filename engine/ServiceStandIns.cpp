// engine/ServiceStandIns.cpp: stand-ins for the services of engine blocks that are not in yet; each
// does nothing and succeeds, and goes when its owner's code comes in.
#include "engine/ServiceStandIns.h"

int UpdateStreaming() {
    return 1;
}
int CancelAllStreamFileRequests() {
    return 1;
}
int DisposeStreaming() {
    return 1;
}
