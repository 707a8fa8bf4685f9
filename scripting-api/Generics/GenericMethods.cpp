/*
 * Holds the installed table of engine calls behind an atomic pointer and shortens type names for
 * the UI kit.
 */
#include "scripting-api/Generics/GenericMethods.h"

#include <atomic>

namespace VelkoEngine
{
namespace
{
// All its entries are null, so callers always get a table and Require raises for the missing
// entry.
const GenericEngineCalls s_NoCalls;
std::atomic<const GenericEngineCalls*> s_GenericCalls{nullptr};
} // namespace

void SetGenericEngineCalls(const GenericEngineCalls* calls)
{
    s_GenericCalls.store(calls);
}

const GenericEngineCalls& GetGenericEngineCalls()
{
    const GenericEngineCalls* calls = s_GenericCalls.load();
    return calls != nullptr ? *calls : s_NoCalls;
}

std::string TypeNameWithoutKitPrefix(const Trellis::ScriptClass* klass)
{
    std::string name = klass->GetFullName();
    if (name.compare(0, 2, "UI") == 0)
        return name.substr(2);
    // Only one prefix goes: "VelkoEngine.UIPanel" becomes "UIPanel".
    if (name.compare(0, 12, "VelkoEngine.") == 0)
        return name.substr(12);
    return name;
}
} // namespace VelkoEngine
