/*
 * Turns encoded audio held in memory into interleaved float samples, and writes two containers: a
 * 16-bit WAV and a bank that packs encoded sounds behind an offset table. DecodeAudio picks a
 * decoder from the leading bytes, and DecodeSampleBank passes each bank entry through it. Decoders
 * report by Result and may leave the output partly filled when that is not kOK. Container fields
 * are read and written byte by byte, so neither the host's byte order nor the alignment of the
 * data matters.
 */
#include <cstring>

#include <vorbis/vorbisfile.h>

#include "Platform/AudioKit/AudioKit.h"

namespace AudioKit
{
namespace
{
uint32_t ReadLE32Decode(const uint8_t* p)
{
    // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint16_t ReadLE16Decode(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

void WriteLE32Encode(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void WriteLE16Encode(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// A view of the caller's bytes with a read cursor; it owns nothing, so the bytes must outlive the
// decoder. position stays within 0..size.
struct OggMemoryReader
{
    const uint8_t* data;
    size_t size;
    size_t position;
};

size_t OggRead(void* ptr, size_t size, size_t count, void* source)
{
    OggMemoryReader& reader = *static_cast<OggMemoryReader*>(source);
    size_t wanted = size * count;
    // Cannot wrap below zero, because OggRead stops at the end and OggSeek refuses targets beyond
    // it.
    size_t left = reader.size - reader.position;
    size_t n = wanted < left ? wanted : left;
    std::memcpy(ptr, reader.data + reader.position, n);
    reader.position += n;
    // Follows fread: the answer is whole items, not bytes, and 0 at the end of the data.
    return size == 0 ? 0 : n / size;
}

int OggSeek(void* source, ogg_int64_t offset, int whence)
{
    OggMemoryReader& reader = *static_cast<OggMemoryReader*>(source);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(reader.position) : int64_t(reader.size);
    int64_t target = base + offset;
    // A target equal to size is allowed, since vorbisfile seeks to the very end to learn the
    // stream's length.
    if (target < 0 || target > int64_t(reader.size))
        return -1;
    reader.position = size_t(target);
    return 0;
}

long OggTell(void* source)
{
    return long(static_cast<OggMemoryReader*>(source)->position);
}
} // namespace

Result DecodeWav(const uint8_t* data, size_t size, DecodedAudio& out)
{
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return kErrFormat;
    int format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    bool haveFormat = false;
    size_t pos = 12;
    // Walks the chunks in file order and skips unknown ones; the first data chunk ends the walk,
    // whether it decodes or fails.
    while (pos + 8 <= size)
    {
        const uint8_t* chunk = data + pos;
        uint32_t chunkSize = ReadLE32Decode(chunk + 4);
        size_t body = pos + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0)
        {
            if (chunkSize < 16 || body + 16 > size)
                return kErrFormat;
            format = ReadLE16Decode(data + body);
            channels = ReadLE16Decode(data + body + 2);
            rate = ReadLE32Decode(data + body + 4);
            bits = ReadLE16Decode(data + body + 14);
            // The extensible form keeps its actual format code in the first two bytes of the
            // sub-format field, 24 bytes into the chunk body.
            if (format == 0xFFFE && chunkSize >= 40 && body + 40 <= size)
                format = ReadLE16Decode(data + body + 24);
            haveFormat = true;
        }
        else if (std::memcmp(chunk, "data", 4) == 0)
        {
            // The samples cannot be interpreted without the format, so "fmt " has to come before
            // "data".
            if (!haveFormat)
                return kErrFormat;
            // A rate of 0 would make every duration a division by zero.
            if (channels < 1 || channels > 8 || rate == 0 || rate > 384000)
                return kErrFormat;
            int bytesPerSample = bits / 8;
            bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            bool flt = format == 3 && bits == 32;
            if (!pcm && !flt)
                return kErrFormat;
            // The data ends before its declared size: a truncated file.
            if (body + chunkSize > size)
                return kErrFileEOF;
            size_t frameBytes = size_t(bytesPerSample) * size_t(channels);
            // The division drops a trailing partial frame: 10 bytes of 16-bit stereo, at 4 bytes a
            // frame, give 2 frames.
            size_t frames = chunkSize / frameBytes;
            // Keeps frames times channels within a signed 32-bit int; dividing the limit avoids
            // overflowing the product being tested.
            if (frames > size_t(0x7fffffff) / size_t(channels))
                return kErrFormat;
            out.channels = channels;
            out.frequency = int(rate);
            out.frames = int(frames);
            out.samples.resize(frames * size_t(channels));
            const uint8_t* p = data + body;
            for (size_t i = 0; i < frames * size_t(channels); ++i, p += bytesPerSample)
            {
                // Integer formats are scaled by their negative full scale. 8-bit data is unsigned
                // around 128, so 0 gives -1.0 and 128 gives 0.0. 24-bit data is placed in the top
                // three bytes and shifted back down to extend the sign: FF FF FF becomes -1, not
                // 16777215.
                float v = 0.0f;
                if (flt)
                    std::memcpy(&v, p, 4);
                else if (bits == 8)
                    v = (float(p[0]) - 128.0f) / 128.0f;
                else if (bits == 16)
                    v = float(int16_t(ReadLE16Decode(p))) / 32768.0f;
                else if (bits == 24)
                    v = float(int32_t((uint32_t(p[0]) << 8) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 24)) >> 8) / 8388608.0f;
                else
                    v = float(double(int32_t(ReadLE32Decode(p))) / 2147483648.0);
                out.samples[i] = v;
            }
            return kOK;
        }
        // Chunks are padded to an even length that the size field leaves out: a chunk of 5 bytes
        // occupies 6.
        size_t next = body + size_t(chunkSize) + (chunkSize & 1u);
        // Where size_t is 32 bits, a huge chunk size can wrap the sum; without this test the walk
        // could go backwards and never end.
        if (next <= pos)
            return kErrFormat;
        pos = next;
    }
    return haveFormat ? kErrFileEOF : kErrFormat;
}

Result DecodeOgg(const uint8_t* data, size_t size, DecodedAudio& out)
{
    if (size < 4 || std::memcmp(data, "OggS", 4) != 0)
        return kErrFormat;
    OggMemoryReader reader{data, size, 0};
    // There is no close callback: the reader is a local and the bytes are the caller's, so
    // ov_clear has nothing to close.
    ov_callbacks callbacks{&OggRead, &OggSeek, nullptr, &OggTell};
    OggVorbis_File file;
    if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0)
        return kErrFormat;
    vorbis_info* info = ov_info(&file, -1);
    if (info == nullptr || info->channels < 1 || info->channels > 8 || info->rate <= 0)
    {
        ov_clear(&file);
        return kErrFormat;
    }
    out.channels = info->channels;
    out.frequency = int(info->rate);
    ogg_int64_t declared = ov_pcm_total(&file, -1);
    out.samples.clear();
    // The declared length comes from the file, so it is used to reserve memory only below 2^28
    // frames. Beyond that the vector just grows as samples arrive.
    if (declared > 0 && declared < (ogg_int64_t(1) << 28))
        out.samples.reserve(size_t(declared) * size_t(out.channels));
    Result result = kOK;
    int section = 0;
    for (;;)
    {
        float** pcm = nullptr;
        // Gives up to 4096 frames as one array per channel. The arrays belong to the decoder and
        // last until the next read, so they are interleaved into out at once.
        long n = ov_read_float(&file, &pcm, 4096, &section);
        if (n == 0)
            break;
        if (n < 0)
        {
            // A hole or broken link in the middle of the stream: corrupt data.
            result = kErrFormat;
            break;
        }
        // Each link of a chained stream declares its own channels and rate;
        // the samples are read as the first link's, so a link that differs
        // is refused (fewer channels would be read past the link's buffers).
        const vorbis_info* link = ov_info(&file, section);
        if (link == nullptr || link->channels != out.channels || link->rate != info->rate)
        {
            result = kErrFormat;
            break;
        }
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < out.channels; ++c)
                out.samples.push_back(pcm[c][i]);
    }
    // Both the normal end and the error breaks come through here, so the decoder is released once.
    // info and link point into it and must not be used afterwards.
    ov_clear(&file);
    if (result != kOK)
        return result;
    out.frames = int(out.samples.size() / size_t(out.channels));
    // Fewer samples than the stream declared: it ended early.
    if (declared > 0 && out.frames < declared)
        return kErrFileEOF;
    if (out.frames == 0)
        return kErrFormat;
    return kOK;
}

