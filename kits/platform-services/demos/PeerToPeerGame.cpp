// The peer-to-peer test game over a real-time match: once every player is
// connected, a press puts a green sphere at the pressed point and sends it;
// the other players put a red sphere there. A disconnection starts over.
#include "kits/platform-services/demos/PeerToPeerGame.h"

#include <cstring>
#include <memory>

#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "kits/platform-services/GameCenter_RTM.h"
#include "kits/platform-services/demos/PTPGameController.h"

// Shifting makes the byte order independent of the machine: 0x01020304 is stored as 04 03 02 01.
void BasePackage::Writer::Write(uint32_t bits)
{
    for (int i = 0; i < 4; ++i)
        target->push_back(uint8_t(bits >> (8 * i)));
}

// Must run before the first write, because the writer has no target until then. The derived
// constructors call it, since getId is pure virtual in the base and can't be reached from a base
// constructor.
void BasePackage::initWriter()
{
    writer.target = &buffer;
    writeInt(getId());
}

void BasePackage::writeInt(int32_t value)
{
    writer.Write(uint32_t(value));
}

void BasePackage::writeFloat(float value)
{
    // The float's bit pattern is copied, not its value converted: 1.0f becomes 0x3F800000 and is
    // sent as 00 00 80 3F.
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    writer.Write(bits);
}

void BasePackage::writeString(const std::string&) {}

std::vector<uint8_t> BasePackage::getBytes() const
{
    return std::vector<uint8_t>(buffer.begin(), buffer.end());
}

void BasePackage::send() const
{
    PeerToPeerGame::NetworkManager::send(*this);
}

// Gives 12 bytes: the id, then x, then y. HandleReceivedPackage reads them in the same order, so
// both must change together.
ObjectCreatePackage::ObjectCreatePackage(float x, float y)
{
    initWriter();
    writeFloat(x);
    writeFloat(y);
}

HelloPackage::HelloPackage()
{
    initWriter();
    writeFloat(1.1f);
}

uint32_t ByteBuffer::ReadBits()
{
    // The sign is tested first because pointer is public and the cast would turn a negative value
    // into a huge one. In a 12-byte package a read at 8 passes, and one at 12 raises the error
    // without moving the pointer.
    if (pointer < 0 || size_t(pointer) + 4 > buffer.size())
        RaiseIndexOutOfRangeException("Index was outside the bounds of the array.");
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= uint32_t(buffer[size_t(pointer) + size_t(i)]) << (8 * i);
    pointer += 4;
    return bits;
}

int32_t ByteBuffer::readInt()
{
    return int32_t(ReadBits());
}

float ByteBuffer::readFloat()
{
    const uint32_t bits = ReadBits();
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

namespace PeerToPeerGame
{
void NetworkManager::send(const BasePackage& package)
{
    GameCenter_RTM::instance()->SendDataToAll(package.getBytes(), GK_MatchSendDataMode::RELIABLE);
}

void HandleReceivedPackage(const std::vector<uint8_t>& data)
{
    ByteBuffer b(data);
    const int32_t id = b.readInt();
    if (id == 1)
    {
        Pavrel::AlwaysLog("Sphere pack");
        // Two separate statements fix the order of the reads; as arguments of one call they could
        // be evaluated in either order.
        const float x = b.readFloat();
        const float y = b.readFloat();
        if (PTPGameController* controller = PTPGameController::Instance())
            controller->createRedSphere(VelkoEngine::Vector3(x, y, 1.0f));
    }
    else
        Pavrel::AlwaysLog("Got pack wit id: " + std::to_string(id));
}
} // namespace PeerToPeerGame
