/*
 * Turns shader text into a runtime shader and manages that runtime's life, from parsing through
 * lookup to delayed deletion. Parse builds the runtime and resolves the shaders it names, and
 * PostLoad must follow to prepare it and find its shadow caster pass. Shaders that cannot be built
 * or used share one error runtime, which no shader here may queue for deletion. Replaced runtimes
 * go to a locked queue and are deleted later by UnloadQueuedPrograms. The list of live shaders has
 * its own lock and serves lookups by name or ID as well as walks over all shaders.
 */
#include "Runtime/Device/Shaders/Shader.h"

#include <algorithm>
#include <cstdio>

#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Threads/Mutex.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/PassApply.h"
#include "Runtime/Device/Shaders/RuntimeShader.h"
#include "Runtime/Device/Shaders/ScriptMapper.h"
#include "Runtime/Device/Shaders/ShaderErrors.h"

namespace
{
// Every shader alive and not yet destroyed. Shaders are made on the loading
// thread and deleted on the deleter thread while the main thread looks
// through the list: it is read under its lock, or copied. Never destroyed,
// so a shader that outlives the static destructors still finds it.
struct LiveShaderList
{
    Mutex lock;
    std::vector<Shader*> shaders;
};

LiveShaderList& LiveShaders()
{
    static LiveShaderList& s_LiveShaders = *new LiveShaderList();
    return s_LiveShaders;
}

// For walks that call into the shaders (a parse may make or find others).
std::vector<Shader*> LiveShaderSnapshot()
{
    LiveShaderList& live = LiveShaders();
    MutexAutoLock lock(live.lock);
    // The returned copy is finished before the lock is released. It holds plain pointers and does
    // not keep the shaders alive.
    return live.shaders;
}

void ForgetLiveShader(const Shader* shader)
{
    LiveShaderList& live = LiveShaders();
    MutexAutoLock lock(live.lock);
    // Does nothing for a pointer that is not listed, so CleanupBeforeDestroy and the destructor
    // can both call it for one shader.
    live.shaders.erase(std::remove(live.shaders.begin(), live.shaders.end(), shader), live.shaders.end());
}

Shader* s_ErrorShaderAsset = nullptr;
// An ID instead of a pointer, so GetClearShader asks for the object anew and holds no pointer to a
// destroyed one.
int32_t s_ClearShaderID = 0;
Shader* (*s_BuiltinShaderLoader)(const char* resourceName) = nullptr;

// Asks without making one: nothing points at an error runtime shader that
// does not exist yet.
bool IsErrorRuntime(const Tintwork::RuntimeShader* runtime)
{
    return runtime != nullptr && runtime == Tintwork::PeekErrorRuntimeShader();
}

// A shader left on a destroyed error runtime shader would take it for its
// own and free it again.
void DetachErrorRuntime(const Tintwork::RuntimeShader* errorShader)
{
    for (Shader* shader : LiveShaderSnapshot())
        shader->DetachRuntimeShader(errorShader);
}
// The comma expression registers the listener during static initialisation; the stored value is
// simply true.
const bool s_ErrorRuntimeListened = (Tintwork::SetErrorRuntimeShaderGoingListener(&DetachErrorRuntime), true);

// Programs of released shaders, deleted at the next safe point: the frame may
// still draw with their passes, and a shader may be destroyed on the deleter
// thread, where its GPU programs must not be touched.
Mutex s_UnloadQueueLock;
// The queue owns these runtimes: ReleaseRuntimeShader hands them over and UnloadQueuedPrograms
// deletes them.
std::vector<Tintwork::RuntimeShader*> s_UnloadQueue;

// Main thread only, like the frame that fills them.
std::vector<int32_t> s_RepairQueue;
std::vector<int32_t> s_ErrorQueue;

void ReleaseAllMaterialProperties()
{
    std::vector<Object*> materials;
    Object::FindObjectsOfTypeCount(ClassID::Material, &materials, false);
    // The cast is valid because the search was limited to the Material class.
    for (Object* object : materials)
        static_cast<Velko::Material*>(object)->ReleaseCachedProperties();
}

Shader* LiveShaderWithID(int32_t instanceID)
{
    LiveShaderList& live = LiveShaders();
    MutexAutoLock lock(live.lock);
    for (Shader* shader : live.shaders)
        if (shader->GetInstanceID() == instanceID)
            return shader;
    return nullptr;
}
} // namespace

