#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The peer-to-peer test game's packages: fields one after another,
// little-endian, the id first; no length, version or checksum.
class BasePackage
{
public:
    virtual ~BasePackage() = default;
    virtual int32_t getId() const = 0;

    void initWriter();
    void writeInt(int32_t value);
    void writeFloat(float value);
    // Writes nothing: no package has a text.
    void writeString(const std::string& value);
    // Exactly the bytes written so far.
    std::vector<uint8_t> getBytes() const;
    void send() const;

private:
    // Appends values to the package's bytes, least significant byte first.
    struct Writer
    {
        std::vector<uint8_t>* target = nullptr;
        void Write(uint32_t bits);
    };
    std::vector<uint8_t> buffer;
    Writer writer;
};

// A sphere put at a world point: id 1, x, y.
class ObjectCreatePackage : public BasePackage
{
public:
    ObjectCreatePackage(float x, float y);
    int32_t getId() const override { return 1; }
};

// Sent when the game starts: id 2 and 1.1.
class HelloPackage : public BasePackage
{
public:
    HelloPackage();
    int32_t getId() const override { return 2; }
};

// Reads a received package in order; a read past its end raises the
// runtime's index error. It keeps the bytes itself, so a reader outlives
// the array it was made from.
class ByteBuffer
{
public:
    explicit ByteBuffer(std::vector<uint8_t> buffer) : buffer(std::move(buffer)) {}
    int32_t readInt();
    float readFloat();

    int32_t pointer = 0;

private:
    uint32_t ReadBits();
    std::vector<uint8_t> buffer;
};

// The game's sender: every package goes reliably to all other players of
// the real-time match. (Not the engine's network manager.)
namespace PeerToPeerGame
{
struct NetworkManager
{
    static void send(const BasePackage& package);
};
// What a received package does: a sphere package puts a red sphere at its
// point, another is logged by its id (the sender is not looked at).
void HandleReceivedPackage(const std::vector<uint8_t>& data);
} // namespace PeerToPeerGame
