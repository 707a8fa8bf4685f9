/*
 * Turns the engine's device calls into OpenGL and OpenGL ES calls, leaving out many that would
 * repeat what the context already holds. State descriptions are interned into objects whose GL
 * values are worked out once, so the setters compare pointers and send what differs. Target
 * changes, clears and matrices are largely recorded first, and BeforeDrawCall settles them just
 * before a draw, with the current program or, when none is set, a fixed-function one. Init has to
 * succeed before drawing, and InvalidateState starts the records afresh whenever the context may
 * no longer match them.
 */
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GLES/ComputeGLES.h"
#include "Runtime/Device/GfxDevice/GLES/ConstantBufferCacheGLES.h"
#include "Runtime/Device/GfxDevice/GLES/GpuSkinningGLES.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "Platform/GL/GLSurface.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Device/GfxDevice/GLES/TexturesGLES.h"
#include "Runtime/Device/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Device/GfxDevice/TextureCombiner.h"
#include "Runtime/Device/GfxDevice/VectorMathKernels.h"
// Only the stage record's layout is used here: the device library does not
// link the shader library.

namespace
{
// Finds or makes the one object that stands for a description. Equal descriptions give the same
// pointer, which is what lets the Set functions detect an unchanged state by comparing addresses.
// The map owns the object through a unique_ptr, so its address stays put while other entries are
// added.
template <typename Map, typename Object, typename Key, typename Fill>
Object* Intern(Map& map, const Key& desc, Fill fill)
{
    auto it = map.find(desc);
    if (it != map.end())
        return it->second.get();
    Object* object = new Object();
    // The description is stored before `fill` runs, because the callers' fill functions read their
    // input from sourceState.
    object->sourceState = desc;
    fill(*object);
    map.emplace(desc, std::unique_ptr<Object>(object));
    return object;
}

bool IsOpaque(const DeviceBlendStateGLES& s)
{
    // Factors One and Zero for both colour and alpha: source * 1 + destination * 0 is the source
    // itself, so ApplyBlend can leave GL blending disabled for such a state.
    return s.srcColor == GL_ONE && s.dstColor == GL_ZERO && s.srcAlpha == GL_ONE && s.dstAlpha == GL_ZERO;
}
} // namespace

GfxDeviceGLES::GfxDeviceGLES()
{
    m_IsGLDevice = true;
    m_Api.SetOwnerSerial(GetDeviceSerial());
}

// Teardown follows dependencies: the context is made current first, then come the objects that
// need the GL layer to be deleted, then the contexts, and last the process-wide pointers to this
// device's layer and state.
GfxDeviceGLES::~GfxDeviceGLES()
{
    if (m_Surface != nullptr)
        m_Surface->MakeCurrent();
    // Programs others keep (shaders outlive devices) are deleted while this
    // layer still reaches the context that holds them.
    ApiLayerGLES* previousApi = GetCurrentApiLayerGLES();
    // The callbacks may delete GL objects through the current layer, so this device's layer is put
    // in place for them and the former one is restored straight after.
    SetCurrentApiLayerGLES(&m_Api);
    RunGfxDeviceDestroyCallbacks(*this);
    SetCurrentApiLayerGLES(previousApi);
    ReleaseOwnedResources();
    delete m_State.constantBuffers;
    m_State.constantBuffers = nullptr;
    ClearFixedFunctionCaches(m_Api);
    ReleaseSkinningPrograms(m_Api);
    m_State.compute.reset();
    DeleteSharedSamplers();
    // Just the renderbuffers are deleted with their surfaces. Textures behind surfaces are held by
    // name in m_Textures and go in the loop below, so deleting them here as well would free the
    // same name twice.
    for (RenderSurfaceGLES* surface : m_Surfaces)
    {
        if (surface->renderbuffer != 0)
            m_Api.DeleteRenderbuffer(surface->renderbuffer);
        delete surface;
    }
    m_Surfaces.clear();
    for (auto& entry : m_Textures)
        ::DeleteTexture(m_Api, entry.second);
    m_Textures.clear();
    m_TextureSampling.clear();
    m_Contexts.Destroy(m_Api);
    // The framebuffer manager came from m_Contexts, which has just been destroyed, so the pointer
    // is dropped and not deleted.
    m_Framebuffers = nullptr;
    GetBufferManager().DestroyAll();
    // The process-wide pointers are cleared only if they still refer to this device; another
    // device that became current in the meantime keeps its own.
    if (GetCurrentApiLayerGLES() == &m_Api)
        SetCurrentApiLayerGLES(nullptr);
    if (GetCurrentDeviceStateGLES() == &m_State)
        SetCurrentDeviceStateGLES(nullptr);
}

// Makes the surface's context current, starts the GL layer, describes the window's buffers and
// creates the few states other methods count on. It returns false, with m_Surface still null, when
// the context cannot be made current. The closing InvalidateState brings the context and the
// records to the same starting point.
bool GfxDeviceGLES::Init(GLSurface& surface, int level, int maximumLevel)
{
    if (!surface.MakeCurrent())
        return false;
    m_Surface = &surface;
    // The reported renderer follows the maximum level when that lies in one of the two accepted
    // ranges, and the requested level otherwise. It does not influence the API layer, which is
    // started with `level` for both of its arguments.
    const int rendererLevel = ((maximumLevel >= 1 && maximumLevel <= 4) || (maximumLevel >= 7 && maximumLevel <= 14)) ? maximumLevel : level;
    if (rendererLevel == kGLLevelES20)
        m_Renderer = kGfxRendererOpenGLES20;
    else if (rendererLevel >= kGLLevelES30 && rendererLevel <= kGLLevelESLatest)
        m_Renderer = kGfxRendererOpenGLES3x;
    else if (IsGLDesktopLevel(rendererLevel))
        m_Renderer = kGfxRendererOpenGLCore;

    SetCurrentDeviceStateGLES(&m_State);
    gGraphicsCaps.Reset();
    m_Api.Init(level, level, gGraphicsCaps);
    m_State.api = &m_Api;
    m_Api.GetDebugOutput().Log("OPENGL LOG: GfxDeviceGLES::Init - CreateMasterGraphicsContext\n");

    // These two records describe the window's colour and depth buffers. They are members and are
    // not entered in m_Surfaces, so DestroyRenderSurface will not free them. The depth record is a
    // copy of the finished colour record, so size, system and stencil marks must be set before the
    // copy.
    m_BackColor = RenderSurfaceGLES();
    m_BackColor.width = surface.GetWidth();
    m_BackColor.height = surface.GetHeight();
    m_BackColor.isSystem = true;
    m_BackColor.hasStencil = true;
    m_BackDepth = m_BackColor;
    m_BackDepth.isColor = 0;
    m_BackDepth.internalFormat = GL_DEPTH24_STENCIL8;
    // The master context: its record holds the framebuffers and vertex array.
    m_Api.ActivateContext(m_Contexts, reinterpret_cast<const void*>(uintptr_t(1)));
    // Needs the filled-in back buffer records and an active context: it hands the records'
    // addresses to that context's framebuffer manager.
    AdoptContextFramebuffers();
    m_Stats.SetScreenParams(surface.GetWidth(), surface.GetHeight(), 4, 4, 4, 0);

    const int version = m_Api.GetVersion();
    PrintConsole("OPENGL LOG: Creating OpenGL%s%d.%d graphics device\n", IsGLESLevel(m_Api.GetLevel()) ? " ES " : " ", version / 10,
                 version % 10);

    // The state for targets without usable depth: no write and no test. SetDepthState falls back
    // to it and InvalidateState makes it current, so it has to exist before InvalidateState is
    // called below.
    GfxDepthDesc noDepth;
    noDepth.depthWrite = 0;
    noDepth.depthFunc = kFuncDisabled;
    m_State.defaultDepth = static_cast<const DeviceDepthStateGLES*>(CreateDepthState(noDepth));
    GfxBlendDesc noColor;
    if (gGraphicsCaps.gles.useBlendForNoColorWrite)
    {
        // Colour writes are suppressed by blending here: source * 0 + destination * 1 leaves the
        // target as it was, with the write mask untouched. On other devices the write mask of 0
        // does the same job.
        noColor.srcBlend = noColor.srcBlendAlpha = kBlendZero;
        noColor.dstBlend = noColor.dstBlendAlpha = kBlendOne;
    }
    else
        noColor.renderTargetWriteMask = 0;
    m_State.noColorWriteBlend = static_cast<const DeviceBlendStateGLES*>(CreateBlendState(noColor));

    InvalidateState();
    m_IsThreadable = true;
    m_UsesHalfTexelOffset = false;
    m_GlobalDepthBias = m_GlobalSlopeDepthBias = 0.0f;
    return true;
}

// Points m_Framebuffers at the manager of the context now active. A manager that already has a
// default colour surface was set up on an earlier visit and keeps its passes; a new one gets the
// window's surfaces and, if the engine draws to an off-screen back buffer, that buffer as its
// default pass.
void GfxDeviceGLES::AdoptContextFramebuffers()
{
    m_Framebuffers = ApiLayerGLES::GetCurrentFramebufferManager(m_Contexts);
    if (m_Framebuffers->GetDefaultPass().color[0] != nullptr)
        return;
    // A new context's framebuffers start on the back buffer: the window's, or
    // the off-screen one the display draws into.
    m_Framebuffers->SetDefaultSurfaces(&m_BackColor, &m_BackDepth, m_Surface != nullptr ? m_Surface->GetDefaultFramebuffer() : 0);
    RenderSurfaceGLES* color = static_cast<RenderSurfaceGLES*>(GetBackBufferColorSurface());
    if (color != nullptr && color != &m_BackColor)
        m_Framebuffers->SetDefaultPass(color, static_cast<RenderSurfaceGLES*>(GetBackBufferDepthSurface()));
    else
    {
        // With no off-screen back buffer, the window's own records become the engine's back buffer
        // surfaces, so code asking for the back buffer gets handles this device understands.
        SetBackBufferColorSurface(&m_BackColor);
        SetBackBufferDepthSurface(&m_BackDepth);
    }
}

// Switches to another context's record. The framebuffer manager belongs to the context, so it is
// fetched again before InvalidateState, which replays the current pass and viewport through it.
void GfxDeviceGLES::SetActiveContext(void* context)
{
    if (m_Surface == nullptr)
        return;
    m_Api.ActivateContext(m_Contexts, context);
    AdoptContextFramebuffers();
    InvalidateState();
}