void Shader::SetMaximumLOD(int limit)
{
    // The error runtime is shared, so a limit set through one shader would reach every other
    // shader that uses it.
    if (m_RuntimeShader != nullptr && !IsErrorRuntime(m_RuntimeShader))
        m_RuntimeShader->SetMaximumLOD(limit);
}

void Shader::SetGlobalMaximumLOD(int limit)
{
    if (limit == Tintwork::GetGlobalMaximumShaderLOD())
        return;
    // Set before the walk, so that each runtime's PostLoad runs with the new limit in place.
    Tintwork::SetGlobalMaximumShaderLOD(limit);
    for (Shader* shader : LiveShaderSnapshot())
        if (shader->m_RuntimeShader != nullptr)
            shader->m_RuntimeShader->PostLoad();
}

int Shader::GetGlobalMaximumLOD()
{
    return Tintwork::GetGlobalMaximumShaderLOD();
}

void Shader::QueueForRepair(int32_t instanceID)
{
    // Queued by ID because the shader may be destroyed before the queue is processed; the ID is
    // then not found and is skipped.
    s_RepairQueue.push_back(instanceID);
}

void Shader::QueueForError(int32_t instanceID)
{
    s_ErrorQueue.push_back(instanceID);
}

// Repairs come first because a shader left without sub shaders is added to the error queue, which
// is handled in the same call. An ID queued twice for an error does no harm: the second time the
// shader is already on the error runtime and is skipped.
void Shader::ProcessQueuedShaders()
{
    if (s_RepairQueue.empty() && s_ErrorQueue.empty())
        return;
    for (int32_t id : s_RepairQueue)
    {
        Shader* shader = LiveShaderWithID(id);
        if (shader == nullptr || shader->m_RuntimeShader == nullptr || IsErrorRuntime(shader->m_RuntimeShader))
            continue;
        shader->m_RuntimeShader->RemoveUnsupportedSubShaders();
        if (shader->m_RuntimeShader->m_SubShaders.empty())
            s_ErrorQueue.push_back(id);
        else
            shader->PostLoad();
    }
    s_RepairQueue.clear();
    for (int32_t id : s_ErrorQueue)
    {
        Shader* shader = LiveShaderWithID(id);
        if (shader == nullptr || shader->m_RuntimeShader == nullptr || IsErrorRuntime(shader->m_RuntimeShader))
            continue;
        shader->ReleaseRuntimeShader();
        // The shared runtime is const to its users, while the member is not. The cast does not
        // pass on ownership: ReleaseRuntimeShader recognises this runtime and only drops the
        // pointer.
        shader->m_RuntimeShader = const_cast<Tintwork::RuntimeShader*>(&Tintwork::GetErrorRuntimeShader());
    }
    s_ErrorQueue.clear();
    // Cached material properties may come from a runtime that was just changed or replaced, so
    // they are released once after both queues.
    ReleaseAllMaterialProperties();
}

void Shader::ReloadAllShaders()
{
    // All runtimes are released before the first parse. When shader A then names B as its
    // fallback, B is still marked and gets parsed on demand, so A does not pick up B's old
    // runtime.
    for (Shader* shader : LiveShaderSnapshot())
        if (shader->m_RuntimeShader != nullptr && !IsErrorRuntime(shader->m_RuntimeShader))
        {
            shader->ReleaseRuntimeShader();
            shader->m_NeedsParse = true;
        }
    // A copy: parsing may load the shaders a fallback names.
    const std::vector<Shader*> shaders = LiveShaderSnapshot();
    for (Shader* shader : shaders)
    {
        // The error asset uses the shared error runtime. Parsing its text here would give it a
        // separate runtime, while other shaders stay on the shared one.
        if (shader == s_ErrorShaderAsset)
            continue;
        shader->Parse(shader->m_Script);
        shader->PostLoad();
    }
    ReleaseAllMaterialProperties();
}

