/*
 * Builds Metal shader programs and feeds them their values for a draw. Shader text is compiled
 * into a library, one entry point is looked up in it, and the program object keeps that function
 * until it is replaced or the program is destroyed. For drawing, values come either from a packed
 * stream or from a table of built-in values; both paths convert floats to the declared storage
 * type and write them into the constant ring at the program's stage. The packed stream is read in
 * parameter order, uniforms before textures, so its writer must use exactly that order.
 */
#include <cstring>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Device/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Device/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/Objects/Images/Bitmap.h"

// Returns null when there is no device or when compilation fails; the caller must release a
// library it gets.
MetalStandin::Library* CompileMetalLibrary(const std::string& source)
{
    MetalStandin::Device* device = GetMetalState().device;
    if (device == nullptr)
        return nullptr;
    MetalStandin::CompileError error;
    MetalStandin::Library* library = device->newLibraryWithSource(source, error);
    if (library == nullptr)
    {
        PrintConsole("%s\n%s\n\n", error.localizedDescription.empty() ? "<unknown>" : error.localizedDescription.c_str(),
                     error.localizedFailureReason.c_str());
        // The source after its leading empty lines.
        size_t start = 0;
        while (start < source.size() && (source[start] == '\n' || source[start] == '\r'))
            ++start;
        PrintConsoleLines(source.c_str() + start, 1023);
    }
    return library;
}

// Any kind other than 1 becomes 2, so later code needs to tell only two stages apart.
GpuProgramMetal::GpuProgramMetal(int programKind) : kind(programKind == 1 ? 1 : 2)
{
    m_ProgramKind = kind;
    m_ImplementationType = 2;
}

GpuProgramMetal::~GpuProgramMetal()
{
    MetalStandin::Release(function);
    if (name != nullptr)
        VELKO_DELETE(name, kMemGfxDevice);
}

// Unlike the other two creators, this returns an object even on failure, marked with
// m_NotSupported. The kind 1 passed here is provisional, since InitFromText sets it from the text.
GpuProgramMetal* GpuProgramMetal::CreateFromText(const std::string& text)
{
    GpuProgramMetal* program = VELKO_NEW(GpuProgramMetal, kMemGfxDevice)(1);
    program->InitFromText(text);
    return program;
}

void GpuProgramMetal::InitFromText(const std::string& text)
{
    // The text starts with an eight-character tag and one more character, and the source begins at
    // index 9. Text shorter than the tag compares unequal and gives kind 2.
    kind = text.compare(0, 8, "metal_vs") == 0 ? 1 : 2;
    m_ProgramKind = kind;
    // Both flags come from a plain text search, so a match inside a shader comment counts too.
    mayDiscard = text.find("discard_fragment") != std::string::npos;
    writesDepth = text.find("[[depth(") != std::string::npos;
    MetalStandin::Library* library = text.size() > 9 ? CompileMetalLibrary(text.substr(9)) : nullptr;
    // The null test comes first so that a failed compile doesn't also report a missing entry
    // point.
    const bool found = library != nullptr && LoadEntryPoint(library, "xlatMtlMain");
    MetalStandin::Release(library);
    if (!found)
        m_NotSupported = true;
}

// Replaces the held function even on failure, when it becomes null. The library stays the caller's
// to release.
bool GpuProgramMetal::LoadEntryPoint(MetalStandin::Library* library, const char* entryName)
{
    MetalStandin::Function* found = library != nullptr ? library->newFunctionWithName(entryName) : nullptr;
    MetalStandin::Release(function);
    function = found;
    if (found == nullptr)
        PrintConsole("Metal: Failed to get shader entry point '%s'\n", entryName);
    return found != nullptr;
}

GpuProgramMetal* GpuProgramMetal::CreateFromSource(int programKind, const std::string& source, const char* entryName)
{
    MetalStandin::Library* library = CompileMetalLibrary(source);
    if (library == nullptr)
        return nullptr;
    GpuProgramMetal* program = CreateFromLibrary(programKind, library, entryName);
    MetalStandin::Release(library);
    return program;
}

GpuProgramMetal* GpuProgramMetal::CreateFromLibrary(int programKind, MetalStandin::Library* library, const char* entryName)
{
    if (library == nullptr)
        return nullptr;
    // This reference is dropped right after the lookup, so the caller's own count is unchanged on
    // success and failure alike.
    MetalStandin::Retain(library);
    GpuProgramMetal* program = VELKO_NEW(GpuProgramMetal, kMemGfxDevice)(programKind);
    const bool found = program->LoadEntryPoint(library, entryName);
    MetalStandin::Release(library);
    if (!found)
    {
        VELKO_DELETE(program, kMemGfxDevice);
        return nullptr;
    }
    return program;
}

