/*
 * Keeps GI clients in step with the scene by comparing hashes instead of listening for single
 * edits. Each update hashes the qualifying lights and the ambient environment, compares the
 * results with what each client last stored, and calls the client only on a difference. Clients
 * live in one list sorted by update order, and every pass walks it in that order. GI mode 2
 * silences updates, level loads and play mode events, though the mode itself is still recorded.
 * One global manager exists between CreateGISceneManager and DestroyGISceneManager, and the play
 * mode callbacks reach it through a static pointer.
 */
#include "Runtime/Rendering/GI/GISceneManager.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Allocator/MemoryManager.h"
#include "Runtime/Rendering/GI/GIInput.h"
#include "Runtime/Rendering/GI/GISceneAccess.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Lighting/RenderSettings.h"
#include "Core/Math/Matrix4x4.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "Runtime/Device/Settings/PlayerSettings.h"
#include "Runtime/Device/Shaders/Material.h"

namespace
{
GISceneManager* s_GISceneManager = nullptr;

void GISceneManagerEnterPlayMode()
{
    if (s_GISceneManager != nullptr)
        s_GISceneManager->OnEnterPlayMode();
}

void GISceneManagerExitPlayMode()
{
    if (s_GISceneManager != nullptr)
        s_GISceneManager->OnExitPlayMode();
}
// Goes into the light and environment hashes, so a new value makes stored hashes of either kind
// stop matching.
constexpr uint32_t kGIHashVersion = 0x0C02B212;

int32_t QuantiseThousandths(float value)
{
    return int32_t(value * 1000.0f + 0.5f);
}

template <class T> void HashValue(GIKey& state, const T& value)
{
    HashInto(state, &value, sizeof(T));
}

void HashColor(GIKey& state, const ColorRGBAf& color)
{
    const float values[4] = {color.r, color.g, color.b, color.a};
    HashInto(state, values, sizeof(values));
}

// The skybox material's hash: its saved values, sorted, then its lightmap
// flags and keywords.
GIKey ComputeMaterialHash(const Velko::Material& material)
{
    std::vector<GIKey> elements;
    const VelkoPropertySheet& sheet = material.GetSavedProperties();
    // Hashes use the property's name and not its index, so they do not depend on which index the
    // name was given.
    auto named = [](int id)
    {
        FastPropertyName name;
        name.index = id;
        return std::string(name.GetName());
    };
    for (const auto& entry : sheet.m_TexEnvs)
    {
        GIKey e;
        const std::string name = named(entry.first);
        HashInto(e, name.data(), name.size());
        const float st[4] = {entry.second.m_Scale.x, entry.second.m_Scale.y, entry.second.m_Offset.x, entry.second.m_Offset.y};
        HashInto(e, st, sizeof(st));
        elements.push_back(e);
    }
    for (const auto& entry : sheet.m_Floats)
    {
        GIKey e;
        const std::string name = named(entry.first);
        HashInto(e, name.data(), name.size());
        HashValue(e, entry.second);
        elements.push_back(e);
    }
    for (const auto& entry : sheet.m_Colors)
    {
        GIKey e;
        const std::string name = named(entry.first);
        HashInto(e, name.data(), name.size());
        const float c[4] = {entry.second.r, entry.second.g, entry.second.b, entry.second.a};
        HashInto(e, c, sizeof(c));
        elements.push_back(e);
    }
    // Each property was hashed on its own. Sorting those hashes before combining them makes the
    // result independent of the order in which the sheet stores its entries.
    std::sort(elements.begin(), elements.end());
    GIKey hash;
    for (const GIKey& e : elements)
        HashInto(hash, &e, sizeof(e));
    HashValue(hash, material.GetLightmapFlags());
    const std::string& keywords = material.GetShaderKeywords();
    HashInto(hash, keywords.data(), keywords.size());
    return hash;
}
} // namespace