// Brings GL and the device's records back to one known state, for use after a context switch or
// after outside code has changed the context. Cached values are dropped first, then the defaults
// are sent unconditionally. Their order matters at the end: the state objects must be in place
// before the framebuffer manager is used, since its clear callback reads them.
void GfxDeviceGLES::InvalidateState()
{
    GfxDevice::InvalidateState();
    m_DepthHoldsFarClear = false;
    if (m_Framebuffers != nullptr)
        m_Framebuffers->ForgetClearedDepthStencil();
    // Bit 1 stands for the world matrix, bit 2 for the view and bit 4 for the projection; 7 marks
    // the three of them as changed.
    m_State.matrixDirty = 7;
    m_Api.InvalidateCache();
    // The current context's vertex array is bound again.
    m_Api.ResetState(&m_Contexts);
    ForgetSamplerBindings();
    for (TextureUnitStateGLES& unit : m_State.units)
    {
        unit.color = unit.scaleOffset = Vector4f(-1.0f, -1.0f, -1.0f, -1.0f);
        unit.mipBias = 1000000.0f;
    }
    m_State.materialAmbient = m_State.materialDiffuse = m_State.materialSpecular = m_State.materialEmission = m_State.color =
        Vector4f(-1.0f, -1.0f, -1.0f, -1.0f);
    m_State.materialShininess = -1.0f;
    // Without a program the next draw takes the fixed-function path until SetShadersThreadable is
    // called again. The parameter pointer and the copied values belong to the program and are
    // dropped with it.
    m_State.program = nullptr;
    m_State.programParameters = nullptr;
    m_State.programValues.clear();
    // What the passes set for draws without a program is unknown until they
    // set it again: no lights (each directional), lighting off, no stages.
    FixedFunctionDeviceState& fixedFunction = m_State.fixedFunction;
    fixedFunction.lighting = fixedFunction.separateSpecular = false;
    fixedFunction.colorMaterial = FixedFunctionDeviceState::kColorMaterialUnknown;
    fixedFunction.lightCount = 0;
    std::fill(std::begin(fixedFunction.lightTypes), std::end(fixedFunction.lightTypes), 1);
    fixedFunction.noVertexColor = false;
    fixedFunction.stageCount = 0;
    for (FixedFunctionDeviceState::Stage& stage : fixedFunction.stages)
        stage.colorCombiner = stage.alphaCombiner = ~0u;
    fixedFunction.lightmapTransformMask = 0;
    // Both references are set outside their normal ranges, so the next SetBlendState or
    // SetStencilState sees a difference and sends its values even if it names the state object
    // that is already current.
    m_State.alphaRef = -1.0f;
    m_State.stencilRef = -1;
    m_State.oddNegativeScale = false;

    // The defaults, applied to GL in full (the cache was just reset).
    m_State.currentBlend = static_cast<const DeviceBlendStateGLES*>(CreateBlendState(GfxBlendDesc()));
    m_Api.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    m_Api.glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    m_Api.glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    // Depth starts as the no-test, no-write state, so the mask is off. GL_ALWAYS goes with it as a
    // neutral comparison until SetDepthState names another function.
    m_State.currentDepth = m_State.defaultDepth;
    m_Api.glDepthMask(GL_FALSE);
    m_Api.glDepthFunc(GL_ALWAYS);
    m_State.currentStencil = static_cast<const DeviceStencilStateGLES*>(CreateStencilState(GfxStencilDesc()));
    m_Api.glStencilFuncSeparate(GL_FRONT_AND_BACK, GL_ALWAYS, 0, 0xFF);
    m_Api.glStencilOpSeparate(GL_FRONT_AND_BACK, GL_KEEP, GL_KEEP, GL_KEEP);
    m_Api.glStencilMask(0xFF);
    // requestedRaster is what the caller asked for and currentRaster is what GL has. They start
    // equal and part ways once SetRasterState adds a global bias or a forced cull mode.
    m_State.currentRaster = m_State.requestedRaster = static_cast<const DeviceRasterStateGLES*>(CreateRasterState(GfxRasterDesc()));
    m_Api.ApplyCullMode(kCullBack);
    m_Api.glPolygonOffset(0.0f, 0.0f);
    m_State.scissorEnabled = false;
    ApplyFrontFace();
    if (m_Framebuffers)
    {
        m_Framebuffers->ResetViewportCache();
        m_Framebuffers->ActivatePass(m_Framebuffers->GetCurrentPass());
        // The viewport last set on the device is replayed. A width of 0 means none has been
        // recorded yet, and then the framebuffer manager's own viewport is used.
        m_Framebuffers->SetViewport(m_State.viewport.width > 0 ? m_State.viewport : m_Framebuffers->GetViewport());
    }

    m_BuiltinVectors[kShaderVecFFMatEmission] = m_BuiltinVectors[kShaderVecFFMatAmbient] = m_BuiltinVectors[kShaderVecFFMatDiffuse] =
        m_BuiltinVectors[kShaderVecFFMatSpecular] = m_BuiltinVectors[kShaderVecFFMatShininess] = Vector4f(1.0f, 1.0f, 1.0f, 1.0f);
    m_BuiltinVectors[kShaderVecFFAlphaTestRef] = m_BuiltinVectors[kShaderVecFFFogColor] = m_BuiltinVectors[kShaderVecFFFogParams] = Vector4f();
    m_BuiltinVectors[kShaderVecFFColor] = Vector4f(1.0f, 1.0f, 1.0f, 1.0f);
    for (int i = 0; i < 4; ++i)
    {
        m_BuiltinVectors[kShaderVecFFTextureEnvColor0 + i] = Vector4f();
        m_BuiltinVectors[kShaderVecFFTextureST0 + i] = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    }
}

// Outside code draws into whatever framebuffer is bound, so a recorded target change and a held
// clear are carried out before it runs.
void GfxDeviceGLES::BeforePluginRender()
{
    m_Framebuffers->ApplyPending();
}

void GfxDeviceGLES::ApplyFrontFace()
{
    // The two flags each reverse the winding, so they cancel when both are set. Neither or both
    // give GL_CW, exactly one gives GL_CCW.
    m_Api.glFrontFace(m_State.oddNegativeScale == m_UserBackfaceMode ? GL_CW : GL_CCW);
}

FramebufferManagerGLES* GfxDeviceGLES::CreateContextFramebuffers(ApiLayerGLES& api, void* device)
{
    // The device travels along as the callback's context pointer and comes back to ClearWithMasks,
    // which casts it to GfxDeviceGLES; passing another type here would break that cast.
    return new FramebufferManagerGLES(api, &GfxDeviceGLES::ClearWithMasks, device);
}

// The clear callback of the framebuffer manager. glClear obeys the colour, depth and stencil write
// masks, so masks that would hold the clear back are opened first and put back afterwards from the
// current state objects. The records are not touched, so blend, depth and stencil state must
// already be current when this runs.
void GfxDeviceGLES::ClearWithMasks(void* context, GLbitfield mask, const ColorRGBAf& color, float depth, int stencil)
{
    GfxDeviceGLES& device = *static_cast<GfxDeviceGLES*>(context);
    ApiLayerGLES& api = device.m_Api;
    const uint32_t colorMask = device.m_State.currentBlend->sourceState.renderTargetWriteMask;
    const bool depthWrite = device.m_State.currentDepth->sourceState.depthWrite != 0;
    const uint8_t stencilWrite = device.m_State.currentStencil->sourceState.writeMask;
    if ((mask & GL_COLOR_BUFFER_BIT) != 0)
    {
        api.glClearColor(color.r, color.g, color.b, color.a);
        if (colorMask != 15)
            api.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    if ((mask & GL_DEPTH_BUFFER_BIT) != 0)
    {
        api.glClearDepthf(depth);
        if (!depthWrite)
            api.glDepthMask(GL_TRUE);
    }
    if ((mask & GL_STENCIL_BUFFER_BIT) != 0)
    {
        api.glClearStencil(stencil);
        if (stencilWrite != 0xFF)
            api.glStencilMask(0xFF);
    }
    api.glClear(gGraphicsCaps.gles.hasCoverageSample ? mask | GL_COVERAGE_BUFFER_BIT_NV : mask);
    // Notes whether the whole depth buffer now holds the far value, which ApplyDepthTest uses to
    // leave out pointless tests. With a 1920 x 1080 surface, a scissor of 0, 0, 1920, 1080 counts
    // as whole and one 960 wide does not. A partial clear resets the note even if the depth was
    // far before, which costs a test but no correctness.
    if ((mask & GL_DEPTH_BUFFER_BIT) != 0)
    {
        // A camera clears through a scissor as large as its viewport.
        const RenderSurfaceGLES* surface = device.m_Framebuffers->GetCurrentPass().depth;
        const RectInt& scissor = device.m_State.scissor;
        const bool whole = !api.IsCapEnabled(kGLCapScissorTest) ||
                           (surface != nullptr && scissor.x <= 0 && scissor.y <= 0 && scissor.x + scissor.width >= surface->width &&
                            scissor.y + scissor.height >= surface->height);
        device.m_DepthHoldsFarClear = depth >= 1.0f && whole;
    }
    // The mask's bits run from red to alpha as 8, 4, 2, 1, so 15 is a full mask and 14 is colour
    // without alpha.
    if ((mask & GL_COLOR_BUFFER_BIT) != 0 && colorMask != 15)
        api.glColorMask((colorMask & 8) != 0, (colorMask & 4) != 0, (colorMask & 2) != 0, (colorMask & 1) != 0);
    if ((mask & GL_DEPTH_BUFFER_BIT) != 0 && !depthWrite)
        api.glDepthMask(GL_FALSE);
    if ((mask & GL_STENCIL_BUFFER_BIT) != 0 && stencilWrite != 0xFF)
        api.glStencilMask(stencilWrite);
}

void GfxDeviceGLES::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil)
{
    m_Framebuffers->ClearCurrent(clearFlags, color, depth, stencil);
}

void GfxDeviceGLES::BlendBarrier()
{
    // The barrier is needed where advanced blending exists but is not coherent: there, overlapping
    // primitives that read the destination would otherwise see unfinished results. Coherent
    // hardware orders this itself.
    if (gGraphicsCaps.hasBlendAdvanced && !gGraphicsCaps.gles.hasAdvancedBlendCoherent && m_Api.glBlendBarrierKHR != nullptr)
        m_Api.glBlendBarrierKHR();
}

// Translates a blend description once, on its first use. The GL enums stay in the interned object,
// so ApplyBlend has nothing to translate when states change.
DeviceBlendState* GfxDeviceGLES::CreateBlendState(const GfxBlendDesc& desc)
{
    return Intern<decltype(m_State.blendStates), DeviceBlendStateGLES>(m_State.blendStates, desc, [](DeviceBlendStateGLES& s) {
        const GfxBlendDesc& d = s.sourceState;
        s.srcColor = ApiLayerGLES::TranslateBlendFactor(d.srcBlend);
        s.dstColor = ApiLayerGLES::TranslateBlendFactor(d.dstBlend);
        s.srcAlpha = ApiLayerGLES::TranslateBlendFactor(d.srcBlendAlpha);
        s.dstAlpha = ApiLayerGLES::TranslateBlendFactor(d.dstBlendAlpha);
        s.equationColor = ApiLayerGLES::TranslateBlendOp(d.blendOp);
        s.equationAlpha = ApiLayerGLES::TranslateBlendOp(d.blendOpAlpha);
        s.alphaFunc = ApiLayerGLES::TranslateCompare(d.alphaTest);
        // Class 1 is Min or Max, class 2 an advanced operation, 0 the rest. The classes of colour
        // and alpha are or-ed, so Add for colour with Max for alpha gives 1, and ApplyBlend then
        // asks for Min/Max support before sending either equation.
        auto classOf = [](uint8_t op) {
            return op == kBlendOpMin || op == kBlendOpMax ? 1 : op >= kBlendOpAdvancedFirst && op <= kBlendOpAdvancedLast ? 2 : 0;
        };
        s.equationClass = uint8_t(classOf(d.blendOp) | classOf(d.blendOpAlpha));
        s.blendingOff = IsOpaque(s);
    });
}