// Does no bounds check: the caller must have tested the range with UniformBytes, whose sizes have
// to match the bytes copied here. Converted types pass through scratch, whose 64 bytes hold at
// most 16 four-byte values.
void WriteUniformValue(uint8_t* base, int valueType, int offset, const float* source, int count)
{
    alignas(16) uint8_t scratch[64];
    uint8_t* destination = base + offset;
    switch (valueType)
    {
    case 0:
        if (count * 4 == 4 || count * 4 == 8)
            std::memcpy(destination, source, size_t(count) * 4);
        else
            std::memcpy(destination, source, size_t(count) * 4);
        return;
    case 2:
        for (int i = 0; i < count; ++i)
            scratch[i] = source[i] != 0.0f ? 1 : 0;
        std::memcpy(destination, scratch, size_t(count));
        return;
    case 3:
        for (int i = 0; i < count; ++i)
        {
            const uint16_t half = FloatToHalfValue(source[i]);
            std::memcpy(scratch + i * 2, &half, 2);
        }
        std::memcpy(destination, scratch, size_t(count) * 2);
        return;
    case 4:
        for (int i = 0; i < count; ++i)
        {
            // Going through int32_t keeps negative input defined, and the low 16 bits are kept:
            // -1.5 becomes -1 and is stored as 0xFFFF.
            const uint16_t value = uint16_t(int32_t(source[i]));
            std::memcpy(scratch + i * 2, &value, 2);
        }
        std::memcpy(destination, scratch, size_t(count) * 2);
        return;
    default:
        for (int i = 0; i < count; ++i)
        {
            // The fraction is dropped toward zero, so 2.9 gives 2 and -2.9 gives -2.
            const int32_t value = int32_t(source[i]);
            std::memcpy(scratch + i * 4, &value, 4);
        }
        std::memcpy(destination, scratch, size_t(count) * 4);
        return;
    }
}

namespace
{
int UniformBytes(int valueType, int count)
{
    switch (valueType)
    {
    case 2:
        return count;
    case 3:
    case 4:
        return count * 2;
    default:
        return count * 4;
    }
}
} // namespace

// Handles only the first constant buffer. The cursor is a reference so that Apply can go on
// reading textures where the uniforms ended.
void GpuProgramMetal::WriteUniforms(const GpuProgramParameters& parameters, const uint8_t*& cursor, const uint8_t* builtinValues)
{
    const std::vector<GpuProgramParameters::ConstantBufferParameter>& buffers = parameters.GetConstantBuffers();
    if (buffers.empty() || buffers[0].values.empty())
        return;
    GfxDevice& device = GetRealGfxDevice();
    if (device.GetRenderer() != kGfxRendererMetal)
        return;
    ConstantBufferRingMetal& ring = static_cast<GfxDeviceMetal&>(device).GetConstantRing();
    if (ring.mapped == nullptr)
        return;
    uint8_t* base = ring.StageBase(kind);
    const int32_t blockBytes = buffers[0].size;
    for (const GpuProgramParameters::ValueParameter& value : buffers[0].values)
    {
        const float* source = nullptr;
        int count = 0;
        if (value.rows == 1)
        {
            count = value.cols;
            // Each built-in vector takes four floats, so index 3 starts at float 12.
            if (builtinValues != nullptr)
                source = reinterpret_cast<const float*>(builtinValues) + 4 * (uint32_t(value.nameId) & kBuiltinIndexMask);
            else
            {
                source = reinterpret_cast<const float*>(cursor);
                // A vector fills 16 bytes of the stream even when it has fewer than four columns.
                cursor += 16;
            }
        }
        else
        {
            count = 16;
            // Built-in matrices follow all the vectors, 16 floats each; index 2 starts 32 floats
            // past the end of the vectors.
            if (builtinValues != nullptr)
                source = reinterpret_cast<const float*>(builtinValues) + 4 * kBuiltinVectorCount + 16 * (uint32_t(value.nameId) & kBuiltinIndexMask);
            else
            {
                int32_t n = 0;
                std::memcpy(&n, cursor, 4);
                source = reinterpret_cast<const float*>(cursor + 4);
                // A matrix is stored as a count and then its floats, so a count of 16 moves the
                // cursor 68 bytes. A negative count is treated as zero.
                cursor += 4 + 4 * int64_t(n > 0 ? n : 0);
            }
        }
        // An offset from program data outside the declared block would write
        // into the next draw's constants (or past the ring buffer).
        if (value.location < 0 || value.location + UniformBytes(value.type, count) > blockBytes)
        {
            ReportMessageOnce(FormatString("Metal: a uniform at offset %d (%d bytes) passes its constant buffer of %d bytes; it is not written",
                                           value.location, UniformBytes(value.type, count), blockBytes),
                              kErrorMode, 0);
            // The cursor has already passed this value, so the ones after it are still read from
            // the right place.
            continue;
        }
        WriteUniformValue(base, value.type, value.location, source, count);
    }
}

void GpuProgramMetal::Apply(const GpuProgramParameters* parameters, const uint8_t* values)
{
    if (parameters == nullptr || values == nullptr)
        return;
    const uint8_t* cursor = values;
    WriteUniforms(*parameters, cursor, nullptr);
    GfxDevice& device = GetRealGfxDevice();
    for (const GpuProgramParameters::TextureParameter& texture : parameters->GetTextureParams())
    {
        TextureBinding binding;
        // Each texture record is 16 bytes: the texture in the first 8, the mip bias in the next 4,
        // and the dimension in byte 12.
        std::memcpy(&binding.texture, cursor, 8);
        std::memcpy(&binding.mipBias, cursor + 8, 4);
        binding.dimension = cursor[12];
        cursor += 16;
        // Only the low four bits of the dimension byte are passed on, and the mip bias is replaced
        // by zero unless the kind is 2.
        device.SetTexture(ShaderType(kind), texture.index, texture.samplerIndex, binding.texture, TextureDimension(binding.dimension & 15),
                          kind == 2 ? binding.mipBias : 0.0f);
    }
}

void GpuProgramMetal::ApplyBuiltinValues(const GpuProgramParameters& parameters, const uint8_t* builtinValues)
{
    // The null cursor is never read as long as builtinValues is non-null, which callers must
    // ensure. No textures are bound on this path.
    const uint8_t* cursor = nullptr;
    WriteUniforms(parameters, cursor, builtinValues);
}