// Brings m_LightSet up to the state just reported. An override that leaves the set alone is told
// of the same changes again in the next update.
void GISceneManagerClient::UpdateLights(const GILightChanges& changes)
{
    for (const GILightElement& removed : changes.removed)
        m_LightSet.Erase(removed.key);
    for (const GILightElement& added : changes.added)
        m_LightSet.Push(added);
    m_LightSet.MarkDirty();
}

// After this the next light pass reports every qualifying light as added, since the stored set is
// empty.
void GISceneManagerClient::Clear()
{
    m_LightSet.Clear();
    m_EnvironmentHash = GIKey();
}

GIKey GISceneManagerClient::GetEnvironmentHash() const
{
    return ComputeGIEnvironmentHash();
}

GIKey ComputeGIMatrixHash(const Matrix4x4f& matrix)
{
    int32_t values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = QuantiseThousandths(matrix.m_Data[i]);
    GIKey hash;
    HashInto(hash, values, sizeof(values));
    return hash;
}

GIKey ComputeGIVectorHash(const float vector[3])
{
    const int32_t values[3] = {QuantiseThousandths(vector[0]), QuantiseThousandths(vector[1]), QuantiseThousandths(vector[2])};
    GIKey hash;
    HashInto(hash, values, sizeof(values));
    return hash;
}

GIKey ComputeGILightHash(const Light& light)
{
    GIKey hash;
    const int32_t type = light.GetType();
    HashValue(hash, type);
    Matrix4x4f matrix = light.GetWorldToLocalMatrix();
    // Elements 12 to 14 hold the translation. A directional light shines the same from anywhere,
    // so they are zeroed and moving such a light does not count as a change, while turning it
    // does.
    if (type == kLightDirectional)
    {
        matrix.m_Data[12] = matrix.m_Data[13] = matrix.m_Data[14] = 0.0f;
        matrix.m_Data[15] = 1.0f;
    }
    const GIKey matrixHash = ComputeGIMatrixHash(matrix);
    HashValue(hash, matrixHash);
    // From here on raw values are hashed, not rounded ones, so even the smallest change of range,
    // colour or intensity gives a new key.
    HashValue(hash, light.GetRange());
    HashValue(hash, light.GetSpotAngle());
    HashColor(hash, light.GetColor());
    HashValue(hash, light.GetIntensity());
    HashValue(hash, light.GetBounceIntensity());
    const int32_t shadows = light.GetShadows();
    HashValue(hash, shadows);
    const uint8_t zeros[16] = {};
    HashInto(hash, zeros, 4);
    HashInto(hash, zeros, 4);
    HashInto(hash, zeros, 8);
    HashValue(hash, kGIHashVersion);
    return hash;
}

GIKey ComputeGIEnvironmentHash()
{
    // An ambient intensity of zero or less counts as no environment, whatever the mode or the
    // colours are.
    const RenderSettings* settings = GetRenderSettingsPtr();
    if (settings == nullptr || settings->GetAmbientIntensity() <= 0.0f)
        return GIKey();
    const float intensity = settings->GetAmbientIntensity();
    const uint32_t colorSpace = GetActiveColorSpace() == 1 ? 1u : 0u;
    const Velko::Material* skybox = dynamic_cast<const Velko::Material*>(settings->GetSkyboxMaterial());
    GIKey hash;
    // Skybox mode without a usable material does not stop here: it drops through to the single
    // colour case at the end.
    if (settings->GetAmbientMode() == kAmbientSkybox && skybox != nullptr)
    {
        hash = ComputeMaterialHash(*skybox);
        // This direction stands when there is no sun, or when the sun has no game object or
        // transform.
        float sun[3] = {0, 0, -1};
        if (const Light* light = settings->GetSun())
        {
            if (const Transform* transform =
                    light->GetGameObjectPtr() != nullptr ? light->GetGameObject().QueryComponent<Transform>() : nullptr)
            {
                // The matrix without scale is used so that scaling the sun's object does not alter
                // the direction.
                const Vector3f d = transform->GetLocalToWorldMatrixNoScale().MultiplyVector3(Vector3f(0, 0, -1));
                sun[0] = d.x;
                sun[1] = d.y;
                sun[2] = d.z;
            }
        }
        const GIKey sunHash = ComputeGIVectorHash(sun);
        HashValue(hash, sunHash);
        HashValue(hash, intensity);
        HashValue(hash, colorSpace);
        HashValue(hash, kGIHashVersion);
        return hash;
    }
    if (settings->GetAmbientMode() == kAmbientGradient)
    {
        // Intensity is not hashed by itself in this mode. It counts through the scaled colours.
        HashColor(hash, ScaleGIColor(settings->GetAmbientSkyColor(), intensity));
        HashColor(hash, ScaleGIColor(settings->GetAmbientEquatorColor(), intensity));
        HashColor(hash, ScaleGIColor(settings->GetAmbientGroundColor(), intensity));
        HashValue(hash, colorSpace);
        HashValue(hash, kGIHashVersion);
        return hash;
    }
    const ColorRGBAf c = ScaleGIColor(settings->GetAmbientSkyColor(), intensity);
    // Black light adds nothing, so it shares the key of a missing environment. Alpha is not looked
    // at.
    if (c.r == 0.0f && c.g == 0.0f && c.b == 0.0f)
        return GIKey();
    HashColor(hash, c);
    HashValue(hash, kGIHashVersion);
    return hash;
}