DeviceDepthState* GfxDeviceGLES::CreateDepthState(const GfxDepthDesc& desc)
{
    return Intern<decltype(m_State.depthStates), DeviceDepthStateGLES>(
        m_State.depthStates, desc, [](DeviceDepthStateGLES& s) { s.depthFunc = ApiLayerGLES::TranslateCompare(s.sourceState.depthFunc); });
}

DeviceStencilState* GfxDeviceGLES::CreateStencilState(const GfxStencilDesc& desc)
{
    return Intern<decltype(m_State.stencilStates), DeviceStencilStateGLES>(m_State.stencilStates, desc, [](DeviceStencilStateGLES& s) {
        const GfxStencilDesc& d = s.sourceState;
        StencilStateGLES& gl = s.gl;
        gl.enabled = d.stencilEnable != 0;
        gl.readMask = d.readMask;
        gl.writeMask = d.writeMask;
        gl.funcFront = ApiLayerGLES::TranslateCompare(d.stencilFuncFront);
        gl.passFront = ApiLayerGLES::TranslateStencilOp(d.stencilPassOpFront);
        gl.failFront = ApiLayerGLES::TranslateStencilOp(d.stencilFailOpFront);
        gl.zFailFront = ApiLayerGLES::TranslateStencilOp(d.stencilZFailOpFront);
        gl.funcBack = ApiLayerGLES::TranslateCompare(d.stencilFuncBack);
        gl.passBack = ApiLayerGLES::TranslateStencilOp(d.stencilPassOpBack);
        gl.failBack = ApiLayerGLES::TranslateStencilOp(d.stencilFailOpBack);
        gl.zFailBack = ApiLayerGLES::TranslateStencilOp(d.stencilZFailOpBack);
    });
}

DeviceRasterState* GfxDeviceGLES::CreateRasterState(const GfxRasterDesc& desc)
{
    // A raster state has nothing to translate in advance, so the fill function is empty;
    // SetRasterState reads the description itself.
    return Intern<decltype(m_State.rasterStates), DeviceRasterStateGLES>(m_State.rasterStates, desc, [](DeviceRasterStateGLES&) {});
}

// Swaps the requested state for an equivalent that suits the target and the GPU, then applies it
// if it differs from the current one. The swaps create interned variants, so asking for the same
// combination again finds the same pointer. A null state is ignored.
void GfxDeviceGLES::SetBlendState(const DeviceBlendState* baseState, float alphaRef)
{
    const DeviceBlendStateGLES* state = static_cast<const DeviceBlendStateGLES*>(baseState);
    if (state == nullptr)
        return;
    // A target without colour storage takes no colour writes.
    const RenderSurfaceGLES* colorSurface = m_Framebuffers != nullptr ? m_Framebuffers->GetCurrentPass().color[0] : nullptr;
    if (colorSurface != nullptr && colorSurface->isDummy && state->sourceState.renderTargetWriteMask != 0)
    {
        GfxBlendDesc variant = state->sourceState;
        variant.renderTargetWriteMask = 0;
        state = static_cast<const DeviceBlendStateGLES*>(CreateBlendState(variant));
    }
    else if (state->sourceState.renderTargetWriteMask == 0 && state != m_State.noColorWriteBlend)
    {
        // States that write no colour are folded into the one no-colour-write state, so switching
        // among them costs no GL calls. An alpha test still decides which fragments reach depth
        // and stencil, so it is carried into a variant of that state and not lost.
        if (state->sourceState.alphaTest != 0)
        {
            GfxBlendDesc variant = m_State.noColorWriteBlend->sourceState;
            variant.alphaTest = state->sourceState.alphaTest;
            state = static_cast<const DeviceBlendStateGLES*>(CreateBlendState(variant));
        }
        else
            state = m_State.noColorWriteBlend;
    }
    // Alpha testing is costly on these GPUs. A test for greater than 0.01 or less rejects just the
    // nearly transparent fragments, so it is switched off; a reference of 0.5 keeps its test.
    if (gGraphicsCaps.gles.isPowerVROrAdreno && state->sourceState.alphaTest == kFuncGreater && alphaRef <= 0.01f)
    {
        GfxBlendDesc variant = state->sourceState;
        variant.alphaTest = kFuncDisabled;
        state = static_cast<const DeviceBlendStateGLES*>(CreateBlendState(variant));
    }
    // The state object is the same, but the reference value is not part of it and may still have
    // changed.
    if (state == m_State.currentBlend)
    {
        if (alphaRef != m_State.alphaRef)
            ApplyAlphaTest(state, state, alphaRef);
        return;
    }
    ApplyBlend(state, alphaRef);
}

// Sends the alpha test if its function or reference differs from what is recorded. `old` comes as
// a parameter because ApplyBlend has already replaced currentBlend by the time it calls this. A
// null `old` counts as changed.
void GfxDeviceGLES::ApplyAlphaTest(const DeviceBlendStateGLES* old, const DeviceBlendStateGLES* state, float alphaRef)
{
    // Alpha testing itself needs the QCOM extension; shaders read the
    // reference from the built-in parameters at the draw.
    const uint8_t function = state->sourceState.alphaTest;
    const bool changed = old == nullptr || old->sourceState.alphaTest != function || alphaRef != m_State.alphaRef;
    if (gGraphicsCaps.gles.hasAlphaTestQCOM && changed)
    {
        if (function != 0)
        {
            if (m_Api.glAlphaFuncQCOM != nullptr)
                m_Api.glAlphaFuncQCOM(state->alphaFunc, alphaRef);
            m_Api.EnableCap(kGLCapAlphaTestQCOM);
        }
        else
            m_Api.DisableCap(kGLCapAlphaTestQCOM);
    }
    // Recorded even without the extension, since BeforeDrawCall passes this value to shaders. It
    // comes last because the comparison above needs the previous value.
    m_State.alphaRef = alphaRef;
}

