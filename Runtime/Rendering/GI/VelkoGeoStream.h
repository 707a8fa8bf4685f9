#pragma once

#include <cstdint>

#include "Platform/GIKit/GIKit.h"

class FileAccessor;

// The GI kit's stream over an open file, with one 4096-byte window that
// serves small reads from memory; large reads go straight to the file.
class VelkoGeoStream : public GIKit::IGeoStream
{
public:
    explicit VelkoGeoStream(FileAccessor* accessor) : m_Accessor(accessor) {}
    // Writes out what the window still holds.
    ~VelkoGeoStream() override;
    uint64_t Write(const void* source, uint64_t itemSize, uint64_t itemCount) override;
    uint64_t Read(void* destination, uint64_t itemSize, uint64_t itemCount) override;
    uint64_t GetStreamPosition() const override { return m_Position; }
    bool SetStreamPosition(uint64_t position) override
    {
        m_Position = position;
        return true;
    }
    bool IsAtEnd() const override { return m_End != 0; }
    bool IsOk() const override { return m_Ok != 0; }
    // File reads so far (for tests of the window).
    int32_t GetFileReadCount() const { return m_FileReads; }

private:
    bool FlushWindow();

    FileAccessor* m_Accessor = nullptr;
    uint8_t m_Ok = 1;
    uint8_t m_End = 0;
    uint64_t m_Position = 0;
    uint64_t m_WindowStart = 0;
    uint64_t m_WindowLength = 0;
    bool m_WindowDirty = false;
    int32_t m_FileReads = 0;
    uint8_t m_Window[4096];
};
