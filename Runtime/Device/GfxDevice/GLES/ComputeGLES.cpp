/*
 * Runs compute kernels on OpenGL ES: it builds and reflects their programs, owns the compute
 * buffers, binds resources and dispatches. A kernel's lists are resolved once by name, then
 * UpdateComputeResources binds what they name and DispatchComputeProgram runs the kernel. Shader
 * writes are tracked by markers: a write stamps the buffer or texture, a later use compares that
 * stamp with the last barrier of its kind, and missing barriers collect until a dispatch or draw
 * issues them. CPU access to a buffer cannot wait for that and issues its barrier at once. Draws
 * can also write, through the random write slots, which are bound again for each draw.
 */
#include "Runtime/Device/GfxDevice/GLES/ComputeGLES.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Device/GfxDevice/GLES/BuffersGLES.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Device/GfxDevice/GLES/ProgramReflectionGLES.h"
#include "Runtime/Device/GfxDevice/GLES/RenderSurfacesGLES.h"

namespace
{
// Bits of the type flags given to CreateComputeBuffer. Append or counter adds a separate counter
// buffer; draw-indirect makes each binding ask for a command barrier too.
constexpr uint32_t kComputeBufferAppend = 2;
constexpr uint32_t kComputeBufferCounter = 4;
constexpr uint32_t kComputeBufferDrawIndirect = 256;

// Bools are passed as ints because GL has no separate upload call for them; whatever is neither
// float, int nor bool is treated as unsigned.
int ComputeParamTypeOf(int reflectedType)
{
    switch (reflectedType)
    {
    case GlslReflection::kFloat:
        return kComputeParamFloat;
    case GlslReflection::kInt:
    case GlslReflection::kBool:
        return kComputeParamInt;
    default:
        return kComputeParamUInt;
    }
}

// The reflected values of one block (-1: the loose ones) as compute
// parameters. Reflection lists a vector array as a placeholder without
// components followed by its elements; they fold back into one parameter.
std::vector<ComputeShaderParam> ComputeParamsOf(const GlslReflection& reflection, int block)
{
    std::vector<ComputeShaderParam> params;
    const std::vector<GlslReflection::Value>& values = reflection.values;
    for (size_t i = 0; i < values.size(); ++i)
    {
        const GlslReflection::Value& value = values[i];
        if (value.block != block)
            continue;
        ComputeShaderParam param;
        param.name = InternShaderPropertyName(value.name.c_str());
        param.type = ComputeParamTypeOf(value.type);
        param.offset = value.location;
        param.arraySize = 1;
        // Vectors are stored as one column: a reflected 1 row by 4 columns becomes rowCount 4,
        // colCount 1. SetComputeUniform relies on this to tell vectors from matrices.
        const bool isMatrix = value.rows > 1;
        param.rowCount = isMatrix ? value.rows : value.cols;
        param.colCount = isMatrix ? value.cols : 1;
        if (value.cols == 0)
        {
            int elements = 0;
            // Elements are recognised by the placeholder's name plus a running index. A
            // placeholder "w" followed by "w0", "w1" and "w2" gives arraySize 3, and i moves past
            // all three so that they do not become parameters themselves. A placeholder with no
            // elements ends up with arraySize 0.
            while (i + 1 < values.size() && values[i + 1].name == value.name + std::to_string(elements))
            {
                param.rowCount = values[i + 1].cols;
                ++elements;
                ++i;
            }
            param.arraySize = elements;
        }
        params.push_back(param);
    }
    return params;
}

// The entry of that name in the first list, else in the second.
ComputeShaderResource* FindResource(std::vector<ComputeShaderResource>& list, std::vector<ComputeShaderResource>& orElse, int32_t name)
{
    // The result points into one of the two vectors, so it must not be kept across a change to
    // that vector's size.
    for (std::vector<ComputeShaderResource>* in : {&list, &orElse})
        for (ComputeShaderResource& entry : *in)
            if (entry.name == name)
                return &entry;
    return nullptr;
}

ComputeShaderResource MakeResource(int32_t name, int32_t bindPoint, int32_t secondaryBindPoint = 0)
{
    ComputeShaderResource entry;
    entry.name = name;
    entry.bindPoint = bindPoint;
    entry.secondaryBindPoint = secondaryBindPoint;
    return entry;
}

// Hands both GL buffers back but leaves the table entry in place; the caller erases or overwrites
// it. The cleared pointers keep a repeated call from releasing twice.
void ReleaseComputeBuffer(ComputeBufferGLES& buffer)
{
    if (buffer.data != nullptr)
        buffer.data->Release();
    if (buffer.counter != nullptr)
        buffer.counter->Release();
    buffer.data = buffer.counter = nullptr;
}

ComputeProgramGLES* ProgramOf(void* program)
{
    return static_cast<ComputeProgramGLES*>(program);
}

// The pointer alone is not enough: CreateComputeProgram returns a record even when linking fails,
// so the GL name is tested too.
bool IsLinked(const ComputeProgramGLES* program)
{
    return program != nullptr && program->program != kGLInvalidName;
}

// The sampler kind of a texture unit from the kernel's fixed-state samplers
// ((state << 16) | unit each): states 0-3 are the device's four shared
// samplers; a unit without one, or another state, samples with the
// texture's own parameters (kind 4), as draws do.
int ComputeSamplerKindForUnit(int unit, unsigned samplerCount, const uint32_t* samplers)
{
    // The first matching entry wins. An entry of 0x00020005 means unit 5 with state 2, so unit 5
    // gets kind 2, while 0x00070005 would give kind 4. A null list skips the loop.
    for (unsigned i = 0; samplers != nullptr && i < samplerCount; ++i)
        if (int(samplers[i] & 0xFFFFu) == unit)
        {
            const uint32_t state = samplers[i] >> 16;
            return state < 4 ? int(state) : 4;
        }
    return 4;
}
} // namespace