Result DecodeAudio(const uint8_t* data, size_t size, DecodedAudio& out)
{
    if (size >= 4 && std::memcmp(data, "OggS", 4) == 0)
        return DecodeOgg(data, size, out);
    if (size >= 4 && std::memcmp(data, "RIFF", 4) == 0)
        return DecodeWav(data, size, out);
    // MPEG frames are told by their first bytes; modules need the library's probe.
    if (IsMpegAudio(data, size))
        return DecodeMpeg(data, size, out);
    if (IsTrackerModule(data, size))
        return DecodeTracker(data, size, kOutputRate, out);
    return kErrFormat;
}

bool IsSampleBank(const uint8_t* data, size_t size)
{
    return size >= 4 && std::memcmp(data, "VKSB", 4) == 0;
}

// A bank is a four-byte tag, a count, one offset and length pair per sound, then the sounds
// themselves. Offsets count from the start of the bank. The first bad entry ends the work, leaving
// the sounds decoded before it in the vector.
Result DecodeSampleBank(const uint8_t* data, size_t size, std::vector<DecodedAudio>& sounds)
{
    sounds.clear();
    if (!IsSampleBank(data, size) || size < 8)
        return kErrFormat;
    const uint32_t count = ReadLE32Decode(data + 4);
    // Every entry needs its 8 bytes of table: a count past the data is a bad bank.
    if (count > (size - 8) / 8)
        return kErrFileEOF;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t offset = ReadLE32Decode(data + 8 + size_t(i) * 8);
        const uint32_t length = ReadLE32Decode(data + 12 + size_t(i) * 8);
        // Written as a subtraction because offset + length could wrap in 32 bits and pass. The
        // first test keeps size - offset from going below zero.
        if (offset > size || length > size - offset)
            return kErrFileEOF;
        DecodedAudio sound;
        Result result = DecodeAudio(data + offset, length, sound);
        if (result == kOK && (sound.frequency <= 0 || sound.channels <= 0))
            result = kErrFormat;
        if (result != kOK)
            return result;
        sounds.push_back(std::move(sound));
    }
    return kOK;
}