Shader::Shader(MemLabelIdentifier label, ObjectCreationMode mode) : TextAsset(label, mode), m_Errors(std::make_unique<ShaderErrors>())
{
    // The shader is listed before it has a parsed name or a runtime, so every walk over the list
    // must allow for a null runtime.
    LiveShaderList& live = LiveShaders();
    MutexAutoLock lock(live.lock);
    live.shaders.push_back(this);
}

Shader::~Shader()
{
    ReleaseRuntimeShader();
    ForgetLiveShader(this);
    if (s_ErrorShaderAsset == this)
        s_ErrorShaderAsset = nullptr;
}

// Drops the pointer without queueing the runtime, because whoever announces its end deletes it. A
// shader on another runtime is left alone.
void Shader::DetachRuntimeShader(const Tintwork::RuntimeShader* runtime)
{
    if (m_RuntimeShader != runtime)
        return;
    m_RuntimeShader = nullptr;
    m_ShadowCasterPass = nullptr;
}

// May run on the deleter thread, hence the lock around the queue. Calling it again is harmless, as
// the pointer is null by then.
void Shader::ReleaseRuntimeShader()
{
    if (m_RuntimeShader != nullptr && !IsErrorRuntime(m_RuntimeShader))
    {
        MutexAutoLock lock(s_UnloadQueueLock);
        s_UnloadQueue.push_back(m_RuntimeShader);
    }
    m_RuntimeShader = nullptr;
    // This pass belongs to the runtime that was just given up, so the pointer must not outlive it
    // here.
    m_ShadowCasterPass = nullptr;
}

void Shader::CleanupBeforeDestroy()
{
    ReleaseRuntimeShader();
    // Found no more from here: its destructor may run on the deleter thread.
    ForgetLiveShader(this);
}

const char* Shader::GetName() const
{
    // The name declared in the text goes before the asset's own name. The returned pointer may
    // refer to m_ParsedName, so it must not be kept across a parse.
    return m_ParsedName.empty() ? TextAsset::GetName() : m_ParsedName.c_str();
}

void Shader::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    TextAsset::AwakeAfterLoad(mode);
    Parse(m_Script);
    PostLoad();
}

void Shader::SetScript(const std::string& text)
{
    SetScriptAndParse(text);
}

bool Shader::SetScriptAndParse(const std::string& text)
{
    // Materials built their sheets from the old text's properties.
    ReleaseAllMaterialProperties();
    m_Script = text;
    m_ShadowCasterPass = nullptr;
    Parse(m_Script);
    PostLoad();
    // False when the text could not be built, since Parse has then put the shader on the error
    // runtime.
    return IsSupported();
}

void Shader::AwakeAfterLoadThreaded()
{
    // Parsing needs the main thread; the first use or the main-thread awake does it.
    if (m_RuntimeShader == nullptr || IsErrorRuntime(m_RuntimeShader))
    {
        // Nothing needs freeing: the pointer is either null or the shared error runtime. A shader
        // with a runtime of its own keeps it.
        m_RuntimeShader = nullptr;
        m_ShadowCasterPass = nullptr;
        m_NeedsParse = true;
    }
}

void Shader::EnsureParsed()
{
    if (!m_NeedsParse)
        return;
    // The current parsed name is shared by all parses. When A's build reaches fallback B through
    // here, B's parse overwrites it; without restoring it, A would read "B" as its own name after
    // its build.
    const std::string building = Tintwork::GetCurrentParsedShaderName();
    Parse(m_Script);
    PostLoad();
    Tintwork::SetCurrentParsedShaderName(building);
}

