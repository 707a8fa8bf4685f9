/*
 * Holds the project's deferred shader settings and shader lists as a serialized global manager,
 * and ties the render manager's lifetime to its own class: class initialization creates it and
 * class cleanup destroys it.
 */
#include "Runtime/Camera/GraphicsSettings.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Serialize/TransferKinds.h"

GraphicsSettings::GraphicsSettings(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

GraphicsSettings::~GraphicsSettings() = default;

VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(GraphicsSettings, &GraphicsSettings::InitializeClass, nullptr, &GraphicsSettings::CleanupClass)

template <class TransferFunction> void GraphicsSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    // The fields are transferred in this order, so moving a line changes the layout of
    // order-dependent serialized data.
    TRANSFER(m_Deferred);
    TRANSFER(m_LegacyDeferred);
    TRANSFER(m_AlwaysIncludedShaders);
    TRANSFER(m_PreloadedShaders);
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(GraphicsSettings)

void GraphicsSettings::InitializeClass()
{
    CreateRenderManager();
}

void GraphicsSettings::CleanupClass()
{
    DestroyRenderManager();
}

void GraphicsSettings::ResetDefaults()
{
    m_Deferred.m_Mode = 1;
    m_LegacyDeferred.m_Mode = 1;
}

void GraphicsSettings::Reset()
{
    Super::Reset();
    ResetDefaults();
}

GraphicsSettings* GetGraphicsSettingsPtr()
{
    // Gives null when the context slot is empty or holds another type.
    return dynamic_cast<GraphicsSettings*>(GetManagerFromContext(ManagerContext::kGraphicsSettings));
}

GraphicsSettings& GetGraphicsSettings()
{
    // Dereferences without a test, so the manager must already be in the context; use the pointer
    // form where it may be absent.
    return *GetGraphicsSettingsPtr();
}
