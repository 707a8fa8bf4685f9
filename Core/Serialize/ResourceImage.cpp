/*
 * Loads a whole file into one 16-byte aligned block that the object owns and its destructor frees;
 * path-only images and files of length zero hold no data.
 */
#include "Core/Serialize/ResourceImage.h"

#include "Core/Allocator/MemoryManager.h"
#include "Core/Files/File.h"
#include "Core/Files/FileSystemHandler.h"
#include "Core/Files/FileUtilities.h"
#include "Core/Logging/LogAssert.h"

ResourceImage::ResourceImage(const char* path, bool keepPathOnly) : m_Path(path != nullptr ? path : "")
{
    if (keepPathOnly)
        return;
    const uint64_t length = GetFileLength(m_Path.c_str());
    if (length == 0)
        return;
    m_Data = VELKO_MALLOC_ALIGNED(kMemResource, size_t(length), 16);
    m_Size = size_t(length);
    File file;
    // A short read counts as a failure too; clearing the pointer keeps the destructor from freeing
    // the block again.
    if (!file.Open(m_Path.c_str(), kFileOpenRead) || file.Read(m_Data, length) != length)
    {
        ErrorString(("Resource image for '" + m_Path + "' couldn't be loaded!").c_str());
        VELKO_FREE(kMemResource, m_Data);
        m_Data = nullptr;
        m_Size = 0;
    }
}

ResourceImage::~ResourceImage()
{
    if (m_Data != nullptr)
        VELKO_FREE(kMemResource, m_Data);
}