// Sends the difference between the current blend state and a new one. The factors and equations of
// a state with blending off are not sent, so after such a state the recorded values may not be the
// ones GL holds.
void GfxDeviceGLES::ApplyBlend(const DeviceBlendStateGLES* state, float alphaRef)
{
    const DeviceBlendStateGLES* old = m_State.currentBlend;
    m_State.currentBlend = state;
    const uint32_t mask = state->sourceState.renderTargetWriteMask;
    if (old == nullptr || mask != old->sourceState.renderTargetWriteMask)
        m_Api.glColorMask((mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0);
    const bool oldOn = old != nullptr && !old->blendingOff;
    if (state->blendingOff)
    {
        if (oldOn)
            m_Api.DisableCap(kGLCapBlend);
    }
    else
    {
        if (!oldOn)
            m_Api.EnableCap(kGLCapBlend);
        // With blending off before, the factors go out in full. For example, going from alpha
        // blending to opaque and on to additive, GL still has the alpha factors, while `old`
        // describes the opaque state.
        if (!oldOn || old->srcColor != state->srcColor || old->dstColor != state->dstColor || old->srcAlpha != state->srcAlpha ||
            old->dstAlpha != state->dstAlpha)
            m_Api.glBlendFuncSeparate(state->srcColor, state->dstColor, state->srcAlpha, state->dstAlpha);
        if (!oldOn || old->equationColor != state->equationColor || old->equationAlpha != state->equationAlpha)
        {
            const uint8_t op = state->sourceState.blendOp;
            const bool advanced = op >= kBlendOpAdvancedFirst && op <= kBlendOpAdvancedLast;
            const bool minMax = (state->equationClass & 1) != 0;
            // Advanced equations are accepted by glBlendEquation, which sets colour and alpha
            // together, and not by the separate form. Where the device lacks the operation nothing
            // is sent and GL keeps its previous equation.
            if (advanced)
            {
                if (gGraphicsCaps.hasBlendAdvanced)
                    m_Api.glBlendEquation(state->equationColor);
            }
            else if (!minMax || gGraphicsCaps.hasBlendMinMax)
                m_Api.glBlendEquationSeparate(state->equationColor, state->equationAlpha);
        }
    }
    ApplyAlphaTest(old, state, alphaRef);
}

namespace
{
// A test that passes every fragment and writes nothing is left off: the
// same pixels, and a software rasterizer then reads no depth for them.
bool DepthTestReadsDepth(const GfxDepthDesc& desc)
{
    // Always combined with depth writes still counts as a test, because GL writes no depth while
    // the depth test is disabled.
    return desc.depthFunc != kFuncDisabled && (desc.depthFunc != kFuncAlways || desc.depthWrite);
}
} // namespace

// Makes a depth state current, replacing it with the no-test state when the pass has no depth
// surface or a dummy one. The function and the write mask are sent here; whether the test is
// enabled is left to ApplyDepthTest, as that also depends on what the buffer holds.
void GfxDeviceGLES::SetDepthState(const DeviceDepthState* baseState)
{
    const DeviceDepthStateGLES* state = static_cast<const DeviceDepthStateGLES*>(baseState);
    const RenderSurfaceGLES* depthSurface = m_Framebuffers->GetCurrentPass().depth;
    if (depthSurface == nullptr || depthSurface->isDummy)
        state = m_State.defaultDepth;
    if (state == nullptr || state == m_State.currentDepth)
        return;
    const DeviceDepthStateGLES* old = m_State.currentDepth;
    m_State.currentDepth = state;
    // A disabled test needs no function, so GL keeps the old one. Leaving the disabled state again
    // counts as a change and sends the function then.
    if (old->sourceState.depthFunc != state->sourceState.depthFunc && state->sourceState.depthFunc != kFuncDisabled)
        m_Api.glDepthFunc(state->depthFunc);
    if (old->sourceState.depthWrite != state->sourceState.depthWrite)
        m_Api.glDepthMask(state->sourceState.depthWrite ? GL_TRUE : GL_FALSE);
    ApplyDepthTest();
}

void GfxDeviceGLES::ApplyDepthTest()
{
    const GfxDepthDesc& desc = m_State.currentDepth->sourceState;
    bool testing = DepthTestReadsDepth(desc);
    // Depth values lie between 0 and 1, so against a buffer cleared to 1 a less-or-equal test
    // passes every fragment. Without depth writes the test then has no effect on the image and is
    // left off. With writes it must stay on, as nothing would be stored otherwise.
    if (testing && m_DepthHoldsFarClear && !desc.depthWrite && desc.depthFunc == kFuncLEqual)
        testing = false;
    if (testing)
        m_Api.EnableCap(kGLCapDepthTest);
    else
        m_Api.DisableCap(kGLCapDepthTest);
}

void GfxDeviceGLES::SetStencilState(const DeviceStencilState* baseState, int stencilRef)
{
    const DeviceStencilStateGLES* state = static_cast<const DeviceStencilStateGLES*>(baseState);
    // The reference is passed along with the state in one call, so a new reference alone is enough
    // to apply the state again.
    if (state == nullptr || (state == m_State.currentStencil && stencilRef == m_State.stencilRef))
        return;
    m_Api.ApplyStencilState(&state->gl, stencilRef);
    m_State.currentStencil = state;
    m_State.stencilRef = stencilRef;
}

// Applies a raster state together with the device's global depth bias and forced cull mode. A null
// state means the one last requested, which lets a caller have changed global settings take
// effect.
void GfxDeviceGLES::SetRasterState(const DeviceRasterState* baseState)
{
    const DeviceRasterStateGLES* state = static_cast<const DeviceRasterStateGLES*>(baseState);
    if (state == nullptr)
        state = m_State.requestedRaster;
    // Kept as requested, before the adjustments below, so that SetForcedCullMode can work out the
    // final state afresh. Starting from the adjusted state would add the bias a second time.
    m_State.requestedRaster = state;
    if (m_GlobalDepthBias != 0.0f || m_GlobalSlopeDepthBias != 0.0f || m_ForcedCullMode != -1)
    {
        GfxRasterDesc desc = state->sourceState;
        // The constant bias is an integer, so the fraction of the global value is cut off: 1.7
        // adds 1 and -1.7 adds -1. The slope bias keeps its fraction.
        desc.depthBias += static_cast<int32_t>(m_GlobalDepthBias);
        desc.slopeScaledDepthBias += m_GlobalSlopeDepthBias;
        if (m_ForcedCullMode != -1)
            desc.cullMode = m_ForcedCullMode;
        state = static_cast<const DeviceRasterStateGLES*>(CreateRasterState(desc));
    }
    if (state == m_State.currentRaster)
        return;
    const DeviceRasterStateGLES* old = m_State.currentRaster;
    m_State.currentRaster = state;
    if (old->sourceState.cullMode != state->sourceState.cullMode)
        m_Api.ApplyCullMode(state->sourceState.cullMode);
    const GfxRasterDesc& d = state->sourceState;
    if (old->sourceState.depthBias != d.depthBias || old->sourceState.slopeScaledDepthBias != d.slopeScaledDepthBias)
    {
        // glPolygonOffset takes the slope factor first and the constant units second. The
        // capability is on while either is nonzero, so a state without bias costs nothing in
        // rasterization.
        m_Api.glPolygonOffset(d.slopeScaledDepthBias, static_cast<float>(d.depthBias));
        if (d.depthBias != 0 || d.slopeScaledDepthBias != 0.0f)
            m_Api.EnableCap(kGLCapPolygonOffsetFill);
        else
            m_Api.DisableCap(kGLCapPolygonOffsetFill);
    }
}

// Describes how the next draw would treat depth, from the four current state objects, the program
// and the winding. It returns false and leaves `out` alone when there is no program, no real depth
// surface or a missing state, so check the result before reading `out`.
bool GfxDeviceGLES::GetDrawDepthFacts(DrawDepthFacts& out) const
{
    const RenderSurfaceGLES* depthSurface = m_Framebuffers != nullptr ? m_Framebuffers->GetCurrentPass().depth : nullptr;
    if (m_State.program == nullptr || depthSurface == nullptr || depthSurface->isDummy || m_State.currentDepth == nullptr || m_State.currentStencil == nullptr ||
        m_State.currentRaster == nullptr || m_State.currentBlend == nullptr)
        return false;
    out = DescribeDrawDepth(m_State.currentDepth->sourceState, m_State.currentStencil->sourceState, m_State.currentRaster->sourceState, m_State.currentBlend->sourceState,
                            m_State.program->MayDiscard(), m_State.program->WritesDepth(), m_State.oddNegativeScale == m_UserBackfaceMode);
    return true;
}

void GfxDeviceGLES::SetRevertBackfacing(bool enable)
{
    if (enable == m_UserBackfaceMode)
        return;
    m_UserBackfaceMode = enable;
    ApplyFrontFace();
}

void GfxDeviceGLES::SetInvertWinding(bool invert)
{
    if (invert == m_State.oddNegativeScale)
        return;
    m_State.oddNegativeScale = invert;
    ApplyFrontFace();
}

void GfxDeviceGLES::SetForcedCullMode(int cullMode)
{
    if (cullMode == m_ForcedCullMode)
        return;
    m_ForcedCullMode = cullMode;
    // Starts from the requested state, so a value of -1 brings back that state's own cull mode.
    SetRasterState(m_State.requestedRaster);
}

void GfxDeviceGLES::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_State.world = matrix;
    m_State.matrixDirty |= 1;
}

// Setting a view also resets the world matrix to identity, so the object's world matrix has to be
// set after the view. Both bits are marked, and the view-projection product is refreshed at once
// from the stored projection.
void GfxDeviceGLES::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_BuiltinMatrices[kShaderMatView] = matrix;
    MultiplyMatrices4x4(m_BuiltinMatrices[kShaderMatProj], matrix, m_BuiltinMatrices[kShaderMatViewProj]);
    m_State.world.SetIdentity();
    m_State.matrixDirty |= 3;
}

// The projection is kept twice: in m_State for the model-view-projection product at a draw, and
// among the built-ins for shaders. The world-view product does not depend on it, so only bit 4 is
// set.
void GfxDeviceGLES::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_State.projection = matrix;
    m_BuiltinMatrices[kShaderMatProj] = matrix;
    MultiplyMatrices4x4(matrix, m_BuiltinMatrices[kShaderMatView], m_BuiltinMatrices[kShaderMatViewProj]);
    m_State.matrixDirty |= 4;
}

// Recomputes the product of view and world if either changed since the last call, then clears
// their two bits. A caller that still needs to know what changed must read matrixDirty beforehand,
// as BeforeDrawCall does.
const Matrix4x4f& GfxDeviceGLES::GetWorldViewMatrix()
{
    if ((m_State.matrixDirty & 3) != 0)
    {
        MultiplyMatrices4x4(m_BuiltinMatrices[kShaderMatView], m_State.world, m_State.worldView);
        m_State.matrixDirty &= ~3u;
    }
    return m_State.worldView;
}

void GfxDeviceGLES::SetMaterial(const GfxMaterialParams& params)
{
    m_State.materialAmbient = Vector4f(params.ambient.r, params.ambient.g, params.ambient.b, 1.0f);
    m_State.materialDiffuse = Vector4f(params.diffuse.r, params.diffuse.g, params.diffuse.b, params.diffuse.a);
    m_State.materialSpecular = Vector4f(params.specular.r, params.specular.g, params.specular.b, 1.0f);
    m_State.materialEmission = Vector4f(params.emissive.r, params.emissive.g, params.emissive.b, 1.0f);
    // Shininess is clamped to 0..1 and scaled to the exponent range of fixed-function lighting:
    // 0.5 becomes 64 and 3.0 becomes 128.
    const float shininess = params.shininess < 0.0f ? 0.0f : (params.shininess > 1.0f ? 1.0f : params.shininess);
    m_State.materialShininess = shininess * 128.0f;
    m_BuiltinVectors[kShaderVecFFMatAmbient] = m_State.materialAmbient;
    m_BuiltinVectors[kShaderVecFFMatDiffuse] = m_State.materialDiffuse;
    m_BuiltinVectors[kShaderVecFFMatSpecular] = m_State.materialSpecular;
    m_BuiltinVectors[kShaderVecFFMatEmission] = m_State.materialEmission;
    m_BuiltinVectors[kShaderVecFFMatShininess] =
        Vector4f(m_State.materialShininess, m_State.materialShininess, m_State.materialShininess, m_State.materialShininess);
}

void GfxDeviceGLES::EnableFog(const GfxFogParams& fog)
{
    m_FogParams = fog;
}

void GfxDeviceGLES::SetLighting(bool on, bool separateSpecular, int colorMaterial)
{
    m_State.fixedFunction.lighting = on;
    m_State.fixedFunction.separateSpecular = separateSpecular;
    m_State.fixedFunction.colorMaterial = colorMaterial;
}

// The colour goes to three places: the device record, the built-in vector for shaders and the
// immediate-mode colour. Updating one alone would make draws of different kinds disagree.
void GfxDeviceGLES::SetColor(const ColorRGBAf& color)
{
    m_State.color = Vector4f(color.r, color.g, color.b, color.a);
    m_BuiltinVectors[kShaderVecFFColor] = m_State.color;
    ImmediateColor(color.r, color.g, color.b, color.a);
}

void GfxDeviceGLES::SetLight(int light, const GfxVertexLight& data)
{
    SetLightHelper(light, data);
    if (light < 0 || light >= FixedFunctionDeviceState::kMaxLights)
        return;
    // Fixed-function lighting comes out at half strength: the passes' texture
    // stages double it back ("combine texture * primary Double").
    m_BuiltinVectors[kShaderVecFFLightColor0 + light] =
        Vector4f(data.color.r * 0.5f, data.color.g * 0.5f, data.color.b * 0.5f, data.color.a * 0.5f);
    // Type 1 is directional and keeps the value 1. For other lights the spot angle decides: above
    // 0 gives 0, otherwise 2. These values go into the fixed-function state from which the program
    // key is built.
    m_State.fixedFunction.lightTypes[light] = data.type == 1 ? 1 : (data.spotAngle > 0.0f ? 0 : 2);
    // The count reaches up to the highest light set: setting light 2 alone makes it 3, and lights
    // 0 and 1 then count with whatever they hold. DisableLights is what lowers it.
    if (m_State.fixedFunction.lightCount < light + 1)
        m_State.fixedFunction.lightCount = light + 1;
}

GfxTextureCombiners* GfxDeviceGLES::CreateTextureCombiners(int stageCount, const GfxTextureStage* stages, bool /*litOrVertexColored*/,
                                                           bool /*separateSpecular*/)
{
    // Each stage takes a texture-coordinate attribute besides position,
    // colour and normal.
    if (stageCount + 3 >= gGraphicsCaps.gles.maxVertexAttributes)
        return nullptr;
    return NewTextureCombiners(stageCount, stages);
}

void GfxDeviceGLES::DeleteTextureCombiners(GfxTextureCombiners*& combiners)
{
    FreeTextureCombiners(combiners);
}