// Maps a tracker index to its single GL barrier bit. The table has to stay in the order of the
// tracker's index constants, and an index outside 0 to kIndexCount - 1 would read past it.
GLbitfield MemoryBarrierTrackerGLES::IndexBit(int index)
{
    static const GLbitfield kBits[kIndexCount] = {
        GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT, GL_ELEMENT_ARRAY_BARRIER_BIT,  GL_UNIFORM_BARRIER_BIT,
        GL_TEXTURE_FETCH_BARRIER_BIT,       GL_SHADER_IMAGE_ACCESS_BARRIER_BIT, GL_COMMAND_BARRIER_BIT,
        GL_PIXEL_BUFFER_BARRIER_BIT,        GL_TEXTURE_UPDATE_BARRIER_BIT, GL_BUFFER_UPDATE_BARRIER_BIT,
        GL_FRAMEBUFFER_BARRIER_BIT,         GL_TRANSFORM_FEEDBACK_BARRIER_BIT, GL_ATOMIC_COUNTER_BARRIER_BIT,
        GL_SHADER_STORAGE_BARRIER_BIT,
    };
    return kBits[index];
}

// Issues one kind of barrier immediately if the marked write is newer than the last barrier of
// that kind. It serves buffer uploads, reads and copies, which happen outside the draws and
// dispatches that Issue precedes. With the last barrier at 5, marker 5 counts as covered and
// marker 6 needs a new barrier.
void MemoryBarrierTrackerGLES::CheckNow(ApiLayerGLES& api, int index, uint64_t marker)
{
    if (m_LastBarrier[index] >= marker)
        return;
    if (api.glMemoryBarrier != nullptr)
        api.glMemoryBarrier(IndexBit(index));
    m_LastBarrier[index] = m_Counter++;
    // This kind is now settled, so the next Issue need not repeat it.
    m_Pending &= ~IndexBit(index);
}

// Only notes the need for a barrier. Binding ten written resources of one kind thus costs a single
// bit in the one glMemoryBarrier call that Issue makes.
void MemoryBarrierTrackerGLES::Require(int index, uint64_t marker)
{
    if (m_LastBarrier[index] < marker)
        m_Pending |= IndexBit(index);
}

// Issues the pending barriers that matter to the coming draw or dispatch. Bits outside the
// relevant mask stay pending for a later call instead of being lost.
void MemoryBarrierTrackerGLES::Issue(ApiLayerGLES& api)
{
    const GLbitfield issued = m_Pending & m_Relevant;
    if (issued != 0)
    {
        if (api.glMemoryBarrier != nullptr)
            api.glMemoryBarrier(issued);
        // Each issued kind is stamped with the current counter, so markers up to that value no
        // longer ask for it.
        for (int index = 0; index < kIndexCount; ++index)
            if ((issued & IndexBit(index)) != 0)
                m_LastBarrier[index] = m_Counter;
        m_Pending &= ~issued;
    }
    // The counter advances even when nothing was issued, which separates the writes of successive
    // draws and dispatches. The relevant mask lasts for one call: it falls back to the draw bits,
    // so a dispatch or an indirect draw has to set its own mask each time.
    ++m_Counter;
    m_Relevant = kDrawBits;
}

// The table holds plain pointers to manager buffers, so they have to be handed back here;
// destroying the map alone would not release them.
ComputeStateGLES::~ComputeStateGLES()
{
    for (auto& entry : buffers)
        ReleaseComputeBuffer(entry.second);
}

ComputeBufferGLES* ComputeStateGLES::FindBuffer(ComputeBufferID id)
{
    const auto found = buffers.find(id);
    return found != buffers.end() ? &found->second : nullptr;
}

// Tells whether glBindImageTexture can take the format. The list holds four-component formats and
// the 32-bit single-component ones; three-component formats such as GL_RGB8, for example, give
// false.
bool IsImageUnitFormatGLES(GLenum internalFormat)
{
    switch (internalFormat)
    {
    case GL_RGBA32F:
    case GL_RGBA16F:
    case GL_R32F:
    case GL_RGBA8:
    case GL_RGBA8_SNORM:
    case GL_RGBA32UI:
    case GL_RGBA16UI:
    case GL_RGBA8UI:
    case GL_R32UI:
    case GL_RGBA32I:
    case GL_RGBA16I:
    case GL_RGBA8I:
    case GL_R32I:
        return true;
    default:
        return false;
    }
}

