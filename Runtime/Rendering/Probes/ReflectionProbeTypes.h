#pragma once

#include <cstdint>

#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"
#include "Core/Math/Vector3.h"
#include "Core/Math/Vector4.h"

// The reflection a renderer blends: two probes and the weight of the first,
// as the render loops upload them.
struct ReflectionProbeBlendData
{
    struct Probe
    {
        Vector3f center = Vector3f(0, 0, 0);
        Vector3f extents = Vector3f(0, 0, 0);
        TextureID texture = 0;
        Vector4f hdr = Vector4f(0, 0, 0, 0);
        Vector3f position = Vector3f(0, 0, 0);
        // Above 0: reflections are projected onto the box.
        float boxProjection = 0.0f;

        bool operator==(const Probe& other) const;
    };
    Probe probes[2];
    float weight = 0.0f;

    // Equal in the 132 bytes a renderer gets (both records and the weight).
    bool operator==(const ReflectionProbeBlendData& other) const;
    bool operator!=(const ReflectionProbeBlendData& other) const { return !(*this == other); }
};
static_assert(sizeof(ReflectionProbeBlendData::Probe) == 64, "a probe record is 64 bytes");
static_assert(sizeof(ReflectionProbeBlendData) == 136, "two records and the weight");

// What the selection reads of one cube probe, beside its bounds.
struct ReflectionProbeData
{
    TextureID texture = 0;
    Vector4f hdr = Vector4f(0, 0, 0, 0);
    // The probe's own position, without the box offset.
    Vector3f position = Vector3f(0, 0, 0);
    float boxProjection = 0.0f;
    int32_t importance = 0;
};
static_assert(sizeof(ReflectionProbeData) == 48, "one cube slot is 48 bytes");

// The place of a planar probe: its position and forward axis.
struct ReflectionProbePlanarFrame
{
    Vector3f position = Vector3f(0, 0, 0);
    Vector3f forward = Vector3f(0, 0, 1);
};

// One planar slot: its axes divided by the probe's scale, texture and decode values.
struct ReflectionProbePlanarData
{
    Vector3f right = Vector3f(1, 0, 0);
    Vector3f up = Vector3f(0, 1, 0);
    TextureID texture = 0;
    Vector4f hdr = Vector4f(0, 0, 0, 0);
};
static_assert(sizeof(ReflectionProbePlanarData) == 48, "one planar slot is 48 bytes");
