#pragma once

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "scripting-api/Generics/GenericMethods.h"
#include "scripting-api/Resources/Resources.h"

// What the settings assets share: their empty text lists and the loading of
// their stored resource.
namespace SettingsAssetSupport
{
Trellis::ScriptArrayOf<Trellis::ScriptString*>* EmptyTextList();

// The resource at the name as an object of the script class, or null.
template <class T> T* LoadSettingsResource(const char* name)
{
    return VelkoEngine::As<T>(VelkoEngine::Resources::Load(Trellis::NewString(name), Trellis::GetSystemType(Trellis::ClassOf<T>())));
}
} // namespace SettingsAssetSupport
