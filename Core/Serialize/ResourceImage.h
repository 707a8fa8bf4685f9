#pragma once

#include <cstddef>
#include <string>

// A whole file held in memory for array data stored outside the object
// stream. Built with keepPathOnly, it remembers the path and holds no data.
class ResourceImage
{
public:
    ResourceImage(const char* path, bool keepPathOnly);
    ~ResourceImage();
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    void* GetData() const { return m_Data; }
    size_t GetSize() const { return m_Size; }
    const std::string& GetPath() const { return m_Path; }

private:
    void* m_Data = nullptr;
    size_t m_Size = 0;
    std::string m_Path;
};
