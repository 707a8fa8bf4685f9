/*
 * Carries a blit's settings from setup to the row loops. SetupPixelBlitter must run first: it
 * fills a PixelBlitter from the two formats and the operation bits, and RunScaledBlit then takes
 * it with the bitmaps. A row function gets the same settings, read-only, with a BlitRow describing
 * its work.
 */
#pragma once

#include "Runtime/Objects/Images/Bitmap.h"

// The blitter's internals, shared by its sources and its tests.
enum BlitOperation : uint32_t
{
    // Separate bits, so one `op` can combine them: scaling with filtering is 1 | 4 = 5.
    kBlitScale = 1,
    kBlitConvert = 2,
    kBlitFilter = 4,
};

struct ChannelMapping
{
    uint32_t leftShift = 0;
    uint32_t rightShift = 0;
    uint32_t replicateShift = 32; // 32: no replication
    uint32_t alignedMask = 0;
    uint32_t destinationMask = 0;
};

struct BlitRow
{
    uint8_t* destination = nullptr;
    const uint8_t* source = nullptr;
    const uint8_t* nextSource = nullptr;
    uint64_t count = 0;
    uint32_t xStart = 0;
    uint32_t xStep = 0;
    uint32_t yFraction = 0;
    uint32_t sourceWidth = 0;
};

struct PixelBlitter;
typedef void (*BlitRowFunction)(const PixelBlitter& blitter, const BlitRow& row);

struct PixelBlitter
{
    ChannelMapping red, green, blue, alpha, luminance;
    uint32_t alphaFill = 0;
    PixelFormatDesc dstFormat;
    PixelFormatDesc srcFormat;
    uint32_t op = 0;
    BlitRowFunction rowFunction = nullptr;
    uint32_t shortWeightBits = 0;
    bool replicateAlphaWhenScaled = false;
};

void SetupPixelBlitter(PixelBlitter& out, const PixelFormatDesc& dst, const PixelFormatDesc& src, uint32_t op);
void RunScaledBlit(const PixelBlitter& blitter, const Bitmap& dst, const Bitmap& src);
