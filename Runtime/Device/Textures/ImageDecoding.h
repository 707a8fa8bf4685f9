#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ImageReference;
class Texture2D;

// Decoders over libpng and libjpeg: any library error marks the decoder
// failed (size 0) and every later call does nothing.
class ImageDecoder
{
public:
    typedef size_t (*ReadCallback)(void* source, uint8_t* buffer, size_t size);

    virtual ~ImageDecoder() = default;
    // Reads from memory; null bytes fail the decoder.
    void SetData(const uint8_t* bytes, size_t size);
    virtual void SetReadCallback(ReadCallback callback, void* source);
    virtual void ReadHeader() = 0;
    // Writes the image (rows reversed with flip) in one of the formats the
    // decoder offers; false on failure.
    virtual bool Decode(uint8_t* destination, int rowBytes, bool flip, int format) = 0;

    bool Failed() const { return m_Failed; }
    // The input's size when it is known (memory input), else SIZE_MAX.
    size_t GetInputSize() const { return m_InputSize; }
    uint32_t GetWidth() const { return m_Width; }
    uint32_t GetHeight() const { return m_Height; }

protected:
    static size_t ReadFromMemory(void* source, uint8_t* buffer, size_t size);
    void Fail();

    bool m_Failed = false;
    uint32_t m_Width = 0, m_Height = 0;
    size_t m_InputSize = SIZE_MAX;
    ReadCallback m_Read = nullptr;
    void* m_ReadSource = nullptr;
    struct MemorySource
    {
        const uint8_t* bytes = nullptr;
        size_t remaining = 0;
    } m_Memory;
};

class PngDecoder : public ImageDecoder
{
public:
    PngDecoder();
    ~PngDecoder() override;
    void ReadHeader() override;
    bool Decode(uint8_t* destination, int rowBytes, bool flip, int format) override;
    void SetStrictChecksums(bool strict) { m_StrictChecksums = strict; }

private:
    void Destroy();
    struct State;
    State* m_State;
    bool m_StrictChecksums = false;
};

class JpegDecoder : public ImageDecoder
{
public:
    JpegDecoder();
    ~JpegDecoder() override;
    void ReadHeader() override;
    bool Decode(uint8_t* destination, int rowBytes, bool flip, int format) override;

private:
    void Destroy();
    struct State;
    State* m_State;
};

// The widest and tallest image a file may declare: the largest texture
// (16384). Checked before any storage is made.
uint32_t GetMaxDecodedImageSize();
// Whether `inputSize` bytes of PNG can hold `width` x `height` pixels at
// all: deflate packs at most 1032 bytes into one, so a small file that
// declares a huge image is refused before memory is taken for it.
bool PngInputCanHoldImage(size_t inputSize, uint32_t width, uint32_t height);
// The same for a JPEG decoded to RGB (2048 bytes out per byte in).
bool JpegInputCanHoldImage(size_t inputSize, uint32_t width, uint32_t height);

// Loads PNG or JPEG bytes into the texture (bottom row first). On bytes that
// decode as neither, the texture shows an 8x8 question mark and the result
// is false.
bool LoadImageIntoTexture(Texture2D& texture, const uint8_t* bytes, size_t size, bool markNonReadable);
// Images are stored bottom row first; the files top row first.
bool EncodeImageToPNG(const ImageReference& image, std::vector<uint8_t>& output);
bool EncodeImageToJPG(const ImageReference& image, std::vector<uint8_t>& output, int quality);