void GfxDeviceGLES::SetTextureCombiners(GfxTextureCombiners* combiners, const TextureBinding* textures, const Vector4f* scaleOffsets,
                                        const ColorRGBAf* colors)
{
    // A pass without a combiner object leaves no stage of the pass before.
    GfxTextureCombiners applied;
    // The caller's object is copied so that the stage limit can be applied without altering the
    // original, which may be used again.
    if (combiners != nullptr)
    {
        applied = *combiners;
        applied.stageCount = applied.stageCount < kMaxAppliedTextureStages ? applied.stageCount : kMaxAppliedTextureStages;
    }
    ApplyTextureCombinerStages(applied, textures, scaleOffsets, colors);
}

// Binds the textures of the stages and records their combiners, from which the fixed-function
// program is chosen at the draw. The three arrays are read once per applied stage, so they need at
// least as many entries as stages remain after clamping.
void GfxDeviceGLES::ApplyTextureCombinerStages(const GfxTextureCombiners& combiners, const TextureBinding* textures,
                                               const Vector4f* scaleOffsets, const ColorRGBAf* colors)
{
    const int units = gGraphicsCaps.maxTexUnits > 0 ? gGraphicsCaps.maxTexUnits : 8;
    // The stage count is limited from below by 0 and from above by the texture units and by the
    // size of the stage record, whichever is smaller. With 10 stages, 8 units and a larger record,
    // 8 are applied.
    int n = combiners.stageCount < 0 ? 0 : combiners.stageCount;
    n = n > units ? units : n;
    n = n > FixedFunctionDeviceState::kMaxStages ? int(FixedFunctionDeviceState::kMaxStages) : n;
    m_State.fixedFunction.stageCount = n;
    m_State.fixedFunction.lightmapTransformMask = 0;
    for (int i = 0; i < n; ++i)
    {
        const GfxTextureStage& stage = combiners.stages[i];
        // There are four texture transform vectors, so a lightmap transform can be noted for
        // stages 0 to 3. ApplyFixedFunction replaces the vector of a marked stage at the draw,
        // when the lightmap's transform is current.
        if (stage.usesLightmapMatrix != 0 && i < 4)
            m_State.fixedFunction.lightmapTransformMask |= 1u << i;
        const int dimension = textures[i].dimension & 0xF;
        SetTexture(kShaderFragment, i, i, textures[i].texture, static_cast<TextureDimension>(dimension), textures[i].mipBias);
        m_State.fixedFunction.stages[i].colorCombiner = stage.colorCombiner;
        m_State.fixedFunction.stages[i].alphaCombiner = stage.alphaCombiner;
        m_State.fixedFunction.stages[i].dimension = dimension;
        TextureUnitStateGLES& unit = m_State.units[i];
        unit.color = Vector4f(colors[i].r, colors[i].g, colors[i].b, colors[i].a);
        unit.scaleOffset = scaleOffsets[i];
        if (i < 4)
        {
            m_BuiltinVectors[kShaderVecFFTextureEnvColor0 + i] = unit.color;
            m_BuiltinVectors[kShaderVecFFTextureST0 + i] = unit.scaleOffset;
        }
    }
    // The next draw takes the fixed-function path.
    SetShadersThreadable(nullptr, nullptr, nullptr);
    m_Api.ActiveTexture(0);
}

void GfxDeviceGLES::DestroySubProgram(Tintwork::SubProgram* subProgram)
{
    DestroySubProgramObject(subProgram);
}

void GfxDeviceGLES::DisableFog()
{
    if (m_FogParams.mode != 0)
    {
        m_FogParams.mode = 0;
        m_FogParams.density = 0.0f;
    }
}

void GfxDeviceGLES::SetViewport(const RectInt& rect)
{
    m_State.viewport = rect;
    m_Framebuffers->SetViewport(rect);
}

// The capability is enabled on the first rectangle and later calls just move it. The rectangle is
// kept in m_State as well, because clears compare it with the surface and DrawBuffers restores it
// after drawing in pieces.
void GfxDeviceGLES::SetScissorRect(const RectInt& rect)
{
    if (!m_State.scissorEnabled)
        m_Api.EnableCap(kGLCapScissorTest);
    m_State.scissorEnabled = true;
    m_State.scissor = rect;
    m_Framebuffers->SetScissor(rect);
}

void GfxDeviceGLES::DisableScissor()
{
    if (m_State.scissorEnabled)
        m_Api.DisableCap(kGLCapScissorTest);
    m_State.scissorEnabled = false;
}

GLuint GfxDeviceGLES::GetNativeTextureName(TextureID texture) const
{
    auto it = m_Textures.find(texture);
    // An unknown texture gives 0, GL's name for no texture, so drawing with a deleted id binds
    // nothing instead of failing.
    return it == m_Textures.end() ? 0 : it->second;
}

// Binds by unit alone: the shader stage, the sampler index and the mip bias are ignored.
// Dimensions other than cube and 3D are bound as 2D.
void GfxDeviceGLES::SetTexture(ShaderType, int unit, int, TextureID texture, TextureDimension dimension, float)
{
    const GLenum target = dimension == kTexDimCube ? GL_TEXTURE_CUBE_MAP : dimension == kTexDim3D ? GL_TEXTURE_3D : GL_TEXTURE_2D;
    BindTextureToUnit(unit, GetNativeTextureName(texture), target, 4);
    if (unit >= 0 && unit < DeviceStateGLES::kTextureUnitCount)
        m_State.units[unit].textureID = texture;
    // A texture a compute kernel wrote is read after a texture-fetch barrier.
    if (m_State.compute != nullptr && !m_State.compute->writtenTextures.empty())
    {
        const auto written = m_State.compute->writtenTextures.find(texture);
        if (written != m_State.compute->writtenTextures.end())
            m_State.compute->barriers.Require(MemoryBarrierTrackerGLES::kTextureFetch, written->second);
    }
}

// The colour space decides the texture's format at upload; sampling does not
// depend on it.
void GfxDeviceGLES::SetTextureParams(TextureID texture, TextureDimension dimension, int filter, int wrap, int anisoLevel,
                                     bool hasMipMaps, int)
{
    // Parameters may come before the data: the GL texture is made for them.
    GLuint& name = m_Textures[texture];
    if (name == 0)
        name = CreateTexture(m_Api, dimension);
    m_Api.BindTexture(0, name, GetTextureTargetGLES(dimension));
    SetTextureSamplerState(m_Api, dimension, filter, wrap, anisoLevel, hasMipMaps);
    const auto sampling = m_TextureSampling.find(texture);
    // The sampling record is kept in step for 2D textures that already have one; no record is made
    // here.
    if (sampling != m_TextureSampling.end() && dimension == kTexDim2D)
    {
        sampling->second.filter = filter;
        sampling->second.wrap = wrap;
        sampling->second.mipmapped = hasMipMaps;
        // A level of 0 leaves the texture's anisotropy as it was.
        if (anisoLevel > 0)
            sampling->second.anisoLevel = anisoLevel;
    }
}

// A linked program has vertex and fragment stages as a matter of course, while the other three
// depend on what it was built from. Without a program the answer is false for every type.
bool GfxDeviceGLES::IsShaderActive(ShaderType type) const
{
    if (m_State.program == nullptr)
        return false;
    switch (type)
    {
    case kShaderVertex:
    case kShaderFragment:
        return true;
    case kShaderGeometry:
        return m_State.program->HasGeometry();
    case kShaderHull:
        return m_State.program->HasHull();
    case kShaderDomain:
        return m_State.program->HasDomain();
    default:
        return false;
    }
}

// Turns off the lights from firstLight on, so 2 keeps lights 0 and 1. A negative index turns off
// all of them, and the count is capped by what both the device and the record can hold.
void GfxDeviceGLES::DisableLights(int firstLight)
{
    const int first = firstLight < 0 ? 0 : firstLight;
    const int maxLights = gGraphicsCaps.maxLights < FixedFunctionDeviceState::kMaxLights ? gGraphicsCaps.maxLights
                                                                                       : int(FixedFunctionDeviceState::kMaxLights);
    m_State.fixedFunction.lightCount = first < maxLights ? first : maxLights;
    for (int i = first; i < 8; ++i)
    {
        // Unused slots get black and a plain direction along z (w is 0), so a shader that loops
        // over all eight lights adds nothing for them.
        m_BuiltinVectors[kShaderVecLightColor0 + i] = Vector4f();
        m_BuiltinVectors[kShaderVecLightPosition0 + i] = Vector4f(0.0f, 0.0f, 1.0f, 0.0f);
    }
}

void GfxDeviceGLES::SetAmbient(const ColorRGBAf& color)
{
    m_BuiltinVectors[kShaderVecLightModelAmbient] = Vector4f(color.r, color.g, color.b, color.a);
}

IndexBuffer* GfxDeviceGLES::CreateIndexBuffer()
{
    IndexBufferGLES* buffer = new IndexBufferGLES();
    // The flag tells index buffers (true) from vertex buffers (false). UnlinkBuffer must get the
    // same flag when the buffer is deleted.
    LinkBuffer(buffer, true);
    return buffer;
}

void GfxDeviceGLES::UpdateIndexBuffer(IndexBuffer* buffer, int usage, int value, int size, const void* data)
{
    static_cast<IndexBufferGLES*>(buffer)->Update(usage, value, size, data);
}

void* GfxDeviceGLES::BeginIndexBufferWrite(IndexBuffer* buffer, int offset, int size)
{
    return static_cast<IndexBufferGLES*>(buffer)->BeginWrite(offset, size);
}

void GfxDeviceGLES::EndIndexBufferWrite(IndexBuffer* buffer, int bytesWritten)
{
    static_cast<IndexBufferGLES*>(buffer)->EndWrite(bytesWritten);
}

void GfxDeviceGLES::DeleteIndexBuffer(IndexBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    // Unlinked while the object is still alive; afterwards the device must hold no reference to
    // it.
    UnlinkBuffer(buffer, true);
    delete static_cast<IndexBufferGLES*>(buffer);
}

VertexBuffer* GfxDeviceGLES::CreateVertexBuffer()
{
    VertexBufferGLES* buffer = new VertexBufferGLES();
    LinkBuffer(buffer, false);
    return buffer;
}

void GfxDeviceGLES::UpdateVertexBuffer(VertexBuffer* buffer, int usage, int value, int size, const void* data)
{
    static_cast<VertexBufferGLES*>(buffer)->Update(usage, value, size, data);
}

void* GfxDeviceGLES::BeginVertexBufferWrite(VertexBuffer* buffer, int offset, int size)
{
    return static_cast<VertexBufferGLES*>(buffer)->BeginWrite(offset, size);
}

void GfxDeviceGLES::EndVertexBufferWrite(VertexBuffer* buffer, int bytesWritten)
{
    static_cast<VertexBufferGLES*>(buffer)->EndWrite(bytesWritten);
}

void GfxDeviceGLES::DeleteVertexBuffer(VertexBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    UnlinkBuffer(buffer, false);
    delete static_cast<VertexBufferGLES*>(buffer);
}

VertexDeclaration* GfxDeviceGLES::GetVertexDeclaration(const VertexChannelLayout& layout)
{
    return m_State.declarations.GetVertexDeclaration(layout);
}

