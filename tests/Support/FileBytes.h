#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The whole of a file as bytes (`std::string` or `std::vector<uint8_t>`),
// read in one piece: a character iterator over the stream costs the
// unoptimised test binaries about as much as the player's screenshot or
// sound it reads. Empty when the file cannot be read.
template <class Bytes = std::string> Bytes ReadWholeFile(const std::filesystem::path& path)
{
    Bytes bytes;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return bytes;
    const std::streamoff size = in.tellg();
    if (size <= 0)
        return bytes;
    bytes.resize(size_t(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size)))
        bytes.resize(size_t(in.gcount()));
    return bytes;
}