std::vector<uint8_t> EncodeSampleBank(const std::vector<std::vector<uint8_t>>& parts)
{
    std::vector<uint8_t> out = {'V', 'K', 'S', 'B'};
    WriteLE32Encode(out, uint32_t(parts.size()));
    // The first sound starts right after the table. Two parts of 10 and 20 bytes give 8 + 2 * 8 =
    // 24 for the first offset and 34 for the second.
    uint32_t offset = uint32_t(8 + parts.size() * 8);
    for (const std::vector<uint8_t>& part : parts)
    {
        WriteLE32Encode(out, offset);
        WriteLE32Encode(out, uint32_t(part.size()));
        offset += uint32_t(part.size());
    }
    for (const std::vector<uint8_t>& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

std::vector<uint8_t> EncodeWav16(const float* samples, int frames, int channels, int frequency)
{
    std::vector<uint8_t> out;
    uint32_t dataBytes = uint32_t(frames) * uint32_t(channels) * 2u;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 44 bytes of header less 8 is 36, plus the
    // samples.
    WriteLE32Encode(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    WriteLE32Encode(out, 16);
    WriteLE16Encode(out, 1);
    WriteLE16Encode(out, uint16_t(channels));
    WriteLE32Encode(out, uint32_t(frequency));
    WriteLE32Encode(out, uint32_t(frequency) * uint32_t(channels) * 2u);
    WriteLE16Encode(out, uint16_t(channels * 2));
    WriteLE16Encode(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    WriteLE32Encode(out, dataBytes);
    for (size_t i = 0; i < size_t(frames) * size_t(channels); ++i)
    {
        float v = samples[i];
        // Clamping comes before the cast, as a value outside the int16_t range has no defined
        // conversion. 1.5 is stored as 32767 and -1.0 as -32767.
        v = v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : v);
        WriteLE16Encode(out, uint16_t(int16_t(v * 32767.0f)));
    }
    return out;
}
} // namespace AudioKit