// Creates the compute state on first use. Functions that merely look something up test
// m_State.compute instead, so a device that never uses compute does not allocate it.
ComputeStateGLES& GfxDeviceGLES::GetComputeState()
{
    if (m_State.compute == nullptr)
        m_State.compute = std::make_unique<ComputeStateGLES>();
    return *m_State.compute;
}

// While a kernel is current, m_State.program still names the draw program. This brings GL back in
// line with it, so the next draw does not run with the kernel's program bound. Without a draw
// program nothing changes.
void GfxDeviceGLES::RestoreDrawProgram()
{
    if (m_State.program != nullptr)
        UseProgramGLES(m_Api, m_State.program->GetProgram(), m_State.program->UsesTessellation(), m_State.program->GetPatchVertices());
}

// Returns null for missing compute support, empty code or a shader that fails to compile. A failed
// link is reported but still yields a record, which the other functions screen with IsLinked.
void* GfxDeviceGLES::CreateComputeProgram(const uint8_t* code, size_t size)
{
    if (!gGraphicsCaps.hasComputeShaders || code == nullptr || size == 0)
        return nullptr;
    // The code comes with a length and need not end in a zero byte; the copy supplies the
    // terminator that c_str() needs.
    const std::string source(reinterpret_cast<const char*>(code), size);
    GLuint shader = m_Api.CreateShader(5, source.c_str());
    if (!m_Api.CheckShader(shader))
        return nullptr;
    ComputeProgramGLES* program = new ComputeProgramGLES;
    program->program = m_Api.glCreateProgram();
    m_Api.glAttachShader(program->program, shader);
    m_Api.glLinkProgram(program->program);
    // GL keeps an attached shader until its program is deleted, and the linked program no longer
    // depends on the shader object, so it can be given up whatever the link result.
    m_Api.DeleteShader(shader);
    GLint linked = 0;
    m_Api.glGetProgramiv(program->program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        ReportMessage("ERROR: Unable to link compute shader!", 0, __FILE__, __LINE__, kErrorMode, 0);
        m_Api.DeleteProgram(program->program);
    }
    return program;
}

void GfxDeviceGLES::DestroyComputeProgram(void*& program)
{
    if (program == nullptr)
        return;
    ComputeProgramGLES* record = ProgramOf(program);
    // Has to be asked before the delete, while the program name still identifies the kernel.
    const bool wasCurrent = m_Api.IsProgramCurrent(record->program);
    m_Api.DeleteProgram(record->program);
    if (wasCurrent)
        RestoreDrawProgram();
    delete record;
    program = nullptr;
}

