#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The messages between the local matchmaker and the players' processes, over
// the network kit's reliable UDP. Each starts with its identifier; texts are
// a 16-bit length and their bytes, numbers little-endian.
namespace Services
{
enum MatchMessage : uint8_t
{
    // player -> matchmaker: min players, max players, group, player id, alias
    kMatchFind = 140,
    // matchmaker -> player: expected count, then the other players (id, alias)
    kMatchStarted = 141,
    // player -> matchmaker: mode, the target ids (none: all), the bytes
    kMatchSend = 142,
    // matchmaker -> player: sender id, the bytes
    kMatchData = 143,
    // player -> matchmaker: the player leaves the match
    kMatchLeave = 144,
    // matchmaker -> player: expected count, the other players, then the
    // player whose state changed and the state (1 connected, 2 disconnected)
    kMatchUpdated = 145,
    // player -> matchmaker: stop looking for a match
    kMatchCancel = 146,
};

// The longest text and byte block the wire carries; longer is refused.
constexpr size_t kMaxMatchText = 256;
constexpr size_t kMaxMatchBytes = 64 * 1024;
constexpr size_t kMaxMatchPlayers = 16;

class MatchWriter
{
public:
    explicit MatchWriter(MatchMessage id) { m_Bytes.push_back(id); }
    MatchWriter& U8(uint8_t value)
    {
        m_Bytes.push_back(value);
        return *this;
    }
    MatchWriter& I32(int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            m_Bytes.push_back(uint8_t(uint32_t(value) >> (8 * i)));
        return *this;
    }
    MatchWriter& Text(const std::string& text)
    {
        const size_t size = text.size() < kMaxMatchText ? text.size() : kMaxMatchText;
        m_Bytes.push_back(uint8_t(size));
        m_Bytes.push_back(uint8_t(size >> 8));
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.begin() + std::ptrdiff_t(size));
        return *this;
    }
    MatchWriter& Bytes(const std::vector<uint8_t>& bytes)
    {
        I32(int32_t(bytes.size()));
        m_Bytes.insert(m_Bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    const std::vector<uint8_t>& Data() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};

// Reads a received message; every read checks what is left, and a failed
// read makes every later one fail too.
class MatchReader
{
public:
    MatchReader(const std::vector<uint8_t>& bytes) : m_Bytes(bytes), m_At(1) {}
    bool Ok() const { return m_Ok; }
    bool AtEnd() const { return m_At == m_Bytes.size(); }
    uint8_t U8()
    {
        if (!Need(1))
            return 0;
        return m_Bytes[m_At++];
    }
    int32_t I32()
    {
        if (!Need(4))
            return 0;
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(m_Bytes[m_At++]) << (8 * i);
        return int32_t(value);
    }
    std::string Text()
    {
        if (!Need(2))
            return std::string();
        const size_t size = size_t(m_Bytes[m_At]) | size_t(m_Bytes[m_At + 1]) << 8;
        m_At += 2;
        if (size > kMaxMatchText || !Need(size))
            return Fail(), std::string();
        std::string text(m_Bytes.begin() + std::ptrdiff_t(m_At), m_Bytes.begin() + std::ptrdiff_t(m_At + size));
        m_At += size;
        return text;
    }
    std::vector<uint8_t> Bytes()
    {
        const int32_t size = I32();
        if (size < 0 || size_t(size) > kMaxMatchBytes || !Need(size_t(size)))
            return Fail(), std::vector<uint8_t>();
        std::vector<uint8_t> bytes(m_Bytes.begin() + std::ptrdiff_t(m_At), m_Bytes.begin() + std::ptrdiff_t(m_At + size_t(size)));
        m_At += size_t(size);
        return bytes;
    }

private:
    bool Need(size_t count)
    {
        if (!m_Ok || m_Bytes.size() - m_At < count)
            return Fail();
        return true;
    }
    bool Fail()
    {
        m_Ok = false;
        return false;
    }

    const std::vector<uint8_t>& m_Bytes;
    size_t m_At;
    bool m_Ok = true;
};
} // namespace Services