void Shader::Parse(const std::string& text)
{
    // Cleared before the build so that circular fallbacks end. If A names B and B names A, the
    // inner lookup finds A unmarked and without a runtime, and does not parse it again.
    m_NeedsParse = false;
    ReleaseRuntimeShader();
    // A baked shader resolves names only among its stored dependencies, so that list must survive.
    // Otherwise the lookups below fill it anew.
    if (!m_ShaderIsBaked)
        m_Dependencies.clear();
    const bool baked = m_ShaderIsBaked;
    // Gives the builder three distinct answers: null when no shader has the name, a marker when
    // the shader exists but has no runtime yet, and otherwise the runtime itself.
    Tintwork::RuntimeShaderLookup lookup = [this, baked](const std::string& name) -> const Tintwork::RuntimeShader*
    {
        Shader* found = FindShaderForLoad(name, m_Dependencies, baked, this);
        if (found == nullptr)
            return nullptr;
        return found->m_RuntimeShader != nullptr ? found->m_RuntimeShader : Tintwork::ShaderFoundWithoutRuntime();
    };
    // Without a graphics device the text is still parsed, for the null renderer.
    const int renderer = IsGfxDevice() ? GetGfxDevice().GetRenderer() : kGfxRendererNull;
    m_Errors->Clear();
    std::unique_ptr<Tintwork::RuntimeShader> built =
        Tintwork::CreateShaderFromText(text.data(), text.size(), lookup, nullptr, *m_Errors, renderer);
    // Read before the error runtime is requested below, because that request can parse another
    // text and change the shared name.
    m_ParsedName = Tintwork::GetCurrentParsedShaderName();

    // Every message of the build reaches the console with the shader's name
    // and line, so a broken text is never silently replaced.
    const std::string shownName = m_ParsedName.empty() ? std::string(TextAsset::GetName()) : m_ParsedName;
    for (const ShaderErrors::ShaderError& e : m_Errors->GetErrors())
    {
        std::string message = "Shader " + std::string(e.warning ? "warning" : "error") + " in '" + shownName + "': " + e.message;
        if (e.line >= 0)
            message += " at line " + std::to_string(e.line);
        ReportMessage(message.c_str(), 0, "", e.line, e.warning ? kWarningMode : kErrorMode, GetInstanceID());
    }

    // The error shader is asked for only when it is needed: the error
    // shader's own text is parsed while it is being loaded.
    if (built != nullptr && !gGraphicsCaps.hasFixedFunction && !built->m_SubShaders.empty() &&
        built->m_SubShaders[built->m_ActiveSubShader]->m_NeedsDefaultPass && !Tintwork::GetErrorRuntimeShader().m_SubShaders.empty())
    {
        Tintwork::SubShader& active = *built->m_SubShaders[built->m_ActiveSubShader];
        const Tintwork::SubShader& errorActive = Tintwork::GetErrorRuntimeShader().GetActiveSubShader();
        if (!errorActive.m_Passes.empty())
        {
            PrintConsole("WARNING: Shader ");
            PrintConsole("Unsupported: '%s' - Inserting default pass.\n", m_ParsedName.c_str());
            // The default pass goes to the front, so the existing passes move up by one: the
            // former pass 0 becomes pass 1. The count of valid passes has to grow with it.
            active.m_Passes.insert(active.m_Passes.begin(), errorActive.m_Passes[0]);
            ++active.m_ValidPassCount;
        }
    }
    if (built == nullptr)
    {
        PrintConsole("WARNING: Shader ");
        PrintConsole("Unsupported: '%s' - Setting to default shader.\n", shownName.c_str());
        m_RuntimeShader = const_cast<Tintwork::RuntimeShader*>(&Tintwork::GetErrorRuntimeShader());
        return;
    }
    if (built->m_SubShaders.empty())
    {
        PrintConsole("ERROR: Shader ");
        PrintConsole("%s - Has No SubShaders - Setting to default shader.\n", shownName.c_str());
        char message[256];
        // A long name is cut to fit the buffer, and the text stays terminated.
        snprintf(message, sizeof(message), "No valid subshaders in '%s'.shader", GetName());
        ReportMessage(message, 0, __FILE__, __LINE__, kErrorMode, GetInstanceID());
        m_RuntimeShader = const_cast<Tintwork::RuntimeShader*>(&Tintwork::GetErrorRuntimeShader());
        return;
    }
    // Ownership moves from the unique_ptr to this shader, which gives it up again through
    // ReleaseRuntimeShader.
    m_RuntimeShader = built.release();
}