void GISceneManager::AddClient(GISceneManagerClient* client)
{
    m_Clients.push_back(client);
    // The list is sorted again on each add, lowest order first. std::sort is not stable, so
    // clients with equal orders may run in any order among themselves.
    std::sort(m_Clients.begin(), m_Clients.end(),
              [](const GISceneManagerClient* a, const GISceneManagerClient* b)
              {
                  // Null entries go behind all real clients, and two nulls compare as equal, which
                  // keeps the ordering valid for std::sort.
                  if (a == nullptr || b == nullptr)
                      return b == nullptr && a != nullptr;
                  return a->GetUpdateOrder() < b->GetUpdateOrder();
              });
}

void GISceneManager::RemoveClient(GISceneManagerClient* client)
{
    // Erasing keeps the others in order, so no new sort is needed. Only the first match goes: a
    // client added twice is still listed once.
    auto found = std::find(m_Clients.begin(), m_Clients.end(), client);
    if (found != m_Clients.end())
        m_Clients.erase(found);
}

void GISceneManager::ClearClients()
{
    for (GISceneManagerClient* client : m_Clients)
        client->Clear();
}

void GISceneManager::BroadcastMessage(const std::string& scenePath)
{
    // The mode is read before the early return so that GetLastGIMode is current even when nothing
    // is sent.
    m_LastGIMode = ReadGIRuntimeSettings().giMode;
    if (m_LastGIMode == 2)
        return;
    for (GISceneManagerClient* client : m_Clients)
        client->OnLevelLoaded(scenePath);
}

void GISceneManager::OnEnterPlayMode()
{
    m_LastGIMode = ReadGIRuntimeSettings().giMode;
    if (m_LastGIMode != 2)
        for (GISceneManagerClient* client : m_Clients)
            client->OnEnterPlayMode();
}

void GISceneManager::OnExitPlayMode()
{
    m_LastGIMode = ReadGIRuntimeSettings().giMode;
    if (m_LastGIMode != 2)
        for (GISceneManagerClient* client : m_Clients)
            client->OnExitPlayMode();
}

