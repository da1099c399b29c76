// engine/archive/ResourceFixups.h: the in-place fix-up of a loaded resource by its type, and the handlers it
// calls. Each handler gets the resource's data and unpacked size, sets its pointer slots and returns 1,
// or 0 to fail the load.
#pragma once
#include <cstdint>

// 1 / 0: fails null data, a negative type, a type above 0x6C and every refused type.
int InitializeResourceData(void* data, int type, uint32_t size);

// A level (type 0x2A): its entry index and item pointers. 0 when its counts run past size.
int DI_InitializeLevel(void* level, uint32_t size);

// The handlers of the types whose records come with their own subsystems: bitmaps and palettes in
// Screen.cpp, font information in TextOutput.cpp, models in Model.cpp, animations and object
// animations in Skeleton.cpp, sounds in Sound.cpp.
int InitializeSkeletalAnimation(void* data, uint32_t size);  // 0x07
int InitializeFontInfoResource(void* data, uint32_t size);   // 0x18
int GC_InitializeBitmap(void* data, uint32_t size);          // 0x26, 0x49
int GC_InitializePalette(void* data, uint32_t size);         // 0x27, 0x4A
int GC_InitializeModel(void* data, uint32_t size);           // 0x28, 0x4B
int InitializeSoundResource(void* data, uint32_t size);      // 0x4C
int InitializeObjectAnimation(void* data, uint32_t size);    // 0x56

// Streamed sounds (0x29) keep only their headers in memory: the packed path copies the first outSize
// bytes of the stored data. 1 / 0.
int DecompressSoundResource(const void* in, uint32_t inSize, void* out, uint32_t outSize);
// A streamed sound's headers as loaded (0x29, also stored whole): their run-time slots cleared and a
// stereo pair linked, since the stored words are no pointers. 1; a stream too small to hold a header
// is left as it is.
int InitializeStreamHeaders(void* data, uint32_t size);
// Stops every voice still playing from a sound (loaded or streamed) before it is freed. 1.
int DisposeSoundResource(void* data);
