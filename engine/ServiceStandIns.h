// engine/ServiceStandIns.h: the calls the frame loop makes into engine blocks that are not in yet
// (streaming). Each owner's own header declares the same call; its stand-in in
// ServiceStandIns.cpp goes when the owner's code comes in.
#pragma once

int UpdateStreaming();              // streamed sounds: refills; 1 / 0
int CancelAllStreamFileRequests();  // 1
int DisposeStreaming();             // 1
