/*
 * Gives the GI kit buffered reads and writes over a file accessor through one window that both
 * directions share. A read is copied from the window when its bytes are there, after loading one
 * aligned page if the request fits in it, and otherwise goes straight to the file. Writes gather
 * in the window until one no longer fits or a page load needs the space, and the destructor writes
 * out what remains. A failed transfer clears the ok flag, which nothing here sets again.
 */
#include "Runtime/Rendering/GI/VelkoGeoStream.h"

#include <cstring>

#include "Core/Files/FileAccessor.h"

namespace
{
constexpr uint64_t kGeoStreamPage = 4096;
}

VelkoGeoStream::~VelkoGeoStream()
{
    if (m_WindowDirty)
        FlushWindow();
}

bool VelkoGeoStream::FlushWindow()
{
    // A window holding clean bytes is left as it is by neither path: with nothing to write it is
    // still emptied, so a write can restart it elsewhere.
    if (!m_WindowDirty || m_WindowLength == 0)
    {
        m_WindowLength = 0;
        m_WindowDirty = false;
        return true;
    }
    uint64_t written = 0;
    const bool ok =
        m_Accessor != nullptr && m_Accessor->Write(m_WindowStart, m_WindowLength, m_Window, &written) && written == m_WindowLength;
    m_WindowLength = 0;
    m_WindowDirty = false;
    return ok;
}

uint64_t VelkoGeoStream::Read(void* destination, uint64_t itemSize, uint64_t itemCount)
{
    const uint64_t n = itemSize * itemCount;
    if (n == 0 || m_Accessor == nullptr)
        return 0;
    // The product wraps at 64 bits, so dividing it back exposes an overflowed size before it is
    // used for a copy.
    if (itemCount != 0 && n / itemCount != itemSize)
    {
        m_Ok = 0;
        return 0;
    }
    const uint64_t p = m_Position;
    auto inWindow = [&] { return p >= m_WindowStart && p + n <= m_WindowStart + m_WindowLength; };
    if (!inWindow())
    {
        // With pages of 4096, 100 bytes at 5000 load the page at 4096, while 10 bytes at 8190
        // cross into the next page and bypass the window.
        const uint64_t page = p / kGeoStreamPage * kGeoStreamPage;
        if (p + n <= page + kGeoStreamPage)
        {
            if (m_WindowDirty)
                FlushWindow();
            uint64_t read = 0;
            ++m_FileReads;
            if (!m_Accessor->Read(page, kGeoStreamPage, m_Window, &read))
            {
                m_WindowLength = 0;
                m_Ok = 0;
                return 0;
            }
            m_WindowStart = page;
            // A page cut short by the end of the file keeps its real length, so a request beyond
            // it falls through to the direct read.
            m_WindowLength = read;
        }
    }
    if (inWindow())
    {
        std::memcpy(destination, m_Window + (p - m_WindowStart), size_t(n));
    }
    else
    {
        uint64_t read = 0;
        ++m_FileReads;
        if (!m_Accessor->Read(p, n, destination, &read) || read < n)
        {
            m_Ok = 0;
            // Counts whole items, so 10 bytes of 4-byte items give 2; the position stays where it
            // was.
            return read / itemSize;
        }
    }
    m_Position = p + n;
    return itemCount;
}

uint64_t VelkoGeoStream::Write(const void* source, uint64_t itemSize, uint64_t itemCount)
{
    const uint64_t n = itemSize * itemCount;
    const uint64_t p = m_Position;
    // The window holds one unbroken run. With 100 bytes held from 0, a write at 100 extends it,
    // but one at 200 would leave a gap and forces a flush.
    if (p < m_WindowStart || p + n > m_WindowStart + kGeoStreamPage || p > m_WindowStart + m_WindowLength)
    {
        if (!FlushWindow())
        {
            m_Ok = 0;
            return 0;
        }
        m_WindowStart = p;
    }
    if (p + n <= m_WindowStart + kGeoStreamPage)
    {
        std::memcpy(m_Window + (p - m_WindowStart), source, size_t(n));
        // Overwriting bytes already held must not shorten the run.
        if (p + n - m_WindowStart > m_WindowLength)
            m_WindowLength = p + n - m_WindowStart;
        m_WindowDirty = true;
        m_Position = p + n;
        return itemCount;
    }
    uint64_t written = 0;
    if (m_Accessor == nullptr || !m_Accessor->Write(p, n, source, &written) || written != n)
    {
        m_Ok = 0;
        return 0;
    }
    m_Position = p + n;
    return itemCount;
}