// Fills the kernel's lists from the linked program. Without merge all of them are rebuilt; with
// merge the texture and buffer lists keep their entries, which get their bind points patched by
// name, and reflected names that match no entry are ignored. Constant buffers and loose parameters
// are rebuilt either way.
void GfxDeviceGLES::ResolveComputeProgramResources(void* program, ComputeShaderKernel& kernel, std::vector<ComputeShaderCB>& constantBuffers,
                                                   std::vector<ComputeShaderParam>& looseParams, bool merge)
{
    ComputeProgramGLES* record = ProgramOf(program);
    if (record == nullptr)
        return;
    kernel.cbs.clear();
    constantBuffers.clear();
    looseParams.clear();
    if (!merge)
    {
        kernel.textures.clear();
        kernel.outBuffers.clear();
        kernel.inBuffers.clear();
    }
    // An unlinked program leaves the lists cleared above empty, so no entries from an earlier
    // program remain in them.
    if (!IsLinked(record))
        return;

    GlslReflection reflection;
    m_Api.UseProgram(record->program);
    ReflectUniforms(m_Api, record->program, reflection, true, gGraphicsCaps.gles.hasUniformBuffers, true);
    // Reflection made the kernel's program current; the draw program has to come back before the
    // next draw.
    RestoreDrawProgram();

    looseParams = ComputeParamsOf(reflection, -1);
    for (size_t block = 0; block < reflection.blocks.size(); ++block)
    {
        const GlslReflection::Block& reflected = reflection.blocks[block];
        ComputeShaderCB cb;
        cb.name = InternShaderPropertyName(reflected.name.c_str());
        cb.byteSize = reflected.size;
        cb.params = ComputeParamsOf(reflection, static_cast<int>(block));
        constantBuffers.push_back(cb);
        kernel.cbs.push_back(MakeResource(cb.name, reflected.binding));
    }
    for (const GlslReflection::Texture& texture : reflection.textures)
    {
        const int32_t name = InternShaderPropertyName(texture.name.c_str());
        if (!merge)
        {
            kernel.textures.push_back(MakeResource(name, texture.unit, texture.unit));
            continue;
        }
        if (ComputeShaderResource* entry = FindResource(kernel.textures, kernel.inBuffers, name))
        {
            entry->bindPoint = texture.unit;
            // A negative unit still reaches bindPoint, but the secondary bind point then keeps its
            // previous value.
            if (texture.unit >= 0)
                entry->secondaryBindPoint = texture.unit;
        }
    }
    // Images are the written entries whose bind point carries the image flag.
    std::vector<int32_t> usedImages;
    for (const GlslReflection::Image& image : reflection.images)
    {
        const int32_t name = InternShaderPropertyName(image.name.c_str());
        usedImages.push_back(name);
        if (!merge)
        {
            // The low 16 bits hold the image unit and the flag lies outside them, so
            // UpdateComputeResources can tell an image from a buffer in this shared list.
            kernel.outBuffers.push_back(
                MakeResource(name, static_cast<int32_t>(kComputeImageBindFlag | static_cast<uint32_t>(image.binding & 0xFFFF))));
            continue;
        }
        // Only the low half is replaced, which preserves the flag: 0xABCD0001 with binding 3
        // becomes 0xABCD0003. Every entry of that name is patched.
        for (ComputeShaderResource& entry : kernel.outBuffers)
            if (entry.name == name)
                entry.bindPoint = static_cast<int32_t>((static_cast<uint32_t>(entry.bindPoint) & 0xFFFF0000u) |
                                                       static_cast<uint32_t>(image.binding & 0xFFFF));
    }
    if (merge)
    {
        std::vector<ComputeShaderResource> kept;
        for (const ComputeShaderResource& entry : kernel.outBuffers)
        {
            // Buffers are kept unconditionally. An image stays only if the linked program reflects
            // it, since otherwise its bind point was not patched and a dispatch would bind a
            // texture to a unit this program does not use.
            const bool isImage = (static_cast<uint32_t>(entry.bindPoint) & kComputeImageBindFlag) != 0;
            bool used = !isImage;
            for (int32_t name : usedImages)
                used = used || name == entry.name;
            if (used)
                kept.push_back(entry);
        }
        kernel.outBuffers.swap(kept);
    }
    for (const GlslReflection::Buffer& buffer : reflection.buffers)
    {
        const int32_t name = InternShaderPropertyName(buffer.name.c_str());
        if (!merge)
            kernel.inBuffers.push_back(MakeResource(name, buffer.binding, buffer.counterBinding));
        else if (ComputeShaderResource* entry = FindResource(kernel.inBuffers, kernel.outBuffers, name))
            entry->bindPoint = buffer.binding;
    }
}

// Sets one loose parameter through the glProgramUniform calls, which take the program by name, so
// the current draw program is left alone.
void GfxDeviceGLES::SetComputeUniform(void* program, const ComputeShaderParam& param, size_t byteCount, const void* data)
{
    const ComputeProgramGLES* record = ProgramOf(program);
    if (!IsLinked(record) || data == nullptr)
        return;
    // Counted in 4-byte components: an array of three 4-component vectors expects 4 * 1 * 3 = 12,
    // or 48 bytes. Excess data is harmless because the GL count comes from the parameter, but with
    // too little GL would read past the end of the caller's data, so that case returns.
    const int expected = param.rowCount * param.colCount * param.arraySize;
    const int given = static_cast<int>(byteCount / 4);
    if (given > expected)
        ReportMessage(FormatString("ComputeShader: Trying to set uniform with %i elements whereas only %i were expected. The excess data is "
                             "being discarded.",
                             given, expected)
                          .c_str(),
                      0, __FILE__, __LINE__, kWarningMode, 0);
    else if (given < expected)
    {
        ReportMessage(
            FormatString("ComputeShader: Trying to set uniform with %i elements whereas %i were expected. Could not set uniform.", given, expected)
                .c_str(),
            0, __FILE__, __LINE__, kErrorMode, 0);
        return;
    }
    const GLuint name = record->program;
    // For loose parameters the offset field holds the GL uniform location that ComputeParamsOf
    // copied from reflection.
    const GLint location = param.offset;
    const GLsizei count = param.arraySize;
    const int rows = param.rowCount;
    const int columns = param.colCount;
    const float* floats = static_cast<const float*>(data);
    if (param.type == kComputeParamFloat)
    {
        if (columns == 1 && rows >= 1 && rows <= 4)
        {
            const PFNGLPROGRAMUNIFORM1FVPROC vectors[4] = {m_Api.glProgramUniform1fv, m_Api.glProgramUniform2fv, m_Api.glProgramUniform3fv,
                                                           m_Api.glProgramUniform4fv};
            vectors[rows - 1](name, location, count, floats);
            return;
        }
        // By columns, then rows: 2x2 .. 4x4, not transposed.
        const PFNGLPROGRAMUNIFORMMATRIX2FVPROC matrices[3][3] = {
            {m_Api.glProgramUniformMatrix2fv, m_Api.glProgramUniformMatrix2x3fv, m_Api.glProgramUniformMatrix2x4fv},
            {m_Api.glProgramUniformMatrix3x2fv, m_Api.glProgramUniformMatrix3fv, m_Api.glProgramUniformMatrix3x4fv},
            {m_Api.glProgramUniformMatrix4x2fv, m_Api.glProgramUniformMatrix4x3fv, m_Api.glProgramUniformMatrix4fv},
        };
        // GL names matrices by columns first: 3 columns and 4 rows select matrices[1][2], which is
        // glProgramUniformMatrix3x4fv. Sizes outside 2 to 4 are ignored, as the table has no entry
        // for them.
        if (columns >= 2 && columns <= 4 && rows >= 2 && rows <= 4)
            matrices[columns - 2][rows - 2](name, location, count, GL_FALSE, floats);
        return;
    }
    // Guards the rows - 1 index into the integer tables below.
    if (rows < 1 || rows > 4)
        return;
    if (param.type == kComputeParamInt)
    {
        const PFNGLPROGRAMUNIFORM1IVPROC ints[4] = {m_Api.glProgramUniform1iv, m_Api.glProgramUniform2iv, m_Api.glProgramUniform3iv,
                                                    m_Api.glProgramUniform4iv};
        ints[rows - 1](name, location, count, static_cast<const GLint*>(data));
        return;
    }
    const PFNGLPROGRAMUNIFORM1UIVPROC uints[4] = {m_Api.glProgramUniform1uiv, m_Api.glProgramUniform2uiv, m_Api.glProgramUniform3uiv,
                                                  m_Api.glProgramUniform4uiv};
    uints[rows - 1](name, location, count, static_cast<const GLuint*>(data));
}

