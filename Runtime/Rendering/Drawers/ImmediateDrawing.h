#pragma once

#include <cstdint>

#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;
class Matrix4x4f;
class Mesh;
struct MeshBuffers;
struct Quaternionf;
struct Vector3f;
struct ColorRGBAf;

// Drawing without a renderer component, on the current device; every draw is
// counted in the device's frame statistics.

// One submesh with the pass set up last (an index past the last submesh draws
// the last one).
void DrawMeshRaw(const ChannelAssigns& channels, Mesh& mesh, int submesh);
// The same from buffers the mesh gave for the channels.
void DrawMeshBuffers(const MeshBuffers& buffers, Mesh& mesh, const ChannelAssigns& channels, int submesh);
// At the matrix, in the current camera's view when a camera renders; -1
// draws every submesh in order. The device's world and view return after.
void DrawMeshWithMatrix(const ChannelAssigns& channels, Mesh& mesh, const Matrix4x4f& matrix, int submesh, int transformType);
void DrawMeshAtPosition(const ChannelAssigns& channels, Mesh& mesh, const Vector3f& position, const Quaternionf& rotation, int submesh);

// Geometry the vertex program makes by itself: no buffers.
void DrawProcedural(int topology, int vertexCount, int instanceCount);
// Counts read from an argument buffer (a compute buffer of the indirect
// kind), on devices that draw instances and read draw arguments from buffers.
void DrawProceduralIndirect(int topology, ComputeBufferID argumentBuffer, int argumentOffset);
// A mesh drawn from the device's shared dynamic buffer on the devices that
// need it; on every device of this platform the mesh's own buffers, submesh 0.
void DrawMeshDynamic(const ChannelAssigns& channels, Mesh& mesh, uint32_t channelMask);

// The device's clear when it can clear this viewport, else a drawn clear.
void ClearRenderTarget(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil);
// Draws a quad over the viewport with the built-in clear shader's pass for
// the flags; nothing without that shader.
void ClearWithShader(uint32_t clearFlags, const ColorRGBAf& color);

// A quad over the unit square of the current (orthographic) matrices, white,
// with texture coordinates up to (uMax, vMax), flipped vertically on request.
void DrawFullScreenQuad(GfxDevice& device, const ChannelAssigns* channels, bool flipVertically, float uMax, float vMax);