// The callback SetVertexAttributes uses for a channel the mesh does not supply. Being static, it
// gets the device back through the context pointer that DrawBuffers and IssueDrawRanges pass as
// `this`.
VertexStreamSource GfxDeviceGLES::ProvideDefaultStream(void* context, int kind, int vertexCount)
{
    return static_cast<GfxDeviceGLES*>(context)->GetDefaultVertexStream(kind, vertexCount);
}

// Makes a program current with its parameter values, or clears it for fixed-function drawing when
// it is null, unsupported or not of kind 6. The values are copied, but the parameter description
// is kept as a pointer and read again at draws, so it must stay alive while the program is
// current.
void GfxDeviceGLES::SetShadersThreadable(GpuProgram* program, const GpuProgramParameters* parameters, const uint8_t* values)
{
    if (program == nullptr || program->m_ProgramKind != 6 || !program->IsSupported())
    {
        m_State.program = nullptr;
        m_State.programParameters = nullptr;
        m_State.programValues.clear();
        m_Api.UseProgram(0);
        return;
    }
    m_State.program = static_cast<GlslGpuProgramGLES*>(program);
    m_State.programParameters = parameters;
    // The device keeps its own copy: the caller's buffer may be reused.
    if (parameters != nullptr && values != nullptr)
    {
        m_State.programValues.assign(values, values + parameters->GetValuesSize());
        // From here on the copy is what gets used, so that what is uploaded now and what is kept
        // for later are the same bytes.
        values = m_State.programValues.data();
    }
    else
        m_State.programValues.clear();
    // The program is applied before its constant buffers and textures, which are set up for the
    // program now in use.
    m_State.program->Apply(parameters, values);
    if (parameters != nullptr && values != nullptr)
    {
        UploadProgramConstantBuffers(*parameters, values);
        BindProgramTextures(*parameters, values);
    }
    // The new program's uniforms do not yet hold the current matrices, so the next draw has to
    // upload the full set even though the matrices themselves have not changed.
    m_State.matrixDirty = 7;
}

void GfxDeviceGLES::ApplyShaderPrograms(GpuProgram* const* programs, const GpuProgramParameters* const* parameters,
                                        const uint8_t* const* values)
{
    // A GL program covers all its stages, so the first slot of kind 6 stands for the whole set and
    // the remaining slots are not looked at.
    for (int type = 0; type < 6; ++type)
        if (programs[type] != nullptr && programs[type]->m_ProgramKind == 6)
        {
            SetShadersThreadable(programs[type], parameters[type], values[type]);
            return;
        }
    SetShadersThreadable(nullptr, nullptr, nullptr);
}

// Draws without a shader: the recorded lights, stages, fog and alpha test are condensed into a
// key, a program is fetched for it and its uniforms are filled. If no program can be had, program
// 0 is bound and the draw goes on without one.
void GfxDeviceGLES::ApplyFixedFunction()
{
    for (int i = 0; i < 4; ++i)
        if ((m_State.fixedFunction.lightmapTransformMask & (1u << i)) != 0)
            m_BuiltinVectors[kShaderVecFFTextureST0 + i] = m_BuiltinVectors[kShaderVecLightmapST];
    // The alpha test is part of the key because it may have to be written into the program. It is
    // read here, at the draw, so the order of SetBlendState and the stage setup does not matter.
    m_State.fixedFunction.alphaTest = m_State.currentBlend != nullptr ? m_State.currentBlend->sourceState.alphaTest : 0;
    FixedFunctionStateKey key;
    BuildFixedFunctionStateKey(m_State.fixedFunction, m_FogParams.mode, gGraphicsCaps.gles.hasAlphaTestQCOM, key);
    ConstantBufferCacheGLES* constantBuffers = gGraphicsCaps.gles.hasUniformBuffers ? &GetConstantBufferCache() : nullptr;
    FixedFunctionProgramGLES* record = GetFixedFunctionProgram(m_Api, key, gGraphicsCaps.gles.glslVersion, constantBuffers);
    if (record == nullptr || record->program == 0)
    {
        m_Api.UseProgram(0);
        return;
    }
    const Matrix4x4f& modelView = GetWorldViewMatrix();
    Matrix4x4f mvp;
    MultiplyMatrices4x4(m_State.projection, modelView, mvp);
    // Normals go through the inverse transpose of the model-view's 3x3.
    Matrix4x4f inverse;
    InvertMatrix4x4Full(modelView, inverse);
    float normalMatrix[9];
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            normalMatrix[column * 3 + row] = inverse.Get(column, row);
    ApplyFixedFunctionProgram(m_Api, *record, m_BuiltinVectors, mvp.GetPtr(), modelView.GetPtr(), normalMatrix, constantBuffers);
}

namespace
{
// The frame's clears and first draw are handed to a rasterizer that waits
// for a flush as the next draw comes: until then its threads stand idle.
constexpr int kDrawsBeforeFirstFlush = 1;
} // namespace

// Settles what was recorded since the last draw. The framebuffer comes first, since a held clear
// can change what the depth buffer is known to hold, then the depth test, the matrices and
// built-ins, the program's uniforms, and finally constant buffers and barriers, which must include
// what the earlier steps wrote.
void GfxDeviceGLES::BeforeDrawCall()
{
    // The counter rises for each draw while this option is on and EndFrame resets it. With one
    // draw allowed before the flush, it fires once a frame, as the second draw arrives.
    if (gGraphicsCaps.gles.flushAfterFirstDraws && ++m_DrawsThisFrame == kDrawsBeforeFirstFlush + 1)
        m_Api.glFlush();
    m_Framebuffers->ApplyPending();
    ApplyDepthTest();
    // This draw may store nearer depths, so from the next draw on a less-or-equal test can fail
    // again. It is checked after ApplyDepthTest because writes happen only with the test enabled.
    if (m_State.currentDepth->sourceState.depthWrite && m_Api.IsCapEnabled(kGLCapDepthTest))
        m_DepthHoldsFarClear = false;
    // Copied before GetWorldViewMatrix clears the two low bits; otherwise UploadBuiltinMatrices
    // would not learn that the world or view had changed.
    const uint32_t dirty = m_State.matrixDirty;
    if ((dirty & 3) != 0)
        GetWorldViewMatrix();
    if (m_FogParams.mode > 0)
    {
        // Exponential fog through exp2: e^-x = 2^(-x * log2(e)); the squared
        // form folds its square root of log2(e) into the density.
        const GfxFogParams& fog = m_FogParams;
        m_BuiltinVectors[kShaderVecFFFogColor] = Vector4f(fog.color.r, fog.color.g, fog.color.b, fog.color.a);
        const float range = fog.end - fog.start;
        // The last two components form a line over distance that is 1 at the start and 0 at the
        // end. With start 10 and end 110 they are -0.01 and 1.1, so distance 60 gives 0.5. When
        // start and end nearly coincide both are 0, which avoids dividing by almost nothing.
        const bool linear = fog.mode == 1 && std::fabs(range) > 0.0001f;
        m_BuiltinVectors[kShaderVecFFFogParams] = Vector4f(fog.density * 1.2011224f, fog.density * 1.442695f,
                                                           linear ? -1.0f / range : 0.0f, linear ? fog.end / range : 0.0f);
    }
    m_BuiltinVectors[kShaderVecFFAlphaTestRef] = Vector4f(m_State.alphaRef, m_State.alphaRef, m_State.alphaRef, m_State.alphaRef);
    if (m_State.program == nullptr)
        ApplyFixedFunction();
    else
        UploadBuiltinMatrices(dirty);
    // Both program paths write into the cached constant buffers, so the cache is sent to GL after
    // them and before the draw.
    if (m_State.constantBuffers != nullptr && gGraphicsCaps.gles.hasUniformBuffers)
        m_State.constantBuffers->Commit();
    if (m_State.compute != nullptr)
    {
        BindRandomWriteTargets();
        m_State.compute->barriers.Issue(m_Api);
    }
}

// Sends the built-in matrices that depend on what changed. It reads m_State.worldView directly, so
// GetWorldViewMatrix must have run first. The combined matrix depends on all three inputs and goes
// out on any change, the world-view group on a world or view change, and the world pair on a world
// change.
void GfxDeviceGLES::UploadBuiltinMatrices(uint32_t dirty)
{
    if ((dirty & 7) == 0)
        return;
    // Per built-in slot: uniform location, or the offset in a constant buffer.
    const GpuProgramParameters* parameters = m_State.programParameters;
    auto upload = [this, parameters](int slot, const float* matrix, bool is3x3) {
        const BuiltinMatrixParam* param = parameters != nullptr ? &parameters->GetBuiltinMatrixParam(slot) : nullptr;
        // A nonzero key places the matrix in a constant buffer, where it is written to the cache
        // and sent by Commit. Otherwise it is a plain uniform. A buffer or location that cannot be
        // found means the program does not take this matrix, and it is skipped.
        if (param != nullptr && param->cbKey != 0)
        {
            const int index = m_State.constantBuffers != nullptr ? m_State.constantBuffers->FindIndexByKey(uint32_t(param->cbKey)) : -1;
            if (index < 0 || param->location < 0)
                return;
            if (is3x3)
            {
                // std140: each column of a 3x3 matrix takes four floats.
                float columns[12] = {};
                // The nine floats spread out to positions 0-2, 4-6 and 8-10, with padding at 3, 7
                // and 11, which makes 48 bytes. Copied in one piece, the second column would start
                // one float too early.
                for (int column = 0; column < 3; ++column)
                    std::memcpy(columns + column * 4, matrix + column * 3, sizeof(float) * 3);
                m_State.constantBuffers->Update(index, param->location, columns, sizeof columns);
            }
            else
                m_State.constantBuffers->Update(index, param->location, matrix, 64);
            return;
        }
        const GLint location = m_State.program->GetBuiltinMatrixLocation(slot);
        if (location < 0)
            return;
        if (is3x3)
            m_Api.glUniformMatrix3fv(location, 1, GL_FALSE, matrix);
        else
            m_Api.glUniformMatrix4fv(location, 1, GL_FALSE, matrix);
    };
    Matrix4x4f mvp;
    MultiplyMatrices4x4(m_State.projection, m_State.worldView, mvp);
    upload(0, mvp.GetPtr(), false);
    if ((dirty & 3) != 0)
    {
        upload(1, m_State.worldView.GetPtr(), false);
        Matrix4x4f transposed;
        TransposeMatrix4x4(m_State.worldView.GetPtr(), transposed.GetPtr());
        upload(4, transposed.GetPtr(), false);
        Matrix4x4f inverse;
        InvertMatrix3x4(m_State.worldView, inverse);
        Matrix4x4f inverseTransposed;
        TransposeMatrix4x4(inverse.GetPtr(), inverseTransposed.GetPtr());
        upload(5, inverseTransposed.GetPtr(), false);
        // Normals: the inverse transpose of the world-view's upper 3x3.
        float normalMatrix[9];
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                normalMatrix[column * 3 + row] = inverse.Get(column, row);
        upload(6, normalMatrix, true);
    }
    if ((dirty & 1) != 0)
    {
        upload(2, m_State.world.GetPtr(), false);
        Matrix4x4f inverse;
        InvertMatrix3x4(m_State.world, inverse);
        upload(3, inverse.GetPtr(), false);
    }
}