// Binds a buffer, with its counter if it has one, for a dispatch or a draw. Barriers are only
// requested here; they take effect when Issue runs before the work starts. An unknown id leaves
// the binding point as it was.
void GfxDeviceGLES::BindComputeBuffer(const ComputeBufferBinding& binding, bool written)
{
    ComputeStateGLES& compute = GetComputeState();
    MemoryBarrierTrackerGLES& barriers = compute.barriers;
    ComputeBufferGLES* buffer = compute.FindBuffer(binding.resource);
    if (buffer == nullptr || buffer->data == nullptr)
        return;
    m_Api.BindShaderStorageBuffer(binding.bindPoint, buffer->data->GetName());
    barriers.Require(MemoryBarrierTrackerGLES::kShaderStorage, buffer->marker);
    // Such a buffer may also supply draw arguments, so earlier writes have to become visible to
    // command reads as well.
    if ((buffer->flags & kComputeBufferDrawIndirect) != 0)
        barriers.Require(MemoryBarrierTrackerGLES::kCommand, buffer->marker);
    // A negative counter binding means that the program uses no counter for this buffer.
    if (buffer->counter != nullptr && binding.counterBindPoint >= 0)
    {
        m_Api.BindAtomicCounterBuffer(binding.counterBindPoint, buffer->counter->GetName());
        buffer->counter->MarkUsed();
    }
    buffer->data->MarkUsed();
    // Stamped after the barrier requests above, which must compare against the previous write and
    // not the one about to happen.
    if (written)
        buffer->marker = barriers.WriteMarker();
}

// Binds a kernel's textures, input buffers and outputs, and gathers the barriers they need. It
// belongs before DispatchComputeProgram, which issues those barriers.
void GfxDeviceGLES::UpdateComputeResources(unsigned textureCount, const ComputeTextureBinding* textures, unsigned samplerCount,
                                           const uint32_t* samplers, unsigned inBufferCount, const ComputeBufferBinding* inBuffers,
                                           unsigned outCount, const ComputeBufferBinding* outs)
{
    if (!gGraphicsCaps.hasComputeShaders)
        return;
    ComputeStateGLES& compute = GetComputeState();
    MemoryBarrierTrackerGLES& barriers = compute.barriers;
    for (unsigned i = 0; i < textureCount; ++i)
    {
        const ComputeTextureBinding& binding = textures[i];
        const GLuint name = binding.texture != 0 ? GetNativeTextureName(binding.texture) : 0;
        if (name == 0)
            continue;
        // Only textures that were bound as writable images have an entry; for the others no fetch
        // barrier is needed.
        const auto written = compute.writtenTextures.find(binding.texture);
        if (written != compute.writtenTextures.end())
            barriers.Require(MemoryBarrierTrackerGLES::kTextureFetch, written->second);
        const GLenum target = binding.dimension == kTexDimCube ? GL_TEXTURE_CUBE_MAP
                              : binding.dimension == kTexDim3D ? GL_TEXTURE_3D
                                                               : GL_TEXTURE_2D;
        BindTextureToUnit(binding.bindPoint, name, target, ComputeSamplerKindForUnit(binding.bindPoint, samplerCount, samplers));
    }
    auto bindBuffer = [this](const ComputeBufferBinding& binding, bool written) { BindComputeBuffer(binding, written); };
    for (unsigned i = 0; i < inBufferCount; ++i)
        bindBuffer(inBuffers[i], false);
    for (unsigned i = 0; i < outCount; ++i)
    {
        const ComputeBufferBinding& binding = outs[i];
        const uint32_t bindPoint = static_cast<uint32_t>(binding.bindPoint);
        // Outputs mix buffers and images. Without the flag the entry is a buffer id; with it, the
        // same resource field is a texture id.
        if ((bindPoint & kComputeImageBindFlag) == 0)
        {
            bindBuffer(binding, true);
            continue;
        }
        const GLuint name = GetNativeTextureName(binding.resource);
        if (name == 0)
            continue;
        GLint format = 0;
        m_Api.BindTexture(0, name, GL_TEXTURE_2D);
        m_Api.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        // An unsupported format skips just this image with a warning; the remaining outputs are
        // still bound.
        if (!IsImageUnitFormatGLES(static_cast<GLenum>(format)))
        {
            ReportMessage("Bad render texture format for random writes: Not supported as GL image unit format.", 0, __FILE__, __LINE__,
                          kWarningMode, 0);
            continue;
        }
        BindImageForWriting(int(bindPoint & ~kComputeImageBindFlag), binding.resource, name, static_cast<GLenum>(format));
    }
}