// Builds the set of lights that count for this client, then reports how it differs from the
// client's stored set. Keys are hashes of a light's state, so an edited light appears twice: its
// old key as removed and its new key as added.
void GISceneManager::DetectLightChanges(GISceneManagerClient& client)
{
    const int32_t mask = client.GetLightBakeTypeMask();
    GILightSet lights;
    if (LightManager* manager = GetLightManagerPtr())
        for (Light* light = manager->First(); light != nullptr; light = manager->Next(light))
        {
            const int32_t bits = light->GetEffectiveLightmapping();
            // Every mode bit of the light must be in the mask. With mask 3, bits of 1, 2 or 3
            // pass, while 4 fails because 4 & 3 is 0.
            if (light->IsPersistent() || !light->GetEnabled() || !light->IsActive() || (bits & mask) != bits)
                continue;
            lights.Push({ComputeGILightHash(*light), uint32_t(light->GetInstanceID())});
        }
    if (lights.SameKeys(client.m_LightSet))
        return;
    // Holds copies of the elements, so UpdateLights is free to rewrite m_LightSet while it reads
    // them.
    GILightChanges changes;
    const std::vector<GILightElement>& now = lights.Sorted();
    const std::vector<GILightElement>& before = client.m_LightSet.Sorted();
    // Walks both sorted lists side by side. With now {A, C} and before {A, B}, A matches and both
    // indices advance, B is smaller than C and so removed, then before is used up and C is added.
    size_t i = 0, j = 0;
    while (i < now.size() || j < before.size())
    {
        if (j == before.size() || (i < now.size() && now[i].key < before[j].key))
            changes.added.push_back(now[i++]);
        else if (i == now.size() || before[j].key < now[i].key)
            changes.removed.push_back(before[j++]);
        else
            ++i, ++j;
    }
    if (!changes.added.empty() || !changes.removed.empty())
        client.UpdateLights(changes);
}

void GISceneManager::Update()
{
    m_LastGIMode = ReadGIRuntimeSettings().giMode;
    if (m_LastGIMode == 2)
        return;
    // A client takes part in a pass only if GetUpdatePasses has its bit: 72 (8 + 64) gets lights
    // and Update but no PreUpdate. The default of 0 takes part in none.
    auto pass = [&](uint32_t bits, auto&& run)
    {
        // Clients are collected before any is run, so a callback may add or remove clients without
        // upsetting the loop. One removed during a pass can still be called in it, so it must stay
        // alive until the pass ends. IsActive is asked anew for each pass.
        std::vector<GISceneManagerClient*> active;
        for (GISceneManagerClient* client : m_Clients)
            if (client != nullptr && client->IsActive() && (client->GetUpdatePasses() & bits) == bits)
                active.push_back(client);
        for (GISceneManagerClient* client : active)
            run(*client);
    };
    // The order matters: a client's Update comes last, when lights and environment have already
    // been reported for this frame.
    pass(kGIPassPreUpdate, [](GISceneManagerClient& c) { c.PreUpdate(); });
    pass(kGIPassLights, [this](GISceneManagerClient& c) { DetectLightChanges(c); });
    pass(kGIPassEnvironment,
         [](GISceneManagerClient& c)
         {
             const GIKey hash = c.GetEnvironmentHash();
             // The base UpdateEnvironment stores the hash. An override has to do so too, or it is
             // called in every update.
             if (hash != c.m_EnvironmentHash)
                 c.UpdateEnvironment(hash);
         });
    pass(kGIPassUpdate, [](GISceneManagerClient& c) { c.Update(); });
}

bool IsGISceneManager()
{
    return s_GISceneManager != nullptr;
}

GISceneManager& GetGISceneManager()
{
    // Needs a live manager: call CreateGISceneManager first, or ask IsGISceneManager.
    return *s_GISceneManager;
}

void CreateGISceneManager()
{
    // A second call does nothing, so the callbacks are registered once for each manager.
    if (s_GISceneManager != nullptr)
        return;
    s_GISceneManager = VELKO_NEW_ALIGNED(GISceneManager, kMemGI, 16)();
    GetGlobalCallbackLists().enterPlayMode.Register(&GISceneManagerEnterPlayMode);
    GetGlobalCallbackLists().exitPlayMode.Register(&GISceneManagerExitPlayMode);
}

void DestroyGISceneManager()
{
    GetGlobalCallbackLists().enterPlayMode.Unregister(&GISceneManagerEnterPlayMode);
    GetGlobalCallbackLists().exitPlayMode.Unregister(&GISceneManagerExitPlayMode);
    VELKO_DELETE(s_GISceneManager, kMemGI);
    // Null makes IsGISceneManager return false and lets CreateGISceneManager build a new manager.
    s_GISceneManager = nullptr;
}