void GfxDeviceGLES::DrawNullGeometry(int topology, int vertexCount, int instanceCount)
{
    BeforeDrawCall();
    // The procedural-draw caller counts the draw.
    m_Api.DrawArrays(topology, 0, vertexCount, instanceCount);
}

void GfxDeviceGLES::SetLineSmoothing(bool enable)
{
    if (!gGraphicsCaps.gles.hasPolygonMode)
        return;
    if (enable)
        m_Api.EnableCap(kGLCapLineSmooth);
    else
        m_Api.DisableCap(kGLCapLineSmooth);
}

// Draws one or more ranges that share buffers and a vertex layout. Attributes are bound first,
// then BeforeDrawCall settles state and program, then the ranges are issued, either once or once
// for each screen rectangle that AlphaCutoffPieces finds. A null declaration draws nothing.
void GfxDeviceGLES::DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                                int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels)
{
    if (declaration == nullptr)
        return;
    // One attribute setup serves all ranges, so default streams must be long enough for the
    // largest of them: ranges of 40, 100 and 60 vertices ask for 100.
    int vertexCount = 0;
    for (int i = 0; i < rangeCount; ++i)
        vertexCount = ranges[i].vertexCount > vertexCount ? ranges[i].vertexCount : vertexCount;
    SetVertexAttributes(m_Api, channels, declaration->layout, streams, streamCount, vertexCount, &GfxDeviceGLES::ProvideDefaultStream,
                        this, gGraphicsCaps.gles.maxVertexAttributes);
    const int colorChannel = channels.channels[kVertexCompColor];
    // Set before BeforeDrawCall, which builds the fixed-function key from it. The channel index is
    // tested against the limit before it is used, so an unassigned channel does not read past the
    // layout's array.
    m_State.fixedFunction.noVertexColor = (channels.targetMask & (1u << kVertexCompColor)) == 0 || colorChannel >= kShaderChannelCount ||
                                    declaration->layout.channels[colorChannel].dimension == 0;
    BeforeDrawCall();
    if (gGraphicsCaps.gles.samplesBaseLevelWhereMagnified && m_State.program != nullptr && !m_State.program->GetMeshMappedSamplers().empty())
        ChooseBaseLevelSamplers(indexBuffer, streams, streamCount, ranges, rangeCount, declaration->layout, channels);
    RectInt pieces[kMaxAlphaPieces];
    // A negative count means the ranges are drawn whole; 0 means no piece needs drawing, and the
    // count may not exceed the kMaxAlphaPieces rectangles of the array.
    const int pieceCount =
        gGraphicsCaps.gles.drawsAlphaCutoffInPieces && m_State.program != nullptr && m_State.program->GetAlphaCutoff().sampler >= 0
            ? AlphaCutoffPieces(indexBuffer, streams, streamCount, ranges, rangeCount, declaration->layout, channels, pieces)
            : -1;
    DataBufferGLES* indexData = indexBuffer != nullptr ? static_cast<IndexBufferGLES*>(indexBuffer)->GetDataBuffer() : nullptr;
    if (indexData != nullptr)
        m_Api.BindElementArrayBuffer(indexData->GetName());
    if (pieceCount < 0)
        IssueDrawRanges(indexData, streams, streamCount, ranges, rangeCount, declaration->layout, channels, vertexCount, true, true);
    else
    {
        // Once a piece, under the piece's scissor (within the caller's), and
        // counted once; the caller's scissor comes back after.
        if (!m_State.scissorEnabled)
            m_Api.EnableCap(kGLCapScissorTest);
        for (int piece = 0; piece < pieceCount; ++piece)
        {
            const int rect[4] = {pieces[piece].x, pieces[piece].y, pieces[piece].width, pieces[piece].height};
            m_Api.SetScissor(rect);
            IssueDrawRanges(indexData, streams, streamCount, ranges, rangeCount, declaration->layout, channels, vertexCount, true,
                            piece == 0);
        }
        // Nothing reaches the screen, but the draw was asked for, so it is still counted in the
        // statistics.
        if (pieceCount == 0)
            IssueDrawRanges(indexData, streams, streamCount, ranges, rangeCount, declaration->layout, channels, vertexCount, false, true);
        // The capability goes back to what the caller had. The rectangle is restored in either
        // case, so the one in GL matches m_State.scissor again.
        if (!m_State.scissorEnabled)
            m_Api.DisableCap(kGLCapScissorTest);
        const int rect[4] = {m_State.scissor.x, m_State.scissor.y, m_State.scissor.width, m_State.scissor.height};
        m_Api.SetScissor(rect);
    }
    // Marked after the draw calls are issued, since it is these calls that make the GPU depend on
    // the buffers' contents.
    if (indexData != nullptr)
        indexData->MarkUsed();
    for (int s = 0; s < streamCount; ++s)
        if (streams[s].buffer != nullptr)
            if (DataBufferGLES* data = static_cast<VertexBufferGLES*>(streams[s].buffer)->GetDataBuffer())
                data->MarkUsed();
}

// Issues the ranges, counts them, or does both; DrawBuffers draws several pieces but counts one of
// them. Without an index buffer a range is drawn from its firstVertex.
void GfxDeviceGLES::IssueDrawRanges(DataBufferGLES* indexData, const VertexStreamSource* streams, int streamCount,
                                    const DrawBuffersRange* ranges, int rangeCount, const VertexChannelLayout& layout,
                                    const ChannelAssigns& channels, int vertexCount, bool draw, bool count)
{
    for (int i = 0; i < rangeCount; ++i)
    {
        const DrawBuffersRange& range = ranges[i];
        const int instances = range.instanceCount;
        if (draw && indexData != nullptr)
        {
            const intptr_t offset = static_cast<intptr_t>(range.firstIndexByte);
            const bool baseVertexDraws =
                gGraphicsCaps.gles.hasBaseVertex && gGraphicsCaps.hasInstancing && m_Api.glDrawElementsInstancedBaseVertex != nullptr;
            if (range.baseVertex != 0 && !baseVertexDraws)
            {
                // Without base-vertex draws the streams start at the base vertex
                // instead, so 16-bit indices still reach chunks deep in a buffer.
                constexpr int kShiftedStreamCapacity = 8;
                VertexStreamSource shifted[kShiftedStreamCapacity];
                const int shiftedCount = streamCount < kShiftedStreamCapacity ? streamCount : kShiftedStreamCapacity;
                for (int s = 0; s < shiftedCount; ++s)
                {
                    shifted[s] = streams[s];
                    // With base vertex 1000 and a stride of 32 bytes the stream starts 32000 bytes
                    // later, so index 0 fetches vertex 1000.
                    shifted[s].offset += range.baseVertex * streams[s].stride;
                }
                SetVertexAttributes(m_Api, channels, layout, shifted, shiftedCount, range.vertexCount, &GfxDeviceGLES::ProvideDefaultStream,
                                    this, gGraphicsCaps.gles.maxVertexAttributes);
                m_Api.DrawElements(range.topology, offset, range.indexCount, 0, instances);
                // The unshifted attributes are bound again, because the following ranges and
                // pieces rely on the setup made by DrawBuffers.
                SetVertexAttributes(m_Api, channels, layout, streams, streamCount, vertexCount, &GfxDeviceGLES::ProvideDefaultStream, this,
                                    gGraphicsCaps.gles.maxVertexAttributes);
            }
            else
                m_Api.DrawElements(range.topology, offset, range.indexCount, range.baseVertex, instances > 1 ? instances : 1);
        }
        else if (draw)
            m_Api.DrawArrays(range.topology, range.firstVertex, range.vertexCount, instances);
        if (!count)
            continue;
        // A call counts as one draw operation however many ranges it has, while each range adds a
        // draw call with its own indices and vertices.
        if (i == 0)
            m_Stats.AddDrawOperation();
        const int indices = indexData != nullptr ? range.indexCount : range.vertexCount;
        m_Stats.AddDrawCall(range.topology, static_cast<uint32_t>(indices), static_cast<uint32_t>(range.vertexCount));
    }
}

RenderSurfaceHandle GfxDeviceGLES::CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int depth,
                                                            TextureDimension dimension, int colorFormat, uint32_t flags)
{
    RenderSurfaceSizeGLES size;
    size.width = width;
    size.height = height;
    size.depth = depth;
    size.samples = samples;
    // Without a texture the surface gets storage of its own and is treated as 2D, whatever
    // dimension was passed. The device keeps the surface in m_Surfaces, which makes it the owner
    // until DestroyRenderSurface or its own destruction.
    RenderSurfaceGLES* surface = CreateColorSurface(colorFormat, texture, 0, texture != 0 ? int(dimension) : kTexDim2D, flags, size);
    m_Surfaces.insert(surface);
    return surface;
}

RenderSurfaceHandle GfxDeviceGLES::CreateRenderDepthSurface(TextureID texture, int width, int height, int samples, TextureDimension,
                                                            int depthFormat, uint32_t flags)
{
    RenderSurfaceSizeGLES size;
    size.width = width;
    size.height = height;
    size.samples = samples;
    // No depth format: nothing to store.
    if (depthFormat == 0)
        flags |= kSurfaceFlagDummy;
    RenderSurfaceGLES* surface = CreateDepthSurface(depthFormat, texture, 0, kTexDim2D, flags, size);
    m_Surfaces.insert(surface);
    return surface;
}

// Frees a surface this device created and clears the caller's handle in any case. A surface not in
// m_Surfaces, such as the window's own records or one already destroyed, is left alone.
void GfxDeviceGLES::DestroyRenderSurface(RenderSurfaceHandle& handle)
{
    RenderSurfaceGLES* surface = static_cast<RenderSurfaceGLES*>(handle);
    handle = nullptr;
    if (surface == nullptr || m_Surfaces.erase(surface) == 0)
        return;
    // The framebuffer manager is told first, while the surface is intact, because its cached
    // setups are keyed by surface pointers. The GL storage and the record go afterwards.
    m_Framebuffers->SurfaceDestroyed(surface);
    if (surface->textureID != 0)
        DeleteTexture(surface->textureID);
    if (surface->renderbuffer != 0)
        m_Api.DeleteRenderbuffer(surface->renderbuffer);
    delete surface;
}

