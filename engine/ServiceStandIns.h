// engine/ServiceStandIns.h: the calls the frame loop makes into engine blocks that are not in yet
// (streaming, sound, the disc layer, skinning). Each owner's own header declares the same call;
// its stand-in in ServiceStandIns.cpp goes when the owner's code comes in.
#pragma once

int UpdateStreaming();                      // streamed sounds: refills; 1 / 0
int CancelAllStreamFileRequests();          // 1
int DisposeStreaming();                     // 1
int UpdateSoundServices();                  // sound channels: retires finished ones; 1 / 0
int DeleteAllSoundChannels();               // 1
int DisposeSoundServices();                 // 1
int DisposeControllerSpeakerOutput();       // the remote speaker; 1
int FileSystemUpdate();                     // the disc layer: the error screen and read completions; 1 / 0
int SkinningStartFrame();                   // empties the skinning buffer; 1 / 0
int GetResourceHandle(int id, void** out);  // the resource archive: 1 with the data of a loaded resource
