#pragma once

#include <cstdint>

class Object;

// What the network layer uses of the legacy animation module to keep an
// observed Animation component in step: 12 bytes a state, in the
// component's state order: enabled (1 byte, then 3 zero bytes), weight
// (float), time (float), native byte order.
class IAnimationStateNetworkProvider
{
public:
    virtual ~IAnimationStateNetworkProvider() = default;
    // Builds the component's states when needed; 0 for anything else.
    virtual int GetNetworkAnimationStateCount(Object& component) = 0;
    virtual void GetNetworkAnimationState(Object& component, uint8_t* buffer, int count) = 0;
    virtual void SetNetworkAnimationState(Object& component, const uint8_t* buffer, int count) = 0;
};

constexpr int kNetworkAnimationStateSize = 12;