// Records a new set of targets. The binding is left to the next draw, clear or read unless the
// device wants it at once. Setting the current pass again returns early, so it does not reset the
// viewport or count as a target change.
void GfxDeviceGLES::SetRenderTargets(const RenderTargetSetup& setup)
{
    RenderPassSetup pass;
    pass.colorCount = setup.colorCount;
    for (int i = 0; i < setup.colorCount && i < kMaxColorRenderTargets; ++i)
    {
        pass.color[i] = static_cast<RenderSurfaceGLES*>(setup.color[i]);
        // A load action of 2 is stored on the surface itself and waits there for the bind; for
        // other values the surface keeps the action it has.
        if (pass.color[i] != nullptr && setup.colorLoadAction[i] == 2)
            pass.color[i]->loadAction = 2;
    }
    pass.depth = static_cast<RenderSurfaceGLES*>(setup.depth);
    if (pass.depth != nullptr && setup.depthLoadAction == 2)
        pass.depth->loadAction = 2;
    pass.mipLevel = setup.mipLevel;
    pass.cubeFace = setup.cubeFace;
    pass.depthSlice = setup.depthSlice;
    if (pass == m_Framebuffers->GetCurrentPass())
        return;
    // The note described the depth buffer of the previous pass and says nothing about the new one.
    m_DepthHoldsFarClear = false;
    m_Framebuffers->ActivatePass(pass);
    // A target change can move the viewport, so the device's copy is read back. A caller that
    // wants its own viewport sets it after the targets.
    m_State.viewport = m_Framebuffers->GetViewport();
    GetRealGfxDevice().GetFrameStats().AddRenderTargetChange();
    // Otherwise the next draw, clear or read binds it.
    if (gGraphicsCaps.gles.bindRenderTargetsImmediately)
        m_Framebuffers->ApplyPending();
}

void GfxDeviceGLES::DiscardContents(RenderSurfaceHandle& handle)
{
    m_Framebuffers->DiscardContents(static_cast<RenderSurfaceGLES*>(handle));
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderColorSurface(int index) const
{
    return index >= 0 && index < kMaxColorRenderTargets ? m_Framebuffers->GetCurrentPass().color[index] : nullptr;
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderDepthSurface() const
{
    return m_Framebuffers->GetCurrentPass().depth;
}

int GfxDeviceGLES::GetActiveRenderColorSurfaceCount() const
{
    return m_Framebuffers->GetCurrentPass().colorCount;
}

int GfxDeviceGLES::GetCurrentTargetWidth() const
{
    const RenderSurfaceGLES* surface = m_Framebuffers->GetCurrentPass().color[0];
    // Taken from the first colour target, so a pass with depth alone reports 0, and callers that
    // divide by the size have to allow for that.
    return surface != nullptr ? surface->width : 0;
}

int GfxDeviceGLES::GetCurrentTargetHeight() const
{
    const RenderSurfaceGLES* surface = m_Framebuffers->GetCurrentPass().color[0];
    return surface != nullptr ? surface->height : 0;
}

void GfxDeviceGLES::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int, int mipLevel, int x, int y, int width,
                                           int height, int format, int colorSpace)
{
    ForgetTextureAlpha(texture);
    // A region of a texture without storage is an invalid GL upload.
    auto it = m_Textures.find(texture);
    if (it == m_Textures.end() || it->second == 0 || data == nullptr || width <= 0 || height <= 0)
        return;
    BeforeTextureUpload(texture);
    m_Api.BindTexture(0, it->second, GL_TEXTURE_2D);
    UploadTextureRegion(m_Api, data, mipLevel, x, y, width, height, format, colorSpace);
}

void GfxDeviceGLES::DeleteTexture(TextureID texture)
{
    // Looked up with find, because indexing the map would add an empty entry for an unknown
    // texture. The sampling record goes with the texture, so a later texture with the same id does
    // not inherit it.
    auto it = m_Textures.find(texture);
    if (it == m_Textures.end())
        return;
    ::DeleteTexture(m_Api, it->second);
    m_Textures.erase(it);
    m_TextureSampling.erase(texture);
}

// Starts a frame on the default pass, whose old contents are not needed. The order matters: a
// clear made ahead is first dropped if the window was resized, and only then is the pass asked
// whether its depth still holds the far value.
void GfxDeviceGLES::BeginFrame()
{
    m_InsideFrame = true;
    m_Framebuffers->ActivateDefaultPass(true);
    // The depth may still hold the clear made ahead at the last present, but
    // a window whose size changed since has new buffers.
    if (m_ClearedAhead && m_Surface != nullptr && (m_Surface->GetWidth() != m_ClearedAheadWidth || m_Surface->GetHeight() != m_ClearedAheadHeight))
        m_Framebuffers->ForgetClearedDepthStencil();
    m_ClearedAhead = false;
    m_DepthHoldsFarClear = m_Framebuffers->HoldsDepthClear(1.0f);
    m_Framebuffers->ForgetFrameClear();
    m_State.viewport = m_Framebuffers->GetViewport();
}

// Finishes a frame. A held clear is paid while its own pass is still current; after that the
// default pass is selected so that its depth and stencil can be discarded, which spares tile-based
// GPUs from writing them out. The counters of the frame are reset for the next one.
void GfxDeviceGLES::EndFrame()
{
    // A frame nothing was drawn into still shows its clear.
    m_Framebuffers->ResolveHeldClear();
    if (gGraphicsCaps.gles.hasInvalidateFramebuffer)
    {
        m_Framebuffers->ActivateDefaultPass(false);
        m_Framebuffers->InvalidateDepthStencil();
    }
    m_Framebuffers->ActivateDefaultPass(false);
    // The depth contents have just been given up, so nothing may be assumed about them until the
    // next clear.
    m_DepthHoldsFarClear = false;
    m_State.viewport = m_Framebuffers->GetViewport();
    GetBufferManager().AdvanceFrame();
    m_InsideFrame = false;
    m_FinishedBeforeUpload = false;
    m_DrawsThisFrame = 0;
}

// Shows the frame, then may clear depth and stencil early for the next one. That happens after
// Present, so it cannot disturb the image being shown, and only outside a frame, when no drawing
// depends on the old depth.
void GfxDeviceGLES::PresentFrame()
{
    m_Framebuffers->ResolveHeldClear();
    if (m_Surface != nullptr)
        m_Surface->Present();
    // The rasterizer of a driver that draws only at a flush would stand idle
    // until the next frame's clear; the frame's end discarded the depth and
    // stencil, so they are cleared now, while the next frame is prepared.
    if (gGraphicsCaps.gles.flushAfterFirstDraws && gGraphicsCaps.gles.hasInvalidateFramebuffer && !m_InsideFrame && m_Surface != nullptr &&
        m_Framebuffers->ClearDepthStencilAhead())
    {
        // The size is kept with the note so that BeginFrame can tell whether the cleared buffers
        // are still the ones it will draw into.
        m_ClearedAhead = true;
        m_ClearedAheadWidth = m_Surface->GetWidth();
        m_ClearedAheadHeight = m_Surface->GetHeight();
    }
}

bool GfxDeviceGLES::HandleInvalidState()
{
    InvalidateState();
    return true;
}

// A GL context is current on one thread at a time, so the old thread calls ReleaseThreadOwnership
// before the new one takes the context here.
void GfxDeviceGLES::AcquireThreadOwnership()
{
    if (m_Surface != nullptr)
        m_Surface->MakeCurrent();
}

void GfxDeviceGLES::ReleaseThreadOwnership()
{
    if (m_Surface != nullptr)
        m_Surface->ReleaseCurrent();
}

// Reads a rectangle of the current target as RGBA bytes, bottom row first as GL delivers them.
// `rgba` must have room for width * height * 4 bytes, so 100 x 50 pixels take 20000. It returns
// false for a null buffer, an empty rectangle, or a multisampled target that cannot be resolved.
bool GfxDeviceGLES::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba)
{
    if (rgba == nullptr || width <= 0 || height <= 0)
        return false;
    // Without this the read could come from the previous target, or miss a clear that is still
    // held.
    m_Framebuffers->ApplyPending();
    // Reads come from the framebuffer draws go to.
    const GLuint drawn = m_Api.GetFramebufferBinding(0);
    m_Api.BindFramebuffer(1, drawn);
    m_Api.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const RenderPassSetup& pass = m_Framebuffers->GetCurrentPass();
    const RenderSurfaceGLES* color = pass.colorCount > 0 ? pass.color[0] : nullptr;
    // Single-sampled targets and the window's framebuffer are read directly. A colour surface with
    // more than one sample in a framebuffer object takes the longer way below.
    if (color == nullptr || color->samples <= 1 || drawn == (m_Surface != nullptr ? m_Surface->GetDefaultFramebuffer() : 0))
    {
        m_Api.glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return true;
    }
    // A multisampled framebuffer refuses reads: its samples are resolved
    // into a single-sampled copy of its size, which is read instead.
    if (!gGraphicsCaps.gles.hasBlitFramebuffer)
        return false;
    GLuint resolved = m_Api.CreateRenderbuffer(1, GL_RGBA8, color->width, color->height);
    GLuint framebuffer = 0;
    m_Api.glGenFramebuffers(1, &framebuffer);
    // Blits are cut off by the scissor, so it is switched off for the copy; its previous state is
    // remembered and restored at the end.
    const bool scissor = m_Api.IsCapEnabled(kGLCapScissorTest);
    m_Api.DisableCap(kGLCapScissorTest);
    m_Api.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    m_Api.glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolved);
    // Source and destination rectangles are identical because a multisample resolve may not scale.
    // The requested rectangle is cut out later by the read.
    m_Api.glBlitFramebuffer(0, 0, color->width, color->height, 0, 0, color->width, color->height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    m_Api.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    m_Api.glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // GL_FRAMEBUFFER sets the draw and the read binding together, so both return to the
    // framebuffer that was drawn to before the temporary objects are deleted.
    m_Api.glBindFramebuffer(GL_FRAMEBUFFER, drawn);
    if (scissor)
        m_Api.EnableCap(kGLCapScissorTest);
    m_Api.DeleteFramebuffer(framebuffer);
    m_Api.DeleteRenderbuffer(resolved);
    return true;
}

// Creates a device on the main window's GL surface. It returns null when there is no surface or
// Init fails; on success the caller owns the device.
GfxDevice* CreateGfxDeviceGLES(int level)
{
    GLSurface* surface = GetMainGLSurface();
    if (surface == nullptr)
    {
        ReportMessage("Cannot create the OpenGL ES device: the shell has no GL surface", 0, __FILE__, __LINE__, kErrorMode, 0);
        return nullptr;
    }
    GfxDeviceGLES* device = VELKO_NEW(GfxDeviceGLES, kMemGfxDevice)();
    // The upper limit stays within the family of the requested level: ES levels go up to the
    // latest ES, the others up to the latest desktop core level.
    const int maximum = IsGLESLevel(level) ? kGLLevelESLatest : kGLLevelCoreLatest;
    if (!device->Init(*surface, level, maximum))
    {
        // Deleted under the same memory label it was allocated with. The destructor copes with a
        // device whose Init stopped early, since m_Surface is then still null.
        VELKO_DELETE(device, kMemGfxDevice);
        return nullptr;
    }
    return device;
}