void Shader::PostLoad()
{
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    if (m_RuntimeShader == nullptr || m_RuntimeShader->m_SubShaders.empty())
        return;
    m_RuntimeShader->PostLoad();
    // Keeps the first shadow caster pass in order of sub shader and then pass; once it is set, the
    // inner loop no longer runs. The stored index counts within that pass's own sub shader.
    for (const auto& sub : m_RuntimeShader->m_SubShaders)
        for (size_t i = 0; i < sub->m_Passes.size() && m_ShadowCasterPass == nullptr; ++i)
        {
            const int value = FindShaderTag(sub->m_Passes[i]->m_Tags, kLightModeTagID);
            if (value == kShadowCasterTagID)
            {
                m_ShadowCasterPass = sub->m_Passes[i].get();
                m_ShadowCasterPassIndex = static_cast<int>(i);
            }
        }
}

// Resolves a shader named by another one and makes sure it is parsed before it is returned.
// Unbaked shaders search everywhere and record what they find; baked ones search only the recorded
// list.
Shader* FindShaderForLoad(const std::string& name, std::vector<PPtr<Shader>>& dependencies, bool baked, const Shader* self)
{
    Shader* found = nullptr;
    if (baked)
    {
        // Lets a baked text that says "Diffuse" match a dependency whose parsed name is "Legacy
        // Shaders/Diffuse".
        const std::optional<std::string> current = TranslateLegacyShaderName(name);
        for (const PPtr<Shader>& dependency : dependencies)
        {
            Shader* candidate = dependency.Get();
            if (candidate == nullptr || candidate == self)
                continue;
            // The parsed name is set by Parse, so a candidate still waiting for its parse could
            // not be matched by name.
            candidate->EnsureParsed();
            if (candidate->GetParsedName() == name || (current && candidate->GetParsedName() == *current))
            {
                found = candidate;
                break;
            }
        }
    }
    else
        found = Shader::Find(name);
    // A shader that names itself is treated as not found, so it cannot become its own fallback.
    if (found == nullptr || found == self)
        return nullptr;
    found->EnsureParsed();
    // Each dependency is recorded once, in the order of first use, however often the text names
    // it.
    if (!baked && std::find(dependencies.begin(), dependencies.end(), PPtr<Shader>(found)) == dependencies.end())
        dependencies.push_back(PPtr<Shader>(found));
    return found;
}

Tintwork::PropertySheet* Shader::CreatePropertySheet() const
{
    return m_RuntimeShader != nullptr ? m_RuntimeShader->CreateDefaultPropertySheet() : nullptr;
}

const Tintwork::ChannelBindings* Shader::ApplyPass(int subShader, int pass, const Tintwork::PropertySheet* sheet, GlobalShaderState& state)
{
    // Indices out of range give null before any state is touched.
    if (m_RuntimeShader == nullptr || subShader < 0 || subShader >= static_cast<int>(m_RuntimeShader->m_SubShaders.size()))
        return nullptr;
    const Tintwork::SubShader& sub = *m_RuntimeShader->m_SubShaders[subShader];
    if (pass < 0 || pass >= static_cast<int>(sub.m_Passes.size()))
        return nullptr;
    return Tintwork::ApplyPass(*sub.m_Passes[pass], sheet, state, GetInstanceID());
}

const Tintwork::PropertySheet* Shader::GetRuntimeShaderDefaults() const
{
    return m_RuntimeShader != nullptr ? m_RuntimeShader->m_Properties : nullptr;
}

bool Shader::IsSupported() const
{
    // Having a runtime is not enough: a shader that fell back to the error runtime still draws but
    // counts as unsupported.
    return m_RuntimeShader != nullptr && !IsErrorRuntime(m_RuntimeShader);
}

