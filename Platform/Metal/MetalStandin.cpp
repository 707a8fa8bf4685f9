/*
 * Keeps Metal-like objects in ordinary memory and checks how they are used, reporting misuse as
 * counted errors. Command buffers hand out encoders, whose setters fill binding tables; each draw
 * compares those tables with the pipeline's reflected arguments and notes the buffers and textures
 * it uses. Commit hashes the noted buffer ranges and queues the command buffer; completion hashes
 * them again, drops the references and runs the handlers. Errors and counters go to one
 * process-wide state, split into frames by BeginFrame. Objects are reference counted through
 * Retain and Release. Nothing is rasterised, while blit copies move bytes as soon as they are
 * recorded.
 */
#include "Platform/Metal/MetalStandin.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "Platform/Metal/MetalShadingCheck.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"

namespace MetalStandin
{
namespace
{
// Indexed by the error number, so the order here must follow the order of the error constants. An
// extra name fails to compile, but a missing one leaves a null pointer at the end, which
// ValidationErrorName would hand to the printing in Report.
const char* const kValidationErrorNames[kErrValidationCount] = {
    "PipelineFormat",     "PipelineSampleCount",   "VertexDescriptor",     "VertexBufferShort",      "IndexBufferShort",
    "BufferNotBound",     "BufferRange",           "TextureNotBound",      "TextureKind",            "SamplerNotBound",
    "NoPipeline",         "EncoderOpen",           "EncoderEnded",         "CommandBufferCommitted", "CommitWithOpenEncoder",
    "AttachmentSize",     "AttachmentLevel",       "Scissor",              "Region",                 "BufferWrittenInFlight",
    "TextureWrittenInFlight", "ReleasedInFlight",  "PipelineCreation",
};

// Oldest traces are dropped beyond this count; the totals are kept apart and lose nothing when a
// trace goes.
constexpr size_t kKeptTraceFrames = 4096;
constexpr int kPrintedErrorsPerFrame = 20;

// Shared by the Validation functions of the whole process. BeginFrame, Reset and Report hold the
// mutex while they change it.
struct ValidationState
{
    std::mutex mutex;
    // Holds at least one trace from the start, because the counters and Report write to back()
    // without testing for an empty list.
    std::vector<FrameTrace> frames{FrameTrace()};
    int64_t totals[kErrValidationCount] = {};
    int64_t totalErrors = 0;
    int64_t totalDraws = 0;
    // Counts towards kPrintedErrorsPerFrame and goes back to zero in BeginFrame and Reset.
    int printedThisFrame = 0;
    bool printing = true;
};
// A function-local static is built on first use, so a report made while other static objects are
// being constructed still finds it ready.
ValidationState& GetValidationState()
{
    static ValidationState s_State;
    return s_State;
}

// Folds each byte in by xor and then a multiply, so the result depends on the order of the bytes
// as well as their values. It is compared only with another hash of the same range, taken at
// commit and again at completion. A length of zero gives the starting value.
uint64_t HashBytes(const uint8_t* bytes, size_t length)
{
    uint64_t hash = 1469598103934665603ull;
    for (size_t i = 0; i < length; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

// Size of one dimension at a mip level, halved per level, rounded down and held at 1. For 100
// texels, level 3 gives 12 and level 7 gives 1, where the shift alone would give 0. The level must
// not be negative.
int LevelExtent(int size, int level)
{
    return std::max(1, size >> level);
}
} // namespace

const char* ValidationErrorName(int error)
{
    return error >= 0 && error < kErrValidationCount ? kValidationErrorNames[error] : "Unknown";
}

// Opens a new trace that the counters write to from here on. The number continues from the last
// trace, not from the list's size, so it keeps rising once old traces are dropped: with 4096
// traces held, the first is erased before the new one is added.
void Validation::BeginFrame()
{
    ValidationState& state = GetValidationState();
    std::lock_guard<std::mutex> lock(state.mutex);
    FrameTrace next;
    next.frame = state.frames.back().frame + 1;
    if (state.frames.size() >= kKeptTraceFrames)
        state.frames.erase(state.frames.begin());
    state.frames.push_back(next);
    state.printedThisFrame = 0;
}

// The reference points into the trace list, so the next BeginFrame or Reset can leave it dangling.
// Copy the trace to keep it longer; the same goes for elements reached through Frames.
const FrameTrace& Validation::CurrentFrame()
{
    return GetValidationState().frames.back();
}

const std::vector<FrameTrace>& Validation::Frames()
{
    return GetValidationState().frames;
}

int64_t Validation::TotalErrors()
{
    return GetValidationState().totalErrors;
}

int64_t Validation::TotalErrors(int error)
{
    return error >= 0 && error < kErrValidationCount ? GetValidationState().totals[error] : 0;
}

int64_t Validation::TotalDraws()
{
    return GetValidationState().totalDraws;
}

// Starts again with a single fresh trace, which keeps back() valid for the counters. The printing
// switch is left as the caller set it.
void Validation::Reset()
{
    ValidationState& state = GetValidationState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.frames.assign(1, FrameTrace());
    std::fill(std::begin(state.totals), std::end(state.totals), 0);
    state.totalErrors = 0;
    state.totalDraws = 0;
    state.printedThisFrame = 0;
}

// Adds an error to the current frame and to the running totals, and prints it if the frame has
// printed fewer than 20. Errors past that limit are still counted. An error number outside the
// table is dropped before it can index the arrays.
void Validation::Report(int error, const std::string& detail)
{
    ValidationState& state = GetValidationState();
    bool print = false;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (error < 0 || error >= kErrValidationCount)
            return;
        FrameTrace& frame = state.frames.back();
        ++frame.errors;
        ++frame.errorCounts[error];
        ++state.totals[error];
        ++state.totalErrors;
        // The count moves only while printing is on, since the && stops before the increment
        // otherwise. Errors met in silence therefore don't use up the frame's allowance.
        print = state.printing && state.printedThisFrame++ < kPrintedErrorsPerFrame;
    }
    // Printed after the lock's scope has ended, so slow console output doesn't hold up another
    // thread that reports.
    if (print)
        PrintConsole("Metal validation error: %s: %s\n", ValidationErrorName(error), detail.c_str());
}

void Validation::SetPrinting(bool print)
{
    GetValidationState().printing = print;
}

void Validation::CountEncoder(bool render)
{
    FrameTrace& frame = GetValidationState().frames.back();
    ++(render ? frame.renderEncoders : frame.blitEncoders);
}

void Validation::CountPipelineSet()
{
    ++GetValidationState().frames.back().pipelinesSet;
}

// Draws that clear are counted apart and stay out of both the frame's draws and the running total,
// so those two numbers cover the other draws only. CheckDraw decides which kind a draw is.
void Validation::CountDraw(bool clear)
{
    if (clear)
    {
        ++GetValidationState().frames.back().clearDraws;
        return;
    }
    ++GetValidationState().frames.back().draws;
    ++GetValidationState().totalDraws;
}

void Validation::CountBinding()
{
    ++GetValidationState().frames.back().bindings;
}

void Validation::CountCommit()
{
    ++GetValidationState().frames.back().commits;
}

// ---------------------------------------------------------------------------
// Formats

void GetPixelFormatBlock(uint64_t format, int& bytes, int& blockWidth, int& blockHeight)
{
    // Plain formats are treated as blocks of one texel, so the same rounding formula serves them
    // and the compressed ones. The cases below overwrite this where a block is larger.
    blockWidth = blockHeight = 1;
    switch (format)
    {
    case kPixelFormatA8Unorm:
    case kPixelFormatR8Unorm:
    case kPixelFormatR8Unorm_sRGB:
    case kPixelFormatStencil8:
        bytes = 1;
        return;
    case kPixelFormatR16Unorm:
    case kPixelFormatR16Float:
    case kPixelFormatB5G6R5Unorm:
    case kPixelFormatA1BGR5Unorm:
    case kPixelFormatABGR4Unorm:
        bytes = 2;
        return;
    case kPixelFormatR32Uint:
    case kPixelFormatR32Float:
    case kPixelFormatRG16Float:
    case kPixelFormatRGBA8Unorm:
    case kPixelFormatRGBA8Unorm_sRGB:
    case kPixelFormatBGRA8Unorm:
    case kPixelFormatBGRA8Unorm_sRGB:
    case kPixelFormatRGB10A2Unorm:
    case kPixelFormatRG11B10Float:
    case kPixelFormatDepth32Float:
        bytes = 4;
        return;
    case kPixelFormatRG32Uint:
    case kPixelFormatRG32Float:
    case kPixelFormatRGBA16Float:
        bytes = 8;
        return;
    case kPixelFormatRGBA32Uint:
    case kPixelFormatRGBA32Float:
        bytes = 16;
        return;
    case kPixelFormatPVRTC_RGB_2BPP:
    case kPixelFormatPVRTC_RGB_2BPP_sRGB:
    case kPixelFormatPVRTC_RGBA_2BPP:
    case kPixelFormatPVRTC_RGBA_2BPP_sRGB:
        // Two bits for each of the 8x4 texels make 64 bits, hence 8 bytes a block. The wider block
        // matters when rows are computed: 16 texels take two blocks here, but four in the 4x4
        // formats.
        bytes = 8;
        blockWidth = 8;
        blockHeight = 4;
        return;
    case kPixelFormatPVRTC_RGB_4BPP:
    case kPixelFormatPVRTC_RGB_4BPP_sRGB:
    case kPixelFormatPVRTC_RGBA_4BPP:
    case kPixelFormatPVRTC_RGBA_4BPP_sRGB:
    case kPixelFormatEAC_R11Unorm:
    case kPixelFormatEAC_R11Snorm:
    case kPixelFormatETC2_RGB8:
    case kPixelFormatETC2_RGB8_sRGB:
    case kPixelFormatETC2_RGB8A1:
    case kPixelFormatETC2_RGB8A1_sRGB:
        bytes = 8;
        blockWidth = blockHeight = 4;
        return;
    case kPixelFormatEAC_RG11Unorm:
    case kPixelFormatEAC_RG11Snorm:
    case kPixelFormatEAC_RGBA8:
    case kPixelFormatEAC_RGBA8_sRGB:
        bytes = 16;
        blockWidth = blockHeight = 4;
        return;
    default:
        // Zero bytes marks a format this table doesn't know. newTextureWithDescriptor refuses such
        // a texture, and newRenderPipelineStateWithDescriptor refuses it as a colour attachment
        // unless it is the invalid format, which means no attachment.
        bytes = 0;
        return;
    }
}

// Bytes one attribute takes in the vertex buffer. CheckDraw adds this to the attribute's offset to
// find how far into a vertex the draw reads, and pipeline creation uses the same sum against the
// stride. An unlisted format gives 0.
int VertexFormatSize(int format)
{
    switch (format)
    {
    case kVertexFormatUChar2:
        return 2;
    case kVertexFormatUChar3:
        return 3;
    case kVertexFormatUChar4:
    case kVertexFormatUChar4Normalized:
    case kVertexFormatHalf2:
    case kVertexFormatFloat:
        return 4;
    case kVertexFormatHalf3:
        return 6;
    case kVertexFormatHalf4:
    case kVertexFormatFloat2:
        return 8;
    case kVertexFormatFloat3:
        return 12;
    case kVertexFormatFloat4:
        return 16;
    default:
        return 0;
    }
}

int VertexFormatComponents(int format)
{
    switch (format)
    {
    case kVertexFormatFloat:
        return 1;
    case kVertexFormatUChar2:
    case kVertexFormatHalf2:
    case kVertexFormatFloat2:
        return 2;
    case kVertexFormatUChar3:
    case kVertexFormatHalf3:
    case kVertexFormatFloat3:
        return 3;
    case kVertexFormatUChar4:
    case kVertexFormatUChar4Normalized:
    case kVertexFormatHalf4:
    case kVertexFormatFloat4:
        return 4;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------
// Objects

void Retain(Object* object)
{
    if (object != nullptr)
        ++object->m_Refs;
}

// Drops one reference and deletes the object with the last one, unless a command buffer still uses
// it without holding a reference. Null is accepted, which lets destructors release optional
// members without a test.
void Release(Object* object)
{
    if (object == nullptr || --object->m_Refs > 0)
        return;
    if (object->m_UnretainedUses > 0)
    {
        Validation::Report(kErrReleasedInFlight, FormatString("'%s' was released while a command buffer that does not retain it is in flight",
                                                              object->label.c_str()));
        // The object is reported but kept in memory, so the command buffer can still hash its
        // bytes and read its label. DropUnretainedUse deletes it when the last such use ends.
        object->m_ReleasedInFlight = true;
        return;
    }
    delete object;
}

// Counterpart of the ++m_UnretainedUses in UseBuffer and UseTexture. It may delete the object, so
// the caller must not touch the pointer afterwards.
void Object::DropUnretainedUse()
{
    if (--m_UnretainedUses == 0 && m_ReleasedInFlight)
        delete this;
}

// At least 16 bytes are allocated, so a buffer of length 0 still has memory behind it, while
// m_Length keeps the length asked for and the range checks work against that. The memory starts
// zeroed.
Buffer::Buffer(size_t length) : m_Length(length)
{
    m_Memory = static_cast<uint8_t*>(VELKO_MALLOC_ALIGNED(kMemGfxDevice, std::max<size_t>(length, 16), 64));
    std::memset(m_Memory, 0, std::max<size_t>(length, 16));
}

Buffer::~Buffer()
{
    VELKO_FREE(kMemGfxDevice, m_Memory);
}

// Lays out one slice as its mip levels one after another, then repeats that for each slice. A 4x4
// RGBA8 texture with 3 levels has levels of 64, 16 and 4 bytes at offsets 0, 64 and 80, so a slice
// takes 84 bytes and a cube 504. The sample count multiplies the total.
Texture::Texture(const TextureDescriptor& descriptor) : m_Desc(descriptor)
{
    int bytes = 0, bw = 1, bh = 1;
    GetPixelFormatBlock(m_Desc.pixelFormat, bytes, bw, bh);
    size_t offset = 0;
    for (int level = 0; level < m_Desc.mipmapLevelCount; ++level)
    {
        m_LevelOffsets.push_back(offset);
        offset += LevelBytes(level);
    }
    m_SliceBytes = offset;
    m_Bytes = m_SliceBytes * size_t(sliceCount()) * size_t(std::max(1, m_Desc.sampleCount));
    m_Memory = static_cast<uint8_t*>(VELKO_MALLOC_ALIGNED(kMemGfxDevice, std::max<size_t>(m_Bytes, 16), 64));
    std::memset(m_Memory, 0, m_Bytes);
}

Texture::~Texture()
{
    VELKO_FREE(kMemGfxDevice, m_Memory);
}

// A cube has six faces whatever arrayLength says; other types have at least one slice. The layout,
// CheckRegion and the attachment checks all rely on this same count.
int Texture::sliceCount() const
{
    return m_Desc.textureType == kTextureTypeCube ? 6 : std::max(1, m_Desc.arrayLength);
}

// Sizes are rounded up to whole blocks, since a level smaller than a block still stores one. An
// ETC2_RGB8 level 10 texels wide takes (10 + 3) / 4 = 3 blocks per row, and its 1x1 level still
// takes 8 bytes. Depth counts for 3D textures only and shrinks with the level as well.
size_t Texture::LevelBytes(int level) const
{
    int bytes = 0, bw = 1, bh = 1;
    GetPixelFormatBlock(m_Desc.pixelFormat, bytes, bw, bh);
    const size_t w = size_t((LevelExtent(m_Desc.width, level) + bw - 1) / bw);
    const size_t h = size_t((LevelExtent(m_Desc.height, level) + bh - 1) / bh);
    const size_t d = m_Desc.textureType == kTextureType3D ? size_t(LevelExtent(m_Desc.depth, level)) : 1u;
    return w * h * d * size_t(bytes);
}

// Does plain pointer arithmetic without a range check, so level and slice must have passed
// CheckRegion first, as they have in WriteRegion and getBytes.
uint8_t* Texture::LevelMemory(int level, int slice)
{
    return m_Memory + size_t(slice) * m_SliceBytes + m_LevelOffsets[size_t(level)];
}

const uint8_t* Texture::LevelMemory(int level, int slice) const
{
    return m_Memory + size_t(slice) * m_SliceBytes + m_LevelOffsets[size_t(level)];
}

// Tests a region in texels against the extent of its mip level and reports the first problem under
// the name in `what`. In a texture 100 wide, level 2 is 25 wide: x 20 with width 5 passes, width 6
// doesn't. A width or height of 0 is accepted, a depth below 1 is not.
bool Texture::CheckRegion(const Region& region, int level, int slice, const char* what) const
{
    // Level and slice go first, because the extents below are shifted by the level and need it in
    // range.
    if (level < 0 || level >= m_Desc.mipmapLevelCount || slice < 0 || slice >= sliceCount())
    {
        Validation::Report(kErrRegion, FormatString("%s of '%s': level %d or slice %d outside its %d levels and %d slices", what, label.c_str(),
                                                    level, slice, m_Desc.mipmapLevelCount, sliceCount()));
        return false;
    }
    const int w = LevelExtent(m_Desc.width, level), h = LevelExtent(m_Desc.height, level);
    const int d = m_Desc.textureType == kTextureType3D ? LevelExtent(m_Desc.depth, level) : 1;
    if (region.x < 0 || region.y < 0 || region.z < 0 || region.width < 0 || region.height < 0 || region.depth < 1 ||
        region.x + region.width > w || region.y + region.height > h || region.z + region.depth > d)
    {
        Validation::Report(kErrRegion, FormatString("%s of '%s': region (%d, %d, %d) size %dx%dx%d outside level %d of %dx%dx%d", what,
                                                    label.c_str(), region.x, region.y, region.z, region.width, region.height, region.depth,
                                                    level, w, h, d));
        return false;
    }
    return true;
}

// A write from the CPU while a committed command buffer uses the texture is reported, yet still
// carried out. Blit copies call WriteRegion directly and so don't raise this error.
void Texture::replaceRegion(const Region& region, int level, int slice, const void* bytes, size_t bytesPerRow, size_t bytesPerImage)
{
    if (m_InFlight > 0)
        Validation::Report(kErrTextureWrittenInFlight,
                           FormatString("replaceRegion on '%s' while a committed command buffer uses it", label.c_str()));
    WriteRegion(region, level, slice, bytes, bytesPerRow, bytesPerImage, "replaceRegion");
}

// Copies rows of blocks from the caller's memory into the level. A rejected region or null bytes
// leaves the texture unchanged. The region's x and y are divided by the block size, so they should
// lie on block boundaries for compressed formats.
void Texture::WriteRegion(const Region& region, int level, int slice, const void* bytes, size_t bytesPerRow, size_t bytesPerImage,
                          const char* what)
{
    if (!CheckRegion(region, level, slice, what) || bytes == nullptr)
        return;
    int pixelBytes = 0, bw = 1, bh = 1;
    GetPixelFormatBlock(m_Desc.pixelFormat, pixelBytes, bw, bh);
    // The level's own row length and row count give the position in the texture, while the
    // region's give the amount to copy. The two differ as soon as the region is narrower than the
    // level.
    const size_t levelRow = size_t((LevelExtent(m_Desc.width, level) + bw - 1) / bw) * size_t(pixelBytes);
    const size_t levelRows = size_t((LevelExtent(m_Desc.height, level) + bh - 1) / bh);
    const size_t rowBytes = size_t((region.width + bw - 1) / bw) * size_t(pixelBytes);
    const size_t rows = size_t((region.height + bh - 1) / bh);
    // A pitch of 0 means the source is tightly packed: rows follow each other without padding, and
    // images do too when bytesPerImage is 0.
    const size_t sourceRow = bytesPerRow != 0 ? bytesPerRow : rowBytes;
    const size_t sourceImage = bytesPerImage != 0 ? bytesPerImage : sourceRow * rows;
    // Start of the requested level, not of mip level 0.
    uint8_t* level0 = LevelMemory(level, slice);
    for (int z = 0; z < region.depth; ++z)
        for (size_t row = 0; row < rows; ++row)
        {
            // Skips whole images, then block rows, then blocks within the row. In a 16x16
            // ETC2_RGB8 level a row holds 4 blocks, 32 bytes; a region at x 8, y 4 starts at block
            // row 1 and block 2, so at 1 * 32 + 2 * 8 = 48.
            uint8_t* to = level0 + (size_t(region.z + z) * levelRows + size_t(region.y / bh) + row) * levelRow + size_t(region.x / bw) * size_t(pixelBytes);
            std::memcpy(to, static_cast<const uint8_t*>(bytes) + size_t(z) * sourceImage + row * sourceRow, rowBytes);
        }
}

// The reverse of WriteRegion, with the same block arithmetic. bytesPerRow is used as given, with
// no packed default for 0, so the caller must pass the real pitch of its memory.
void Texture::getBytes(void* bytes, size_t bytesPerRow, const Region& region, int level, int slice) const
{
    if (!CheckRegion(region, level, slice, "getBytes") || bytes == nullptr)
        return;
    int pixelBytes = 0, bw = 1, bh = 1;
    GetPixelFormatBlock(m_Desc.pixelFormat, pixelBytes, bw, bh);
    const size_t levelRow = size_t((LevelExtent(m_Desc.width, level) + bw - 1) / bw) * size_t(pixelBytes);
    const size_t rowBytes = size_t((region.width + bw - 1) / bw) * size_t(pixelBytes);
    const size_t rows = size_t((region.height + bh - 1) / bh);
    const uint8_t* level0 = LevelMemory(level, slice);
    for (size_t row = 0; row < rows; ++row)
        std::memcpy(static_cast<uint8_t*>(bytes) + row * bytesPerRow, level0 + (size_t(region.y / bh) + row) * levelRow + size_t(region.x / bw) * size_t(pixelBytes),
                    rowBytes);
}

// Finds an argument by kind and index together, since buffers, textures and samplers are numbered
// separately. The pointer refers to an element of the function's own list and lasts no longer than
// that list stays unchanged.
const FunctionArgument* Function::FindArgument(FunctionArgument::Kind kind, int index) const
{
    for (const FunctionArgument& argument : arguments)
        if (argument.kind == kind && argument.index == index)
            return &argument;
    return nullptr;
}

// The library holds one reference to each function, and newFunctionWithName adds another for its
// caller. A function handed out, or kept by a pipeline, therefore outlives the library.
Library::~Library()
{
    for (Function* function : functions)
        Release(function);
}

Function* Library::newFunctionWithName(const std::string& name)
{
    for (Function* function : functions)
        if (function->name == name)
        {
            Retain(function);
            return function;
        }
    return nullptr;
}

// Gives back the references newRenderPipelineStateWithDescriptor took. The fragment function may
// be null, which Release accepts.
RenderPipelineState::~RenderPipelineState()
{
    Release(descriptor.vertexFunction);
    Release(descriptor.fragmentFunction);
}

Drawable::~Drawable()
{
    Release(texture);
}

// ---------------------------------------------------------------------------
// Encoders

bool Encoder::CheckLive(const char* call) const
{
    // An ended encoder is tested for first, so an encoder that was both ended and committed is
    // reported as ended. Setters and draws call this before they change anything, which leaves the
    // state of a dead encoder as it was.
    if (m_Ended)
    {
        Validation::Report(kErrEncoderEnded, FormatString("%s on an encoder after endEncoding", call));
        return false;
    }
    if (m_Owner->status() != CommandBuffer::kNotEnqueued)
    {
        Validation::Report(kErrCommandBufferCommitted, FormatString("%s on an encoder of a committed command buffer", call));
        return false;
    }
    return true;
}

// Ending twice is reported by CheckLive. The flag set here is what HasOpenEncoder looks at, so it
// must be set before the next encoder is opened or the command buffer is committed.
void Encoder::endEncoding()
{
    if (CheckLive("endEncoding"))
        m_Ended = true;
}

// CheckPass must run first, since it finds the pass's size that the default viewport and scissor
// cover. With no usable attachment, both stay 0x0.
RenderCommandEncoder::RenderCommandEncoder(CommandBuffer& owner, const RenderPassDescriptor& pass) : Encoder(owner), m_Pass(pass)
{
    CheckPass();
    m_Viewport.width = m_PassWidth;
    m_Viewport.height = m_PassHeight;
    m_Scissor.width = m_PassWidth;
    m_Scissor.height = m_PassHeight;
}

RenderCommandEncoder::~RenderCommandEncoder() = default;

// Registers the attachments with the command buffer and settles the size and sample count of the
// pass. The first attachment in range decides, in the order colour 0 to 7, depth, stencil, and
// later ones must match its size. A 1024x512 colour texture at level 1 makes the pass 512x256,
// which a 512x256 depth texture at level 0 fits.
void RenderCommandEncoder::CheckPass()
{
    auto check = [this](const RenderPassAttachmentDescriptor& attachment, const char* name)
    {
        Texture* texture = attachment.texture;
        if (texture == nullptr)
            return;
        // Registered before the range check, so even an attachment that is reported below stays
        // tracked until the command buffer completes.
        m_Owner->UseTexture(texture);
        if (attachment.resolveTexture != nullptr)
            m_Owner->UseTexture(attachment.resolveTexture);
        if (attachment.level < 0 || attachment.level >= texture->mipmapLevelCount() || attachment.slice < 0 ||
            attachment.slice >= texture->sliceCount())
        {
            Validation::Report(kErrAttachmentLevel, FormatString("%s attachment '%s': level %d or slice %d outside its %d levels and %d slices",
                                                                 name, texture->label.c_str(), attachment.level, attachment.slice,
                                                                 texture->mipmapLevelCount(), texture->sliceCount()));
            return;
        }
        const int w = LevelExtent(texture->width(), attachment.level), h = LevelExtent(texture->height(), attachment.level);
        // An extent is at least 1, so a width of 0 can only mean that no attachment has set the
        // size yet.
        if (m_PassWidth == 0)
        {
            m_PassWidth = w;
            m_PassHeight = h;
            m_PassSamples = texture->sampleCount();
        }
        else if (w != m_PassWidth || h != m_PassHeight)
            Validation::Report(kErrAttachmentSize, FormatString("%s attachment '%s' is %dx%d at level %d, the pass %dx%d", name,
                                                                texture->label.c_str(), w, h, attachment.level, m_PassWidth, m_PassHeight));
    };
    for (int i = 0; i < 8; ++i)
        check(m_Pass.colorAttachments[i], "colour");
    check(m_Pass.depthAttachment, "depth");
    check(m_Pass.stencilAttachment, "stencil");
}

// Compares the pipeline's formats and sample count with those of the pass. Every mismatch is
// reported, not just the first, and the pipeline stays set regardless, so later draws are still
// checked against it.
void RenderCommandEncoder::setRenderPipelineState(RenderPipelineState* state)
{
    if (!CheckLive("setRenderPipelineState"))
        return;
    m_Pipeline = state;
    Validation::CountPipelineSet();
    if (state == nullptr)
        return;
    const RenderPipelineDescriptor& d = state->descriptor;
    // All eight slots are compared, including empty ones: a pipeline that declares a format for a
    // slot the pass leaves empty is an error too, as is the opposite.
    for (int i = 0; i < 8; ++i)
    {
        const Texture* texture = m_Pass.colorAttachments[i].texture;
        const uint64_t passFormat = texture != nullptr ? texture->pixelFormat() : uint64_t(kPixelFormatInvalid);
        if (d.colorAttachments[i].pixelFormat != passFormat)
            Validation::Report(kErrPipelineFormat, FormatString("pipeline '%s' colour %d format %llu, the pass's attachment %llu", d.label.c_str(), i,
                                                                (unsigned long long)d.colorAttachments[i].pixelFormat,
                                                                (unsigned long long)passFormat));
    }
    const uint64_t depthFormat = m_Pass.depthAttachment.texture != nullptr ? m_Pass.depthAttachment.texture->pixelFormat() : 0;
    const uint64_t stencilFormat = m_Pass.stencilAttachment.texture != nullptr ? m_Pass.stencilAttachment.texture->pixelFormat() : 0;
    if (d.depthAttachmentPixelFormat != depthFormat || d.stencilAttachmentPixelFormat != stencilFormat)
        Validation::Report(kErrPipelineFormat, FormatString("pipeline '%s' depth/stencil formats %llu/%llu, the pass's %llu/%llu", d.label.c_str(),
                                                            (unsigned long long)d.depthAttachmentPixelFormat,
                                                            (unsigned long long)d.stencilAttachmentPixelFormat,
                                                            (unsigned long long)depthFormat, (unsigned long long)stencilFormat));
    // Zero samples means CheckPass found no usable attachment, so there is nothing to compare
    // with.
    if (m_PassSamples != 0 && d.sampleCount != m_PassSamples)
        Validation::Report(kErrPipelineSampleCount,
                           FormatString("pipeline '%s' has %d samples, the pass %d", d.label.c_str(), d.sampleCount, m_PassSamples));
}

// Records a binding for later draws. An index outside 0 to 30 is ignored without a report. An
// offset past the end is reported but stored; an offset equal to the length passes here, because
// only the draw knows how many bytes are needed.
void RenderCommandEncoder::setVertexBuffer(Buffer* buffer, size_t offset, int index)
{
    if (!CheckLive("setVertexBuffer") || index < 0 || index >= 31)
        return;
    if (buffer != nullptr && offset > buffer->length())
        Validation::Report(kErrBufferRange, FormatString("setVertexBuffer at index %d: offset %zu past the buffer's %zu bytes", index, offset,
                                                         buffer->length()));
    m_VertexBuffers[index] = Binding{buffer, offset};
    Validation::CountBinding();
}

void RenderCommandEncoder::setFragmentBuffer(Buffer* buffer, size_t offset, int index)
{
    if (!CheckLive("setFragmentBuffer") || index < 0 || index >= 31)
        return;
    if (buffer != nullptr && offset > buffer->length())
        Validation::Report(kErrBufferRange, FormatString("setFragmentBuffer at index %d: offset %zu past the buffer's %zu bytes", index, offset,
                                                         buffer->length()));
    m_FragmentBuffers[index] = Binding{buffer, offset};
    Validation::CountBinding();
}

// Stores the bare pointer and takes no reference. The command buffer starts tracking the texture
// when a draw finds that the vertex function declares this index, so the caller must keep it alive
// until then.
void RenderCommandEncoder::setVertexTexture(Texture* texture, int index)
{
    if (!CheckLive("setVertexTexture") || index < 0 || index >= 32)
        return;
    m_VertexTextures[index] = texture;
    Validation::CountBinding();
}

void RenderCommandEncoder::setFragmentTexture(Texture* texture, int index)
{
    if (!CheckLive("setFragmentTexture") || index < 0 || index >= 32)
        return;
    m_FragmentTextures[index] = texture;
    Validation::CountBinding();
}

void RenderCommandEncoder::setVertexSamplerState(SamplerState* sampler, int index)
{
    if (!CheckLive("setVertexSamplerState") || index < 0 || index >= 16)
        return;
    m_VertexSamplers[index] = sampler;
    Validation::CountBinding();
}

void RenderCommandEncoder::setFragmentSamplerState(SamplerState* sampler, int index)
{
    if (!CheckLive("setFragmentSamplerState") || index < 0 || index >= 16)
        return;
    m_FragmentSamplers[index] = sampler;
    Validation::CountBinding();
}

void RenderCommandEncoder::setViewport(const Viewport& viewport)
{
    if (CheckLive("setViewport"))
        m_Viewport = viewport;
}

// The rectangle must lie within the pass, or it is reported and the previous one stays in force.
// In a pass 1024 wide, x 1000 with width 24 ends exactly at the edge and is accepted; width 25 is
// not.
void RenderCommandEncoder::setScissorRect(const ScissorRect& rect)
{
    if (!CheckLive("setScissorRect"))
        return;
    if (rect.x < 0 || rect.y < 0 || rect.width < 0 || rect.height < 0 || rect.x + rect.width > m_PassWidth ||
        rect.y + rect.height > m_PassHeight)
    {
        Validation::Report(kErrScissor, FormatString("scissor (%d, %d) %dx%d passes the attachment's %dx%d", rect.x, rect.y, rect.width,
                                                     rect.height, m_PassWidth, m_PassHeight));
        return;
    }
    m_Scissor = rect;
}

void RenderCommandEncoder::setCullMode(int mode)
{
    if (CheckLive("setCullMode"))
        m_CullMode = mode;
}

void RenderCommandEncoder::setFrontFacingWinding(int winding)
{
    if (CheckLive("setFrontFacingWinding"))
        m_Winding = winding;
}

// Only the first value is kept; the two unnamed ones are accepted to match the call's signature
// and ignored.
void RenderCommandEncoder::setDepthBias(float bias, float, float)
{
    if (CheckLive("setDepthBias"))
        m_DepthBias = bias;
}

void RenderCommandEncoder::setTriangleFillMode(int mode)
{
    if (CheckLive("setTriangleFillMode"))
        m_FillMode = mode;
}

void RenderCommandEncoder::setDepthStencilState(DepthStencilState* state)
{
    if (CheckLive("setDepthStencilState"))
        m_DepthStencil = state;
}

void RenderCommandEncoder::setStencilReferenceValue(uint32_t value)
{
    if (CheckLive("setStencilReferenceValue"))
        m_StencilReference = value;
}

// Walks the arguments reflected from the function and looks each up in the tables of its stage.
// Resources that pass are registered with the command buffer, so one that is bound but not
// declared by the function is neither checked nor tracked. Vertex attributes fall to the default
// case, as CheckDraw covers them through the vertex descriptor.
void RenderCommandEncoder::CheckStageResources(const Function& function, bool vertexStage)
{
    const Binding* buffers = vertexStage ? m_VertexBuffers : m_FragmentBuffers;
    Texture* const* textures = vertexStage ? m_VertexTextures : m_FragmentTextures;
    SamplerState* const* samplers = vertexStage ? m_VertexSamplers : m_FragmentSamplers;
    for (const FunctionArgument& argument : function.arguments)
    {
        switch (argument.kind)
        {
        case FunctionArgument::kBuffer:
        {
            if (argument.index < 0 || argument.index >= 31)
                break;
            const Binding& binding = buffers[argument.index];
            if (binding.buffer == nullptr)
            {
                Validation::Report(kErrBufferNotBound, FormatString("'%s' declares buffer %d ('%s') and none is bound", function.name.c_str(),
                                                                    argument.index, argument.name.c_str()));
                break;
            }
            // The function's declared size must fit behind the offset: 256 bytes at offset 768 of
            // a 1024-byte buffer just fit, at offset 784 they don't. Only a range that fits is
            // registered, because commit hashes every registered byte.
            if (binding.offset + size_t(argument.size) > binding.buffer->length())
                Validation::Report(kErrBufferRange, FormatString("'%s' buffer %d ('%s'): offset %zu + %lld bytes pass the buffer's %zu",
                                                                 function.name.c_str(), argument.index, argument.name.c_str(), binding.offset,
                                                                 (long long)argument.size, binding.buffer->length()));
            else
                m_Owner->UseBuffer(binding.buffer, binding.offset, size_t(argument.size));
            break;
        }
        case FunctionArgument::kTexture:
        {
            Texture* texture = argument.index >= 0 && argument.index < 32 ? textures[argument.index] : nullptr;
            if (texture == nullptr)
            {
                Validation::Report(kErrTextureNotBound, FormatString("'%s' declares texture %d ('%s') and none is bound", function.name.c_str(),
                                                                     argument.index, argument.name.c_str()));
                break;
            }
            // A texture of the wrong kind is reported but still registered below, so its lifetime
            // is followed like that of a matching one.
            if (texture->textureType() != argument.textureType)
                Validation::Report(kErrTextureKind, FormatString("'%s' texture %d ('%s') is of type %d, the bound '%s' of type %d",
                                                                 function.name.c_str(), argument.index, argument.type.c_str(),
                                                                 argument.textureType, texture->label.c_str(), texture->textureType()));
            m_Owner->UseTexture(texture);
            break;
        }
        case FunctionArgument::kSampler:
            if (argument.index < 0 || argument.index >= 16 || samplers[argument.index] == nullptr)
                Validation::Report(kErrSamplerNotBound, FormatString("'%s' declares sampler %d ('%s') and none is bound", function.name.c_str(),
                                                                     argument.index, argument.name.c_str()));
            break;
        default:
            break;
        }
    }
}

void RenderCommandEncoder::pushDebugGroup(const std::string& name)
{
    if (CheckLive("pushDebugGroup"))
        m_DebugGroups.push_back(name);
}

// A pop with no group open is ignored. The last name in the list matters beyond debugging, since
// draws inside a group named "Clear" are counted as clears.
void RenderCommandEncoder::popDebugGroup()
{
    if (CheckLive("popDebugGroup") && !m_DebugGroups.empty())
        m_DebugGroups.pop_back();
}

// Common part of both draw calls: counts the draw, then checks the resources of each stage and the
// vertex streams. vertexEnd is one past the highest vertex read, or 0 when no vertex is read. The
// draw is counted before any check, so a failing one still shows in the totals.
void RenderCommandEncoder::CheckDraw(const char* call, size_t vertexEnd)
{
    ++m_Draws;
    // Only the innermost group is looked at; a group of another name opened inside "Clear" makes
    // its draws count as ordinary ones.
    Validation::CountDraw(!m_DebugGroups.empty() && m_DebugGroups.back() == "Clear");
    if (m_Pipeline == nullptr)
    {
        Validation::Report(kErrNoPipeline, FormatString("%s without a render pipeline state", call));
        return;
    }
    const RenderPipelineDescriptor& d = m_Pipeline->descriptor;
    if (d.vertexFunction != nullptr)
        CheckStageResources(*d.vertexFunction, true);
    if (d.fragmentFunction != nullptr)
        CheckStageResources(*d.fragmentFunction, false);
    // The vertex streams the descriptor reads, through the draw's last vertex.
    const VertexDescriptor& vd = d.vertexDescriptor;
    for (int layout = 0; layout < 31; ++layout)
    {
        if (!vd.layouts[layout].set)
            continue;
        // Finds the furthest byte within one vertex that an attribute of this layout reaches. A
        // layout no attribute reads stays at 0 and is skipped, so nothing has to be bound for it.
        int needed = 0;
        for (const VertexAttributeDescriptor& attribute : vd.attributes)
            if (attribute.set && attribute.bufferIndex == layout)
                needed = std::max(needed, attribute.offset + VertexFormatSize(attribute.format));
        if (needed == 0)
            continue;
        // Vertex streams share the index space of the vertex function's buffer arguments, so both
        // are looked up in the same table.
        const Binding& binding = m_VertexBuffers[layout];
        if (binding.buffer == nullptr)
        {
            Validation::Report(kErrBufferNotBound, FormatString("%s: the vertex descriptor reads buffer %d and none is bound", call, layout));
            continue;
        }
        const bool perVertex = vd.layouts[layout].stepFunction == 1;
        // The last vertex needs only the bytes its attributes read, not a full stride. With offset
        // 256, stride 32, 28 bytes needed and vertexEnd 100, the end is 256 + 99 * 32 + 28 = 3452.
        // A layout that doesn't step per vertex, or a vertexEnd of 0, counts as one element.
        const size_t end = binding.offset + (perVertex && vertexEnd > 0 ? (vertexEnd - 1) * size_t(vd.layouts[layout].stride) : 0) + size_t(needed);
        if (end > binding.buffer->length())
            Validation::Report(kErrVertexBufferShort, FormatString("%s: vertex buffer %d ('%s') holds %zu bytes, the draw reads %zu", call, layout,
                                                                   binding.buffer->label.c_str(), binding.buffer->length(), end));
        else
            m_Owner->UseBuffer(binding.buffer, binding.offset, end - binding.offset);
    }
}

// Passes on the end of the vertex range, so a start of 10 with 3 vertices gives 13. An empty draw
// gives 0 whatever its start is.
void RenderCommandEncoder::drawPrimitives(int, size_t vertexStart, size_t vertexCount)
{
    if (!CheckLive("drawPrimitives"))
        return;
    CheckDraw("drawPrimitives", vertexCount > 0 ? vertexStart + vertexCount : 0);
}

// Checks the index range, reads the indices to find the highest vertex, and leaves the rest to
// CheckDraw. The indices are read now, while the call is recorded, so they must already be in the
// buffer.
void RenderCommandEncoder::drawIndexedPrimitives(int, size_t indexCount, int indexType, Buffer* indexBuffer, size_t indexBufferOffset)
{
    if (!CheckLive("drawIndexedPrimitives"))
        return;
    const size_t indexBytes = indexType == 1 ? 4 : 2;
    size_t vertexEnd = 0;
    if (indexBuffer == nullptr || indexBufferOffset + indexCount * indexBytes > indexBuffer->length())
    {
        Validation::Report(kErrIndexBufferShort, FormatString("drawIndexedPrimitives reads %zu indices from offset %zu of a buffer of %zu bytes",
                                                              indexCount, indexBufferOffset, indexBuffer != nullptr ? indexBuffer->length() : 0));
        // CheckDraw isn't reached on this path, so the draw is counted here in the same way;
        // otherwise a draw with a short index buffer would be missing from the counters.
        ++m_Draws;
        Validation::CountDraw(!m_DebugGroups.empty() && m_DebugGroups.back() == "Clear");
        return;
    }
    // The highest index read decides how much of each vertex stream is read.
    const uint8_t* indices = static_cast<const uint8_t*>(indexBuffer->contents()) + indexBufferOffset;
    for (size_t i = 0; i < indexCount; ++i)
    {
        uint32_t index = 0;
        if (indexBytes == 2)
        {
            uint16_t value;
            // Copied rather than read through a typed pointer, because the offset may not be a
            // multiple of the index size.
            std::memcpy(&value, indices + i * 2, 2);
            index = value;
        }
        else
            std::memcpy(&index, indices + i * 4, 4);
        // One past the highest index so far: the indices 0, 1, 2, 2, 1, 3 give 4. With no indices
        // it stays 0.
        vertexEnd = std::max(vertexEnd, size_t(index) + 1);
    }
    m_Owner->UseBuffer(indexBuffer, indexBufferOffset, indexCount * indexBytes);
    CheckDraw("drawIndexedPrimitives", vertexEnd);
}

// Marks the texture as used by the command buffer; its stored bytes stay as they are.
void BlitCommandEncoder::generateMipmapsForTexture(Texture* texture)
{
    if (!CheckLive("generateMipmapsForTexture") || texture == nullptr)
        return;
    m_Owner->UseTexture(texture);
}

// Copies through a temporary block of memory, at once and not at commit, so later reads on the CPU
// see the result. Source and destination may be the same texture, since every row is read before
// the first is written.
void BlitCommandEncoder::copyFromTexture(Texture* source, int sourceSlice, int sourceLevel, const Region& sourceRegion, Texture* destination,
                                         int destinationSlice, int destinationLevel, int destinationX, int destinationY)
{
    if (!CheckLive("copyFromTexture") || source == nullptr || destination == nullptr)
        return;
    m_Owner->UseTexture(source);
    m_Owner->UseTexture(destination);
    int bytes = 0, bw = 1, bh = 1;
    GetPixelFormatBlock(source->pixelFormat(), bytes, bw, bh);
    std::vector<uint8_t> pixels(size_t(std::max(0, sourceRegion.width)) * size_t(std::max(0, sourceRegion.height)) * size_t(bytes));
    const size_t row = size_t(std::max(0, sourceRegion.width)) * size_t(bytes);
    source->getBytes(pixels.data(), row, sourceRegion, sourceLevel, sourceSlice);
    Region to;
    to.x = destinationX;
    to.y = destinationY;
    to.width = sourceRegion.width;
    to.height = sourceRegion.height;
    destination->WriteRegion(to, destinationLevel, destinationSlice, pixels.data(), row, 0, "copyFromTexture");
}

void BlitCommandEncoder::copyFromBuffer(Buffer* source, size_t sourceOffset, size_t sourceBytesPerRow, size_t sourceBytesPerImage,
                                        Texture* destination, int destinationSlice, int destinationLevel, const Region& destinationRegion)
{
    if (!CheckLive("copyFromBuffer") || source == nullptr || destination == nullptr)
        return;
    int bytes = 0, bw = 1, bh = 1;
    GetPixelFormatBlock(destination->pixelFormat(), bytes, bw, bh);
    const size_t rowBytes = size_t((std::max(0, destinationRegion.width) + bw - 1) / bw) * size_t(bytes);
    const size_t rows = size_t((std::max(0, destinationRegion.height) + bh - 1) / bh);
    const size_t images = size_t(std::max(1, destinationRegion.depth));
    const size_t sourceRow = sourceBytesPerRow != 0 ? sourceBytesPerRow : rowBytes;
    const size_t sourceImage = sourceBytesPerImage != 0 ? sourceBytesPerImage : sourceRow * rows;
    // The last row needs only its own bytes, not the whole pitch. Four rows of 64 bytes at a pitch
    // of 256 read 3 * 256 + 64 = 832 bytes, so a source that ends right after its last row passes.
    // An empty region reads nothing.
    const size_t read = rowBytes == 0 || rows == 0 ? 0 : (images - 1) * sourceImage + (rows - 1) * sourceRow + rowBytes;
    // The offset is tested first so that the subtraction can't wrap below zero; comparing with the
    // remainder also avoids a sum that might overflow.
    if (sourceOffset > source->length() || read > source->length() - sourceOffset)
    {
        Validation::Report(kErrBufferRange, FormatString("copyFromBuffer reads %zu bytes from offset %zu of '%s', which holds %zu", read,
                                                         sourceOffset, source->label.c_str(), source->length()));
        return;
    }
    // Registered only once the range is known to fit, since commit will hash these bytes. The
    // source must then stay unchanged until completion, although the copy itself is made right
    // here.
    m_Owner->UseBuffer(source, sourceOffset, read);
    m_Owner->UseTexture(destination);
    destination->WriteRegion(destinationRegion, destinationLevel, destinationSlice, static_cast<const uint8_t*>(source->contents()) + sourceOffset,
                             sourceRow, sourceImage, "copyFromBuffer");
}

// ---------------------------------------------------------------------------
// Command buffers and the queue

CommandBuffer::CommandBuffer(CommandQueue& queue, bool retainsReferences) : m_Queue(&queue), m_Retains(retainsReferences)
{
    // Keeps the queue alive for as long as the command buffer, which calls back into it from
    // commit and waitUntilCompleted.
    Retain(&queue);
}

// A command buffer dropped without a commit still has references or use counts to give back, and
// Complete does that without running the handlers. The queue is released last.
CommandBuffer::~CommandBuffer()
{
    if (m_Status != kCompleted)
        Complete();
    for (Encoder* encoder : m_Encoders)
        Release(encoder);
    Release(m_Queue);
}

bool CommandBuffer::HasOpenEncoder() const
{
    for (const Encoder* encoder : m_Encoders)
        if (!encoder->IsEnded())
            return true;
    return false;
}

// Reports a wrong state but returns a new encoder all the same, so callers needn't test for null.
// The command buffer owns the encoder and releases it in its destructor; a caller that wants it
// for longer must Retain it.
RenderCommandEncoder* CommandBuffer::renderCommandEncoderWithDescriptor(const RenderPassDescriptor& pass)
{
    if (m_Status != kNotEnqueued)
        Validation::Report(kErrCommandBufferCommitted, "renderCommandEncoderWithDescriptor on a committed command buffer");
    if (HasOpenEncoder())
        Validation::Report(kErrEncoderOpen, "renderCommandEncoderWithDescriptor while another encoder of the command buffer is open");
    RenderCommandEncoder* encoder = new RenderCommandEncoder(*this, pass);
    m_Encoders.push_back(encoder);
    Validation::CountEncoder(true);
    return encoder;
}

BlitCommandEncoder* CommandBuffer::blitCommandEncoder()
{
    if (m_Status != kNotEnqueued)
        Validation::Report(kErrCommandBufferCommitted, "blitCommandEncoder on a committed command buffer");
    if (HasOpenEncoder())
        Validation::Report(kErrEncoderOpen, "blitCommandEncoder while another encoder of the command buffer is open");
    BlitCommandEncoder* encoder = new BlitCommandEncoder(*this);
    m_Encoders.push_back(encoder);
    Validation::CountEncoder(false);
    return encoder;
}

// Holds the drawable until completion, even in a command buffer that doesn't retain its resources.
void CommandBuffer::presentDrawable(Drawable* drawable)
{
    if (drawable == nullptr)
        return;
    Retain(drawable);
    m_Drawables.push_back(drawable);
}

// Handlers run in the order they were added, and only after a commit. One added after completion
// is never called, because Complete does its work once.
void CommandBuffer::addCompletedHandler(void (*handler)(void*, CommandBuffer*), void* context)
{
    m_Handlers.emplace_back(handler, context);
}

// Registers a byte range as read by this command buffer. After offset 0 with 256 bytes, a use of
// offset 0 with 128 adds nothing, while 512 bytes add a second entry for the same buffer. Each
// entry takes a reference or use count of its own, which Complete gives back entry by entry.
void CommandBuffer::UseBuffer(Buffer* buffer, size_t offset, size_t length)
{
    if (buffer == nullptr || length == 0)
        return;
    for (BufferUse& use : m_Buffers)
        if (use.buffer == buffer && use.offset == offset && use.length >= length)
            return;
    if (m_Retains)
        Retain(buffer);
    else
        ++buffer->m_UnretainedUses;
    m_Buffers.push_back(BufferUse{buffer, offset, length, 0});
}

// Registers a texture once, however many draws use it, so that one reference or use count here is
// matched by one in Complete. Textures are tracked as a whole, without ranges.
void CommandBuffer::UseTexture(Texture* texture)
{
    if (texture == nullptr || std::find(m_Textures.begin(), m_Textures.end(), texture) != m_Textures.end())
        return;
    if (m_Retains)
        Retain(texture);
    else
        ++texture->m_UnretainedUses;
    m_Textures.push_back(texture);
}

// Freezes what was recorded and hands the command buffer to the queue. A second commit is reported
// and ignored, whereas an open encoder is only reported. From here on CheckLive refuses further
// calls on its encoders.
void CommandBuffer::commit()
{
    if (m_Status != kNotEnqueued)
    {
        Validation::Report(kErrCommandBufferCommitted, "commit of a command buffer committed before");
        return;
    }
    if (HasOpenEncoder())
        Validation::Report(kErrCommitWithOpenEncoder, "commit while an encoder is open");
    m_Status = kCommitted;
    Validation::CountCommit();
    // What the GPU reads from here on must stay as it is until completion.
    for (BufferUse& use : m_Buffers)
    {
        // The hash lets completion notice a CPU write made in between. A buffer registered with
        // several ranges raises m_InFlight once for each, and Complete lowers it as often.
        use.hash = HashBytes(static_cast<const uint8_t*>(use.buffer->contents()) + use.offset, use.length);
        ++use.buffer->m_InFlight;
    }
    for (Texture* texture : m_Textures)
        ++texture->m_InFlight;
    // Must come last: the queue may complete older command buffers, and run their handlers, before
    // this returns.
    m_Queue->Committed(this);
}

void CommandBuffer::Complete()
{
    if (m_Status == kCompleted)
        return;
    const bool wasCommitted = m_Status == kCommitted;
    // Set before anything else, so that a handler which waits on this command buffer or looks at
    // its status finds it completed and doesn't start this work again.
    m_Status = kCompleted;
    for (BufferUse& use : m_Buffers)
    {
        if (wasCommitted)
            --use.buffer->m_InFlight;
        // Compared before the buffer is released below, since that may free the memory being
        // hashed.
        if (wasCommitted &&
            HashBytes(static_cast<const uint8_t*>(use.buffer->contents()) + use.offset, use.length) != use.hash)
            Validation::Report(kErrBufferWrittenInFlight, FormatString("bytes %zu..%zu of '%s' changed while a command buffer read them", use.offset,
                                                                       use.offset + use.length, use.buffer->label.c_str()));
        if (m_Retains)
            Release(use.buffer);
        else
            use.buffer->DropUnretainedUse();
    }
    m_Buffers.clear();
    for (Texture* texture : m_Textures)
    {
        if (wasCommitted)
            --texture->m_InFlight;
        if (m_Retains)
            Release(texture);
        else
            texture->DropUnretainedUse();
    }
    m_Textures.clear();
    for (Drawable* drawable : m_Drawables)
    {
        drawable->presented = wasCommitted;
        Release(drawable);
    }
    m_Drawables.clear();
    // Handlers come after the hashes are checked and the resources given back, so one that reuses
    // a buffer's memory for the next frame raises no error on behalf of this command buffer.
    if (wasCommitted)
        for (auto& handler : m_Handlers)
            handler.first(handler.second, this);
    m_Handlers.clear();
}

// Completes this command buffer and those committed before it, in order. Before a commit, or once
// completed, it returns at once.
void CommandBuffer::waitUntilCompleted()
{
    if (m_Status == kCommitted)
        m_Queue->CompleteThrough(this);
}

CommandQueue::~CommandQueue()
{
    CompleteAll();
}

CommandBuffer* CommandQueue::commandBuffer()
{
    return new CommandBuffer(*this, true);
}

CommandBuffer* CommandQueue::commandBufferWithUnretainedReferences()
{
    return new CommandBuffer(*this, false);
}

// Takes the queue's own reference, so the caller may release the command buffer right after
// commit. Once more than kFramesInFlight are waiting, the oldest are completed; this is how
// completion advances when nobody waits for it.
void CommandQueue::Committed(CommandBuffer* buffer)
{
    Retain(buffer);
    m_Pending.push_back(buffer);
    while (int(m_Pending.size()) > kFramesInFlight)
        CompleteThrough(m_Pending.front());
}

// Completes pending command buffers from the oldest up to and including the given one. If that one
// isn't in the list, the whole list is completed.
void CommandQueue::CompleteThrough(CommandBuffer* buffer)
{
    while (!m_Pending.empty())
    {
        CommandBuffer* first = m_Pending.front();
        // Taken off the list before Complete runs its handlers, so a handler that commits another
        // command buffer finds the list consistent and can't complete this one twice.
        m_Pending.erase(m_Pending.begin());
        first->Complete();
        Release(first);
        // Only the address is compared here, because the Release above may have deleted the
        // object.
        if (first == buffer)
            return;
    }
}

// Tests the list anew on each round, which also covers command buffers that a handler commits
// meanwhile.
void CommandQueue::CompleteAll()
{
    while (!m_Pending.empty())
        CompleteThrough(m_Pending.front());
}

// ---------------------------------------------------------------------------
// The device

Device::Device(const std::string& name) : m_Name(name) {}

Device::~Device() = default;

CommandQueue* Device::newCommandQueue()
{
    return new CommandQueue();
}

Buffer* Device::newBufferWithLength(size_t length)
{
    return new Buffer(length);
}

// Null bytes give a zeroed buffer of the asked length, the same as newBufferWithLength.
Buffer* Device::newBufferWithBytes(const void* bytes, size_t length)
{
    Buffer* buffer = new Buffer(length);
    if (bytes != nullptr && length > 0)
        std::memcpy(buffer->contents(), bytes, length);
    return buffer;
}

// Returns null for a descriptor outside the limits, without a validation error, so the caller has
// to test the result. An unknown pixel format is refused too, as its block size is 0.
Texture* Device::newTextureWithDescriptor(const TextureDescriptor& d)
{
    int bytes = 0, bw = 1, bh = 1;
    GetPixelFormatBlock(d.pixelFormat, bytes, bw, bh);
    if (bytes == 0 || d.width < 1 || d.height < 1 || d.depth < 1 || d.width > 16384 || d.height > 16384 || d.depth > 2048 ||
        d.mipmapLevelCount < 1 || d.sampleCount < 1 || d.sampleCount > 8 || d.arrayLength < 1)
        return nullptr;
    int maxLevels = 1;
    // Counts the halvings of the largest dimension down to 1: 1024x512 allows 11 levels. Depth
    // counts for 3D textures only.
    for (int size = std::max(std::max(d.width, d.height), d.textureType == kTextureType3D ? d.depth : 1); size > 1; size >>= 1)
        ++maxLevels;
    // More than one sample is accepted only for the multisample type with a single level.
    if (d.mipmapLevelCount > maxLevels || (d.sampleCount > 1 && (d.textureType != kTextureType2DMultisample || d.mipmapLevelCount != 1)))
        return nullptr;
    return new Texture(d);
}

SamplerState* Device::newSamplerStateWithDescriptor(const SamplerDescriptor& descriptor)
{
    SamplerState* state = new SamplerState();
    state->descriptor = descriptor;
    state->label = descriptor.label;
    return state;
}

DepthStencilState* Device::newDepthStencilStateWithDescriptor(const DepthStencilDescriptor& descriptor)
{
    DepthStencilState* state = new DepthStencilState();
    state->descriptor = descriptor;
    state->label = descriptor.label;
    return state;
}

// Checks the descriptor against its functions and stops at the first failure, returning null with
// the error filled in. Formats of the pass aren't known yet, so setRenderPipelineState compares
// those later.
RenderPipelineState* Device::newRenderPipelineStateWithDescriptor(const RenderPipelineDescriptor& d, CompileError& error)
{
    // Fills in the error, reports it and yields null, so each check can return it directly. Vertex
    // descriptor problems pass their own kind; the others count as kErrPipelineCreation.
    auto fail = [&](const std::string& reason, int kind = kErrPipelineCreation)
    {
        error.localizedDescription = "Render pipeline descriptor validation failed";
        error.localizedFailureReason = reason;
        Validation::Report(kind, FormatString("pipeline '%s': %s", d.label.c_str(), reason.c_str()));
        return nullptr;
    };
    if (d.vertexFunction == nullptr || d.vertexFunction->functionType != Function::kVertex)
        return fail("no vertex function");
    // A pipeline without a fragment function is accepted; CheckDraw then skips that stage.
    if (d.fragmentFunction != nullptr && d.fragmentFunction->functionType != Function::kFragment)
        return fail("the fragment function is not a fragment function");
    if (d.sampleCount < 1 || d.sampleCount > 8)
        return fail(FormatString("sample count %d", d.sampleCount));
    // Every attribute the vertex function reads must come from the descriptor,
    // in a format of the same kind, from a buffer with a layout.
    for (const FunctionArgument& argument : d.vertexFunction->arguments)
    {
        if (argument.kind != FunctionArgument::kAttribute)
            continue;
        const VertexAttributeDescriptor* attribute =
            argument.index >= 0 && argument.index < 31 && d.vertexDescriptor.attributes[argument.index].set
                ? &d.vertexDescriptor.attributes[argument.index]
                : nullptr;
        if (!d.hasVertexDescriptor || attribute == nullptr)
            return fail(FormatString("vertex attribute %d ('%s') of '%s' is not in the vertex descriptor", argument.index, argument.name.c_str(),
                                     d.vertexFunction->name.c_str()), kErrVertexDescriptor);
        if (attribute->format == kVertexFormatInvalid)
            return fail(FormatString("vertex attribute %d ('%s') has an invalid format", argument.index, argument.name.c_str()), kErrVertexDescriptor);
        if (!argument.isFloat)
            return fail(FormatString("vertex attribute %d ('%s') is an integer type fed from a normalised or float format", argument.index,
                                     argument.name.c_str()), kErrVertexDescriptor);
        if (attribute->bufferIndex < 0 || attribute->bufferIndex >= 31 || !d.vertexDescriptor.layouts[attribute->bufferIndex].set)
            return fail(FormatString("vertex attribute %d reads buffer %d, which has no layout", argument.index, attribute->bufferIndex), kErrVertexDescriptor);
        const VertexBufferLayoutDescriptor& layout = d.vertexDescriptor.layouts[attribute->bufferIndex];
        // An attribute has to end within its stride: a Float2 at offset 24 ends at 32 and fits a
        // stride of 32, at offset 28 it ends at 36 and fails. Layouts that don't step per vertex
        // aren't tested.
        if (layout.stepFunction == 1 && attribute->offset + VertexFormatSize(attribute->format) > layout.stride)
            return fail(FormatString("vertex attribute %d at offset %d passes the stride %d of buffer %d", argument.index, attribute->offset,
                                     layout.stride, attribute->bufferIndex), kErrVertexDescriptor);
    }
    for (int i = 0; i < 8; ++i)
    {
        int bytes = 0, bw = 1, bh = 1;
        GetPixelFormatBlock(d.colorAttachments[i].pixelFormat, bytes, bw, bh);
        // Refuses unknown formats and block-compressed ones, whose block width is above 1. The
        // invalid format stands for an unused slot and passes.
        if (d.colorAttachments[i].pixelFormat != kPixelFormatInvalid && (bytes == 0 || bw != 1))
            return fail(FormatString("colour attachment %d has format %llu, which cannot be rendered to", i,
                                     (unsigned long long)d.colorAttachments[i].pixelFormat));
    }
    RenderPipelineState* state = new RenderPipelineState();
    state->descriptor = d;
    state->label = d.label;
    // The copied descriptor holds plain pointers, so the state takes references of its own and its
    // destructor gives them back.
    Retain(d.vertexFunction);
    Retain(d.fragmentFunction);
    return state;
}

// Compiles the text first, so that the entry functions are read only from text the check has
// accepted. Either step can fail, giving null with the messages in the error.
Library* Device::newLibraryWithSource(const std::string& source, CompileError& error)
{
    std::string diagnostics;
    if (!CheckShadingSource(source, diagnostics))
    {
        error.localizedDescription = "Compilation failed";
        error.localizedFailureReason = diagnostics;
        return nullptr;
    }
    std::vector<Function*> functions;
    std::string reflectError;
    if (!ReflectEntryFunctions(source, functions, reflectError))
    {
        // Reflection may have created some functions before it failed, and no library exists yet
        // to release them.
        for (Function* function : functions)
            Release(function);
        error.localizedDescription = "Compilation failed";
        error.localizedFailureReason = reflectError;
        return nullptr;
    }
    Library* library = new Library();
    // The functions' references move to the library along with the list, so no Retain is needed;
    // ~Library releases them.
    library->functions = std::move(functions);
    return library;
}

// Makes a new texture for each call instead of drawing from a pool. Null when the size or format
// is refused, for example a width of 0.
Drawable* Device::nextDrawable(int width, int height, uint64_t pixelFormat)
{
    TextureDescriptor d;
    d.width = width;
    d.height = height;
    d.pixelFormat = pixelFormat;
    Texture* texture = newTextureWithDescriptor(d);
    if (texture == nullptr)
        return nullptr;
    texture->label = "drawable";
    Drawable* drawable = new Drawable();
    // The drawable takes over the texture's reference without a Retain and releases it in its
    // destructor.
    drawable->texture = texture;
    return drawable;
}

Device* CreateSystemDefaultDevice()
{
    return new Device();
}
} // namespace MetalStandin
