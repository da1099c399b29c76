// engine/sound/SoundLocal.h: the sound calls on a header already in memory, under the ones that take a
// resource id.
#pragma once
#include "engine/sound/Sound.h"

// The decoder block, the pitch and the main-output mix of a voice from a header; returns the ratio.
unsigned SetVoiceDecoding(AXVPB* voice, const GC_sound_tag* header);

int SoundPlayHeader(GC_sound_tag* header, unsigned char volumePercent, unsigned playCount);
int SoundStartHeader(GC_soundChannel_tag* channel, GC_sound_tag* header);
int StartControllerSoundHeader(GC_soundChannel_tag* channel, GC_sound_tag* header, int volumePercent,
                               unsigned char remoteFlags, unsigned playCount);
