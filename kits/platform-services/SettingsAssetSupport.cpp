/*
 * Supplies a new zero-length script string array on each call, as a non-null start for list
 * fields.
 */
#include "kits/platform-services/SettingsAssetSupport.h"

namespace SettingsAssetSupport
{
Trellis::ScriptArrayOf<Trellis::ScriptString*>* EmptyTextList()
{
    return static_cast<Trellis::ScriptArrayOf<Trellis::ScriptString*>*>(Trellis::NewArray(Trellis::ClassOf<Trellis::ScriptString>(), 0));
}
} // namespace SettingsAssetSupport