const Tintwork::Pass* Shader::GetShadowCasterPass(int subShaderIndex, int& passIndex) const
{
    passIndex = 0;
    if (m_RuntimeShader == nullptr || subShaderIndex < 0 || subShaderIndex >= static_cast<int>(m_RuntimeShader->m_SubShaders.size()))
        return nullptr;
    const Tintwork::SubShader& sub = *m_RuntimeShader->m_SubShaders[subShaderIndex];
    if (!sub.m_CastsShadows)
        return nullptr;
    // A shadow caster of the requested sub shader goes first. A negative index means it has none;
    // the pass cached by PostLoad is then used, and passIndex counts within the sub shader that
    // holds that pass.
    if (sub.m_ShadowCasterPass >= 0)
    {
        passIndex = sub.m_ShadowCasterPass;
        return sub.m_Passes[sub.m_ShadowCasterPass].get();
    }
    passIndex = m_ShadowCasterPassIndex;
    return m_ShadowCasterPass;
}

Shader* Shader::Find(const std::string& name)
{
    if (ScriptMapper* mapper = GetScriptMapperPtr())
        if (Shader* shader = mapper->FindShader(name))
            return shader;
    // Shaders the project's map does not list (built-in and made in code).
    LiveShaderList& live = LiveShaders();
    MutexAutoLock lock(live.lock);
    // Only names are compared while the lock is held. Parsing is left to the callers, since a
    // parse may make a shader, whose constructor takes the same lock. The full list is tried with
    // the exact name before the translated one.
    for (Shader* shader : live.shaders)
        if (shader->m_ParsedName == name)
            return shader;
    if (const std::optional<std::string> current = TranslateLegacyShaderName(name))
        for (Shader* shader : live.shaders)
            if (shader->m_ParsedName == *current)
                return shader;
    return nullptr;
}

// Supplies the runtime that serves as the shared error runtime, and null when no loader is set or
// the resource is missing. SetBuiltinShaderLoader registers it as the source.
Tintwork::RuntimeShader* Shader::TakeBuiltinErrorRuntime()
{
    if (s_ErrorShaderAsset == nullptr)
    {
        Shader* loaded = s_BuiltinShaderLoader != nullptr ? s_BuiltinShaderLoader("Internal-ErrorShader.shader") : nullptr;
        if (loaded == nullptr)
            return nullptr;
        s_ErrorShaderAsset = loaded;
    }
    // Loading parsed its text; after a clean-up of the shader assets it is
    // parsed again.
    if (s_ErrorShaderAsset->m_RuntimeShader == nullptr)
        s_ErrorShaderAsset->Parse(s_ErrorShaderAsset->m_Script);
    return s_ErrorShaderAsset->m_RuntimeShader;
}

Shader* Shader::GetErrorShader()
{
    // Loads the built-in "Internal-ErrorShader.shader" when the resource file
    // has it; its runtime shader is the shared one.
    const Tintwork::RuntimeShader& shared = Tintwork::GetErrorRuntimeShader();
    if (s_ErrorShaderAsset == nullptr && s_BuiltinShaderLoader != nullptr)
        s_ErrorShaderAsset = s_BuiltinShaderLoader("Internal-ErrorShader.shader");
    if (s_ErrorShaderAsset != nullptr && s_ErrorShaderAsset->m_RuntimeShader != &shared)
    {
        // Loaded again after the shared runtime shader was made: it takes that.
        s_ErrorShaderAsset->ReleaseRuntimeShader();
        s_ErrorShaderAsset->m_RuntimeShader = const_cast<Tintwork::RuntimeShader*>(&shared);
        s_ErrorShaderAsset->PostLoad();
    }
    // Without the resource file (tests, tools) the same text is made in code.
    if (s_ErrorShaderAsset == nullptr)
    {
        Shader* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
        if (shader == nullptr)
            return nullptr;
        shader->SetHideFlags(kHideAndDontSave);
        shader->m_Script = Tintwork::kErrorShaderText;
        // Set by hand because Parse, which normally fills in the name, is not run on this shader.
        shader->m_ParsedName = "Hidden/InternalErrorShader";
        shader->m_RuntimeShader = const_cast<Tintwork::RuntimeShader*>(&shared);
        shader->PostLoad();
        s_ErrorShaderAsset = shader;
    }
    return s_ErrorShaderAsset;
}

