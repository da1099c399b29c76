// engine/sound/Sound.h: the 96 sound channels over the mixer's voices, their fades and pitch, and the
// remote's speaker.
#pragma once
#include "engine/formats/GC_sound.h"
#include "platform/types/Types.h"

struct AXVPB;
struct OSAlarm;
struct OSContext;
struct Wii_controller;
struct GC_stream_tag;

constexpr int kSoundChannels = 96;
constexpr int kSoundTopPriority = 31;  // owned channels; never taken away
constexpr int kSoundLowPriority = 1;   // fire-and-forget sounds, which the mixer may take away

// Channel states. The main thread only sets ready and stop; the audio frame moves the rest.
constexpr int kChannelStopped = 0;
constexpr int kChannelReady = 1;
constexpr int kChannelStarted = 2;
constexpr int kChannelPlaying = 3;
constexpr int kChannelStopNext = 4;

// Remote flags of a remote sound: bits 0 to 3 the remotes, and the main output too.
constexpr int kRemoteSoundAlsoMain = 0x10;

// Speaker states kept in each remote's record.
constexpr int kSpeakerSwitchingOff = 1;
constexpr int kSpeakerOff = 2;
constexpr int kSpeakerSwitchingOn = 3;
constexpr int kSpeakerStarting = 5;
constexpr int kSpeakerPlaying = 6;

// One channel: channel i holds mixer voice i. Plain memory, never saved.
struct GC_soundChannel_tag {
    AXVPB* voice;                      // null when free
    int state;                         // kChannel...
    int playCount;                     // 1 once, n times, 0 until stopped
    unsigned lastPosition;             // the voice's address at the previous audio frame
    unsigned pitchRatio;               // 16.16; sent to the voice whenever it differs
    int (*completionCallback)(void*);  // run when retired, with a null argument
    int finished;                      // set by the audio frame, cleared when retired
    int oneShot;                       // nobody owns it: freed when finished
    int resumeAfterPause;
    GC_soundChannel_tag* partner;  // the next channel of a stereo pair
    int volume;                    // 0 to 32768
    int targetVolume;
    int volumeStep;  // per audio frame
    GC_sound_tag* sound;
    GC_stream_tag* stream;  // the owning stream, or null
    int remoteFlags;
    int remoteWaitMask;  // bit r while remote r's speaker is being switched on
};

extern GC_soundChannel_tag* soundChannels;  // kSoundChannels of them, from mem1Heap
extern u8* zeroBuffer;                      // 256 zero bytes: where finished one-shot voices loop
extern int voicePriority;                   // the priority owned channels take
extern int soundPaused;
extern int soundInitialized;
extern int powerDownSpeakerAfterPlay;

// The arithmetic of the game's audio convention.
int VolumeFromPercent(int percent);                // truncate(0.01 * 32768 * percent)
int FadeFrames(int ms);                            // audio frames of a fade; 0 ms means 1000
int FadeStep(int volume, int target, int frames);  // per frame; at least 1 toward a different target
unsigned PitchRatio(unsigned sampleRate);          // 65536 * rate / 32000

// Service life. 1 on success, 0 on failure.
int InitializeSoundServices();  // 1 at once when done already
int DisposeSoundServices();
int RestoreSoundServices();  // the frame callback again after a movie; nothing once the services are gone
int PauseSoundServices();
int ResumeSoundServices();
int UpdateSoundServices();  // once a frame: retires finished channels; 0 when a callback fails

// Resource hooks of the archive: the fix-up of a loaded sound (0x4C), the headers of a streamed one
// (0x29), and the release, which stops any voice still playing from the sound.
int InitializeSoundResource(void* data, uint32_t size);
int DecompressSoundResource(const void* in, uint32_t inSize, void* out, uint32_t outSize);
int InitializeStreamHeaders(void* data, uint32_t size);
int DisposeSoundResource(void* data);

// Playing.
int SoundPlayResource(unsigned id, unsigned char volumePercent, unsigned playCount);  // fire and forget
int SoundAllocateMonoChannel(GC_soundChannel_tag** out);    // at voicePriority; 0 when none is free
int SoundAllocateStereoChannel(GC_soundChannel_tag** out);  // two linked; 0 (and none kept) when not both
int Wii_PrepareSound(GC_sound_tag* header, GC_soundChannel_tag* channel, unsigned volume, unsigned playCount);
int SoundStartResource(GC_soundChannel_tag* channel, int id);
int SoundCancel(GC_soundChannel_tag* channel);
int DeleteSoundChannel(GC_soundChannel_tag** channel);
int DeleteAllSoundChannels();
int SetChannelVolume(GC_soundChannel_tag* channel, int percent);
// A null channel means every playing one. Once the services are disposed nothing plays: the fade of
// every channel is 1 and does nothing, that of a channel kept from before 0, and every fade complete.
int SetChannelVolumeFade(GC_soundChannel_tag* channel, int percent, int ms);
int VolumeFadeComplete(GC_soundChannel_tag* channel);
// Waits frame by frame until the fade is complete or the channel no longer plays. 0 when a wait fails.
int WaitVolumeFadeComplete(GC_soundChannel_tag* channel);
int SoundSetCompletionCallback(GC_soundChannel_tag* channel, int (*callback)(void*));
int SoundIsPlaying(GC_soundChannel_tag* channel);

// The remote's speaker.
int InitControllerSpeakerOutput();
int DisposeControllerSpeakerOutput();
int PlayControllerSound(unsigned id, int volumePercent, unsigned char remoteFlags, unsigned playCount);
int StartControllerSound(GC_soundChannel_tag* channel, unsigned id, int volumePercent,
                         unsigned char remoteFlags, unsigned playCount);
int PowerUpControllerSpeaker(Wii_controller* controller);
int PowerDownControllerSpeaker();
int ControllerSoundFinished(GC_soundChannel_tag* channel);
int SetControllerSpeakerPowerDownFlag(int on);
int ControllerSpeakerPoweredOn(Wii_controller* controller);

// Mixer, alarm and remote-library callbacks.
void VoiceDroppedCallback(void* voice);
void AudioFrameCallback();
void UpdateSpeaker(OSAlarm* alarm, OSContext* context);
void SpeakerOnCallback(s32 channel, s32 result);
void SpeakerPlayCallback(s32 channel, s32 result);
void SpeakerOffCallback(s32 channel, s32 result);
