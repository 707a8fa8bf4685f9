#pragma once

#include <cstddef>
#include <cstdint>

// The procedural-texture runtime the engine's procedural materials call: a
// context with its callbacks, a linker that packs packages into one linked
// package, and per linked package a rendering handle that takes input
// values, computes outputs on the calling thread and hands them out by UID.
// Every call returns 0 on success, a non-zero code otherwise.

struct ProctexContext;
struct ProctexHandle;
struct ProctexLinkerContext;
struct ProctexLinkerHandle;

// Result codes.
enum ProctexResult : int
{
    kProctexOk = 0,
    kProctexBadArgument = 1,
    kProctexBadData = 2,
    kProctexUnsupported = 3,
    kProctexUnknownUID = 4,
    kProctexOutOfRange = 5,
    kProctexNoMemory = 6,
};

// The first 16 bytes of an image record; the kit writes outputs in it.
struct ProctexImageRecord
{
    void* pixels;
    uint16_t width, height;
    uint8_t format;       // 0 four components, 8 three, 12 one; bit 4: 16 bits a component
    uint8_t channelOrder; // 0
    uint8_t mipCount;     // 0: the whole chain down to 1 x 1
    uint8_t reserved;
};
static_assert(sizeof(ProctexImageRecord) == 16);

// An image input's record: the pixels the engine gives (first 16 bytes) and
// what the kit asked for (requested size, format and mip count).
struct ProctexInputImageRecord
{
    ProctexImageRecord image;
    uint32_t requestedWidth, requestedHeight;
    uint8_t requestedFormat, requestedMipCount;
    uint8_t unused[6];
};
static_assert(sizeof(ProctexInputImageRecord) == 32);

struct ProctexOutputDesc
{
    uint32_t uid;
    uint32_t width, height;
};

struct ProctexInputDesc
{
    uint32_t uid;
    uint32_t type;
};

// Per-core use and the memory budget (bytes 72-79) of a handle.
struct ProctexHardwareResources
{
    uint8_t bytes[112];
};

// Channel mapping of a shuffled output: four destination channels in
// destination order, each a source output UID, its channel and two floats
// (with `flag` 1 the value is f0 + (f1 - f0) * source).
struct ProctexChannelEntry
{
    uint32_t sourceUID;
    uint32_t sourceChannel;
    float f0, f1;
};
struct ProctexChannelMapping
{
    ProctexChannelEntry entries[4];
    uint32_t flag;
};
static_assert(sizeof(ProctexChannelMapping) == 68);

// Callback kinds of a context.
enum ProctexCallbackKind : int
{
    kProctexCallbackOutput = 2,      // void (ProctexHandle*, uint32_t outputIndex)
    kProctexCallbackOutOfMemory = 3, // void (ProctexHandle*, uint32_t bytesWanted)
    kProctexCallbackMalloc = 5,      // void* (size_t size, size_t alignment)
    kProctexCallbackFree = 6,        // void (void*)
    kProctexCallbackInputImage = 9,  // void (ProctexContext*, ProctexHandle*, uint32_t inputIndex, void* userData, ProctexInputImageRecord*)
    kProctexCallbackYield = 10,      // void* (void* handle): called between outputs
};
typedef void (*ProctexCallback)();
typedef void (*ProctexOutputCallback)(ProctexHandle*, uint32_t);
typedef void (*ProctexOutOfMemoryCallback)(ProctexHandle*, uint32_t);
typedef void* (*ProctexMallocCallback)(size_t, size_t);
typedef void (*ProctexFreeCallback)(void*);
typedef void (*ProctexInputImageCallback)(ProctexContext*, ProctexHandle*, uint32_t, void*, ProctexInputImageRecord*);
typedef void* (*ProctexYieldCallback)(void*);

// Push flags.
const uint32_t kProctexPushValue = 0;
const uint32_t kProctexPushHint = 0x800;
const uint32_t kProctexOutputsValue = 2;
const uint32_t kProctexOutputsHint = 0x802;

namespace ProctexRuntime
{
int InitContext(ProctexContext** context, void* userData, uint32_t version, uint32_t options);
int SetContextCallback(ProctexContext* context, int kind, ProctexCallback function);
int ReleaseContext(ProctexContext* context);
void* GetContextUserData(ProctexContext* context);

int SetHardwareResources(ProctexHandle* handle, uint32_t reserved, const ProctexHardwareResources* resources, void* unused,
                         uint32_t reserved2);
int SetInput(ProctexHandle* handle, uint32_t pushFlags, uint32_t index, uint32_t type, const void* value, uint32_t reserved);
int PushOutputs(ProctexHandle* handle, uint32_t flags, const uint32_t* uids, uint32_t count, uint32_t reserved);
int StartComputation(ProctexHandle* handle, uint32_t reserved);
int EndPushes(ProctexHandle* handle);
int DescribeOutput(ProctexHandle* handle, uint32_t outputIndex, ProctexOutputDesc* desc);
int FetchOutput(ProctexHandle* handle, uint32_t mode, uint32_t uid, uint32_t count, ProctexImageRecord* record);
int DescribeInput(ProctexHandle* handle, uint32_t index, ProctexInputDesc* desc);
int ReleaseHandle(ProctexHandle* handle);
} // namespace ProctexRuntime

// A rendering handle on linked bytes (which must outlive it).
int proctexHandleInit(ProctexHandle** handle, ProctexContext* context, const uint8_t* bytes, size_t size, uint32_t reserved);

// The linker's callback 4: (kind 0 output or 1 input, previous UID, new UID).
typedef void (*ProctexUIDCollisionCallback)(uint32_t kind, uint32_t previous, uint32_t replacement);

namespace ProctexLinker
{
int CreateContext(ProctexLinkerContext** context, uint32_t version, uint32_t options);
int SetCallback(ProctexLinkerContext* context, int number, ProctexUIDCollisionCallback callback);
int CreateHandle(ProctexLinkerHandle** handle, ProctexLinkerContext* context);
int DeclareShuffledOutput(ProctexLinkerHandle* handle, uint32_t* newUID, uint32_t formatCode, uint32_t mipSetting, uint32_t reserved,
                          const ProctexChannelMapping* mapping);
int SetConstantInput(ProctexLinkerHandle* handle, uint32_t inputUID, const int32_t* values);
int ReleaseHandle(ProctexLinkerHandle* handle);
int ReleaseContext(ProctexLinkerContext* context);
} // namespace ProctexLinker

int proctexLinkerHandlePushAssemblyMemory(ProctexLinkerHandle* handle, const uint8_t* bytes, size_t size);
// Mode 2 with UID 0 clears the selection; mode 1 selects the shuffled
// outputs declared from a package output UID.
int proctexLinkerHandleSelectOutputs(ProctexLinkerHandle* handle, uint32_t mode, uint32_t uid);
// The linked bytes, valid until the handle is released.
int proctexLinkerHandleLink(ProctexLinkerHandle* handle, const uint8_t** bytes, size_t* size);