// Shared by dispatches and draws, so a texture written by one and then used by the other is
// tracked through the same marker.
void GfxDeviceGLES::BindImageForWriting(int unit, TextureID texture, GLuint name, GLenum internalFormat)
{
    ForgetTextureAlpha(texture);
    ComputeStateGLES& compute = GetComputeState();
    // A reference into the map, so the assignment below updates the entry. A texture not written
    // before starts with marker 0, and as no last barrier can be below 0, it requests none.
    uint64_t& marker = compute.writtenTextures[texture];
    compute.barriers.Require(MemoryBarrierTrackerGLES::kShaderImageAccess, marker);
    // Replaced only after Require has looked at the old value; the other way round, this write
    // would be taken for the earlier one.
    marker = compute.barriers.WriteMarker();
    // Level 0 is bound with all its layers, and for reading as well as writing, which is why an
    // earlier image write needs a barrier first.
    m_Api.glBindImageTexture(GLuint(unit), name, 0, GL_TRUE, 0, GL_READ_WRITE, internalFormat);
}

// Runs the kernel with the resources bound beforehand, then restores the draw program. An unlinked
// program is skipped silently.
void GfxDeviceGLES::DispatchComputeProgram(void* program, int groupsX, int groupsY, int groupsZ)
{
    const ComputeProgramGLES* record = ProgramOf(program);
    if (!IsLinked(record) || m_Api.glDispatchCompute == nullptr)
        return;
    m_Api.UseProgram(record->program);
    ComputeStateGLES& compute = GetComputeState();
    // The mask has to be set before Issue, which otherwise would filter by the draw bits it left
    // behind last time. Issue in turn has to precede the dispatch for earlier writes to be visible
    // to it.
    compute.barriers.SetRelevant(MemoryBarrierTrackerGLES::kDispatchBits);
    compute.barriers.Issue(m_Api);
    m_Api.glDispatchCompute(static_cast<GLuint>(groupsX), static_cast<GLuint>(groupsY), static_cast<GLuint>(groupsZ));
    RestoreDrawProgram();
}

void GfxDeviceGLES::CreateComputeBuffer(ComputeBufferID id, int count, int stride, uint32_t typeFlags)
{
    if (!gGraphicsCaps.hasComputeShaders || count <= 0 || stride <= 0)
        return;
    // Multiplied in 64 bits: 65536 elements of 65536 bytes would wrap to 0 in 32 bits, but here
    // give 4294967296 and are rejected, since buffer sizes are passed on as int.
    const int64_t size = static_cast<int64_t>(count) * stride;
    if (size > 0x7FFFFFFF)
        return;
    ComputeStateGLES& compute = GetComputeState();
    // An id may be reused. Its old buffers are released here because the assignment at the end
    // overwrites the only pointers to them.
    if (ComputeBufferGLES* old = compute.FindBuffer(id))
        ReleaseComputeBuffer(*old);
    ComputeBufferGLES buffer;
    buffer.data = GetBufferManager().Acquire(static_cast<int>(size), kDataBufferCompute);
    // Kernels may read the buffer before anything is uploaded, so it starts out as zeros.
    const std::vector<uint8_t> zeros(static_cast<size_t>(size), 0);
    buffer.data->AllocateStorage(static_cast<int>(size), zeros.data());
    // The counter is a single 32-bit value in a buffer of its own, starting at 0, so it does not
    // take space from the elements.
    if ((typeFlags & (kComputeBufferAppend | kComputeBufferCounter)) != 0)
    {
        const uint32_t zero = 0;
        buffer.counter = GetBufferManager().Acquire(4, kDataBufferCounter);
        buffer.counter->AllocateStorage(4, &zero);
    }
    buffer.count = count;
    buffer.stride = stride;
    buffer.flags = typeFlags;
    compute.buffers[id] = buffer;
}

