// engine/sound/SoundResource.cpp: the sound calls that take a resource id, over the archive.
#include "engine/archive/ResourceArchive.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundLocal.h"
#include "platform/os/OS.h"

namespace {

constexpr int kResourceTypeSound = 0x4C;

// a loaded sound by id; a streamed sound's headers have no samples and are no sound to play here
GC_sound_tag* LoadedSound(unsigned id) {
    void* data = nullptr;
    if (!GetResourceHandle(RSID(id), &data) || !data || ResourceType(RSID(id)) != kResourceTypeSound) {
        return nullptr;
    }
    return static_cast<GC_sound_tag*>(data);
}

}  // namespace

int SoundPlayResource(unsigned id, unsigned char volumePercent, unsigned playCount) {
    GC_sound_tag* header = LoadedSound(id);
    if (!header) {
        voicePriority = kSoundTopPriority;
        return 0;
    }
    return SoundPlayHeader(header, volumePercent, playCount);
}

int SoundStartResource(GC_soundChannel_tag* channel, int id) {
    if (channel && channel->state != kChannelStopped) {
        SoundCancel(channel);
    }
    GC_sound_tag* header = LoadedSound(unsigned(id));
    return header ? SoundStartHeader(channel, header) : 0;
}

int StartControllerSound(GC_soundChannel_tag* channel, unsigned id, int volumePercent,
                         unsigned char remoteFlags, unsigned playCount) {
    GC_sound_tag* header = LoadedSound(id);
    return header ? StartControllerSoundHeader(channel, header, volumePercent, remoteFlags, playCount) : 0;
}

int PlayControllerSound(unsigned id, int volumePercent, unsigned char remoteFlags, unsigned playCount) {
    GC_soundChannel_tag* channel = nullptr;
    if (!SoundAllocateMonoChannel(&channel)) {
        return 0;
    }
    channel->oneShot = 1;
    if (!StartControllerSound(channel, id, volumePercent, remoteFlags, playCount)) {
        // nobody holds the channel: its top-priority voice would be lost for good
        DeleteSoundChannel(&channel);
        return 0;
    }
    return 1;
}
