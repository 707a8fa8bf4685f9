/*
 * Moves a variable-sized payload through the command stream as a pointer, an inline block or a
 * streamed sequence. No form tag is written: ReadGfxBufferData derives the form again from the
 * size and flags, so its tests must stay in step with ChooseGfxDataForm. The pair for streamed
 * data also serves as the third branch.
 */
#include "Runtime/Device/GfxDevice/Threaded/GfxCommands.h"

#include <cstring>

#include "Core/Threads/ThreadedCommandStream.h"

GfxDataForm ChooseGfxDataForm(const ThreadedCommandStream& stream, size_t size, bool pointerForm, bool recording)
{
    if (pointerForm)
        return kGfxDataPointer;
    if (recording || size <= stream.GetMaxNonStreamedSize())
        return kGfxDataInline;
    return kGfxDataStreamed;
}

void WriteGfxBufferData(ThreadedCommandStream& stream, const void* data, size_t size, bool pointerForm, bool recording)
{
    switch (ChooseGfxDataForm(stream, size, pointerForm, recording))
    {
    case kGfxDataPointer:
        stream.WriteValueType<const void*>(data);
        return;
    case kGfxDataInline:
    {
        // What came before becomes visible first, so the reader is not kept
        // waiting behind a large block.
        stream.WriteSubmitData();
        // Sizes are rounded up to whole words, so 5 bytes take 8; the reader rounds the same way
        // to land on the next command.
        void* block = stream.GetWriteDataPointer(uint32_t((size + 3) & ~size_t(3)), 4);
        if (block != nullptr && size > 0)
            std::memcpy(block, data, size);
        return;
    }
    case kGfxDataStreamed:
        WriteGfxStreamedData(stream, data, size);
        return;
    }
}

const void* ReadGfxBufferData(ThreadedCommandStream& stream, size_t size, bool pointerForm, bool playingList, std::vector<uint8_t>& scratch)
{
    if (pointerForm)
    {
        const void* pointer = stream.ReadValueType<const void*>();
        stream.ReadReleaseData();
        return pointer;
    }
    // The mirror of the writer's test, with playingList standing where the writer had recording.
    if (size > stream.GetMaxNonStreamedSize() && !playingList)
        return ReadGfxStreamedData(stream, size, scratch);
    // Releasing first gives back what was read before the block, not the block itself.
    stream.ReadReleaseData();
    return stream.GetReadDataPointer(uint32_t((size + 3) & ~size_t(3)), 4);
}

void WriteGfxStreamedData(ThreadedCommandStream& stream, const void* data, size_t size)
{
    stream.WriteStreamingData(data, uint32_t(size));
}

const void* ReadGfxStreamedData(ThreadedCommandStream& stream, size_t size, std::vector<uint8_t>& scratch)
{
    scratch.resize(size);
    stream.ReadStreamingData(scratch.data(), uint32_t(size));
    return scratch.data();
}