void GfxDeviceGLES::DestroyComputeBuffer(ComputeBufferID id)
{
    if (m_State.compute == nullptr)
        return;
    const auto found = m_State.compute->buffers.find(id);
    if (found == m_State.compute->buffers.end())
        return;
    ReleaseComputeBuffer(found->second);
    m_State.compute->buffers.erase(found);
}

void GfxDeviceGLES::SetComputeBufferData(ComputeBufferID id, const void* data, size_t size)
{
    ComputeBufferGLES* buffer = m_State.compute != nullptr ? m_State.compute->FindBuffer(id) : nullptr;
    if (buffer == nullptr || data == nullptr || size == 0 || size > 0x7FFFFFFF)
        return;
    MemoryBarrierTrackerGLES& barriers = m_State.compute->barriers;
    const int bytes = static_cast<int>(size);
    // Contents the GPU may still be reading are not overwritten: a buffer that is in flight, or
    // too small, is exchanged for another one. An upload in place first needs the barrier below,
    // so that it lands after earlier shader writes.
    if (buffer->data->IsInFlight() || buffer->data->GetSize() < bytes)
    {
        buffer->data->Release();
        buffer->data = GetBufferManager().Acquire(bytes, kDataBufferCompute);
        buffer->data->AllocateStorage(bytes, nullptr);
    }
    else
        barriers.CheckNow(m_Api, MemoryBarrierTrackerGLES::kBufferUpdate, buffer->marker);
    buffer->data->Upload(0, bytes, data);
    // The upload is stamped like a shader write, so later uses compare their last barrier against
    // it.
    buffer->marker = barriers.GetCounter();
    barriers.Require(MemoryBarrierTrackerGLES::kBufferUpdate, buffer->marker);
}

// Copies the start of the buffer to the CPU. A request larger than the buffer, or a failed
// mapping, leaves the destination untouched.
void GfxDeviceGLES::GetComputeBufferData(ComputeBufferID id, void* destination, size_t size)
{
    ComputeBufferGLES* buffer = m_State.compute != nullptr ? m_State.compute->FindBuffer(id) : nullptr;
    if (buffer == nullptr || destination == nullptr || size == 0 || size > static_cast<size_t>(buffer->data->GetSize()))
        return;
    // Mapping happens right here, outside any draw or dispatch, so the barrier for earlier shader
    // writes cannot be left pending.
    m_State.compute->barriers.CheckNow(m_Api, MemoryBarrierTrackerGLES::kBufferUpdate, buffer->marker);
    const void* mapped = buffer->data->Map(0, static_cast<int>(size), GL_MAP_READ_BIT);
    if (mapped == nullptr)
        return;
    memcpy(destination, mapped, size);
    buffer->data->Unmap();
}

void GfxDeviceGLES::CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, uint32_t offset)
{
    if (m_State.compute == nullptr)
        return;
    ComputeBufferGLES* from = m_State.compute->FindBuffer(source);
    ComputeBufferGLES* to = m_State.compute->FindBuffer(destination);
    // The sum is taken in 64 bits because an offset of 0xFFFFFFFE plus 4 would wrap to 2 and pass.
    // A 16-byte destination accepts offsets up to 12.
    if (from == nullptr || to == nullptr || from->counter == nullptr || static_cast<int64_t>(offset) + 4 > to->data->GetSize())
        return;
    MemoryBarrierTrackerGLES& barriers = m_State.compute->barriers;
    // The counter has no marker of its own; writes to it are covered by the marker of the buffer
    // it belongs to.
    barriers.CheckNow(m_Api, MemoryBarrierTrackerGLES::kBufferUpdate, from->marker);
    barriers.CheckNow(m_Api, MemoryBarrierTrackerGLES::kBufferUpdate, to->marker);
    to->data->CopyFrom(*from->counter, 0, int(offset), 4);
}

namespace
{
bool RandomWriteIndexInRange(int index)
{
    // The unsigned comparison also rejects negative indices: -1 becomes 4294967295.
    if (static_cast<unsigned>(index) < unsigned(ComputeStateGLES::kRandomWriteTargetCount))
        return true;
    ReportMessage("Random write target index out of bounds", 0, __FILE__, __LINE__, kWarningMode, 0);
    return false;
}
} // namespace

// Only records the target; BindRandomWriteTargets does the GL work before a draw. The highest used
// index limits how many slots that loop and the clearing loop visit.
void GfxDeviceGLES::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    if (!RandomWriteIndexInRange(index))
        return;
    ComputeStateGLES& compute = GetComputeState();
    compute.highestRandomWrite = std::max(compute.highestRandomWrite, index);
    compute.randomWrites[index] = {texture, 0};
}

