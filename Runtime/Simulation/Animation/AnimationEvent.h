#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "Runtime/Objects/BaseClasses/PPtr.h"

// A clip's timed call of a script method with at most one argument.
struct AnimationEvent
{
    float time = 0.0f;
    std::string functionName;
    std::string data;
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0.0f;
    int32_t intParameter = 0;
    int32_t messageOptions = 0;

    static const char* GetTypeString() { return "AnimationEvent"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TRANSFER(time);
        TRANSFER(functionName);
        TRANSFER(data);
        TRANSFER(objectReferenceParameter);
        TRANSFER(floatParameter);
        TRANSFER(intParameter);
        TRANSFER(messageOptions);
    }
};

// The values a clip stores in "m_WrapMode".
enum WrapMode
{
    kWrapDefault = 0,
    kWrapOnce = 1,
    kWrapLoop = 2,
    kWrapPingPong = 4,
    kWrapClampHold = 8,
};

// The time mapped into the range (start, stop) by the wrap mode. An empty
// range maps every time to its start under Loop and PingPong.
float WrapTime(std::pair<float, float> range, int wrapMode, float time);