Shader* Shader::GetClearShader()
{
    if (Object* existing = Object::IDToPointer(s_ClearShaderID))
        return static_cast<Shader*>(existing);
    Shader* shader = s_BuiltinShaderLoader != nullptr ? s_BuiltinShaderLoader("Internal-Clear.shader") : nullptr;
    if (shader == nullptr)
        shader = Find("Hidden/InternalClear");
    s_ClearShaderID = shader != nullptr ? shader->GetInstanceID() : 0;
    return shader;
}

void Shader::SetBuiltinShaderLoader(Shader* (*loader)(const char* resourceName))
{
    s_BuiltinShaderLoader = loader;
    // Removing the loader also removes the error runtime's source, which could no longer load
    // anything.
    Tintwork::SetErrorRuntimeShaderSource(loader != nullptr ? &Shader::TakeBuiltinErrorRuntime : nullptr);
}

Shader* (*Shader::GetBuiltinShaderLoader())(const char* resourceName)
{
    return s_BuiltinShaderLoader;
}

int Shader::GetActiveSubShaderIndex() const
{
    return m_RuntimeShader != nullptr ? m_RuntimeShader->m_ActiveSubShader : 0;
}

int Shader::GetSubShaderWithTagValue(int tagID, int valueID) const
{
    if (m_RuntimeShader == nullptr)
        return -1;
    // The first sub shader with the value wins; -1 means that there is no runtime or no match.
    for (size_t i = 0; i < m_RuntimeShader->m_SubShaders.size(); ++i)
        if (FindShaderTag(m_RuntimeShader->m_SubShaders[i]->m_Tags, tagID) == valueID)
            return static_cast<int>(i);
    return -1;
}

Shader* Shader::GetDependencyShader(const std::string& name) const
{
    // The given name is a key declared in the shader's text; the runtime maps it to the name of an
    // actual shader, which is then searched for.
    const std::string* shaderName = m_RuntimeShader != nullptr ? m_RuntimeShader->FindDependency(name) : nullptr;
    if (shaderName == nullptr)
        return nullptr;
    Shader* found = nullptr;
    if (m_ShaderIsBaked)
    {
        for (const PPtr<Shader>& dependency : m_Dependencies)
            if (Shader* candidate = dependency.Get(); candidate != nullptr)
            {
                candidate->EnsureParsed();
                if (candidate->m_ParsedName == *shaderName)
                    found = candidate;
            }
    }
    else
        found = Find(*shaderName);
    if (found != nullptr)
        found->EnsureParsed();
    return found;
}

bool Shader::IsBatchingDisabled(float lodFade) const
{
    const int mode = m_RuntimeShader != nullptr ? m_RuntimeShader->m_DisableBatching : 0;
    // Mode 1 disables batching outright, while mode 2 does so only during a LOD fade: a fade of 0
    // still allows batching, 0.5 does not.
    return mode == 1 || (mode == 2 && lodFade != 0.0f);
}

void Shader::UnloadQueuedPrograms()
{
    std::vector<Tintwork::RuntimeShader*> queued;
    {
        MutexAutoLock lock(s_UnloadQueueLock);
        // The queue is emptied under the lock but the runtimes are deleted outside it, so threads
        // that release shaders do not wait for the deletions.
        queued.swap(s_UnloadQueue);
    }
    for (Tintwork::RuntimeShader* runtime : queued)
        delete runtime;
}

void UnloadPendingShaderPrograms()
{
    Shader::UnloadQueuedPrograms();
}

void Shader::CleanupShaderAssets()
{
    s_ClearShaderID = 0;
    Velko::Material::ForgetDefaultMaterials();
    // The walk fills the unload queue, so the queue is emptied after it. The error runtime goes
    // last: while it exists, ReleaseRuntimeShader can recognise it and keep it out of the queue.
    // The shader objects keep their text and can be parsed again.
    for (Shader* shader : LiveShaderSnapshot())
        shader->ReleaseRuntimeShader();
    UnloadQueuedPrograms();
    Tintwork::CleanupErrorRuntimeShader();
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(Shader)
VELKO_IMPLEMENT_CLASS(Shader)