void GfxDeviceGLES::SetRandomWriteTargetBuffer(int index, ComputeBufferID id)
{
    if (!RandomWriteIndexInRange(index))
        return;
    ComputeStateGLES& compute = GetComputeState();
    compute.highestRandomWrite = std::max(compute.highestRandomWrite, index);
    // A slot holds either a texture or a buffer, so the texture id is reset to 0; a leftover one
    // would take precedence when binding.
    compute.randomWrites[index] = {0, id};
}

void GfxDeviceGLES::ClearRandomWriteTargets()
{
    if (m_State.compute == nullptr)
        return;
    ComputeStateGLES& compute = *m_State.compute;
    for (int slot = 0; slot <= compute.highestRandomWrite; ++slot)
    {
        if (compute.randomWrites[slot].buffer != 0 && gGraphicsCaps.hasComputeShaders)
        {
            m_Api.BindShaderStorageBuffer(slot, 0);
            m_Api.BindAtomicCounterBuffer(slot, 0);
        }
        compute.randomWrites[slot] = {};
    }
    // With -1 the loops over the slots run zero times until a target is set again.
    compute.highestRandomWrite = -1;
}

// Before every draw: a dispatch may have bound other resources at the same
// indices since.
void GfxDeviceGLES::BindRandomWriteTargets()
{
    if (!gGraphicsCaps.hasComputeShaders || m_State.compute == nullptr)
        return;
    ComputeStateGLES& compute = *m_State.compute;
    for (int slot = 0; slot <= compute.highestRandomWrite; ++slot)
    {
        const ComputeStateGLES::RandomWriteTarget target = compute.randomWrites[slot];
        if (target.texture != 0)
        {
            const GLuint name = GetNativeTextureName(target.texture);
            // The texture has to belong to a real color surface, because the format for the image
            // binding is taken from that surface. Otherwise the slot is skipped.
            const auto surface = std::find_if(m_Surfaces.begin(), m_Surfaces.end(), [&](const RenderSurfaceGLES* s) {
                return s->isColor && !s->isDummy && s->textureID == target.texture;
            });
            if (name == 0 || surface == m_Surfaces.end())
                continue;
            const int format = GetRenderTextureFormatFromInternal((*surface)->internalFormat);
            if (!gGraphicsCaps.supportsRandomWriteFormat[format])
            {
                ReportMessage("Bad render texture format for random writes: Not supported as GL image unit format.", 0, __FILE__, __LINE__,
                              kWarningMode, 0);
                continue;
            }
            BindImageForWriting(slot, target.texture, name, (*surface)->internalFormat);
        }
        else if (target.buffer != 0)
        {
            // The counter of an append or counter buffer starts again at 0
            // at each draw's binding, so a target appended to by every draw
            // never runs past its size; draw programs name no counter binding
            // of their own, so the counter is bound at the index.
            ComputeBufferGLES* buffer = compute.FindBuffer(target.buffer);
            if (buffer != nullptr && buffer->counter != nullptr)
            {
                // The previous draw may have written the counter; this barrier orders those writes
                // before the upload of 0.
                compute.barriers.CheckNow(m_Api, MemoryBarrierTrackerGLES::kBufferUpdate, buffer->marker);
                const uint32_t zero = 0;
                buffer->counter->Upload(0, 4, &zero);
            }
            ComputeBufferBinding binding;
            binding.resource = target.buffer;
            binding.bindPoint = slot;
            binding.counterBindPoint = slot;
            // Passing true stamps the buffer as written, so the next draw or dispatch that binds
            // it requests a barrier.
            BindComputeBuffer(binding, true);
        }
    }
}

// Draws without vertex data, taking its counts from a compute buffer that a kernel may have
// filled. The offset must be a multiple of 4 with 16 bytes left behind it: a 32-byte buffer allows
// offsets up to 16. Anything else draws nothing.
void GfxDeviceGLES::DrawNullGeometryIndirect(int topology, ComputeBufferID arguments, uint32_t offset)
{
    ComputeBufferGLES* buffer = m_State.compute != nullptr ? m_State.compute->FindBuffer(arguments) : nullptr;
    // Four 32-bit counts: vertices, instances, first vertex, first instance.
    if (buffer == nullptr || buffer->data == nullptr || !gGraphicsCaps.gles.hasDrawIndirect || (offset & 3u) != 0 ||
        int64_t(offset) + 16 > int64_t(buffer->data->GetSize()))
        return;
    m_State.compute->barriers.Require(MemoryBarrierTrackerGLES::kCommand, buffer->marker);
    // Without the command bit among the relevant ones the barrier would stay
    // pending and the draw could read arguments a kernel has not finished.
    m_State.compute->barriers.SetRelevant(MemoryBarrierTrackerGLES::kDrawIndirectBits);
    BeforeDrawCall();
    m_Api.BindDrawIndirectBuffer(buffer->data->GetName());
    buffer->data->MarkUsed();
    m_Api.DrawArraysIndirect(topology, intptr_t(offset));
    m_Api.BindDrawIndirectBuffer(0);
}
