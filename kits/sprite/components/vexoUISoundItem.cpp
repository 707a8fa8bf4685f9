/*
 * Plays a sound when a UI item is pressed, let go, clicked or released. OnEnable ties a handler to
 * each of the item's events that has a clip, and PlaySound passes the clip on to the shared audio
 * manager.
 */
#include "kits/sprite/components/vexoUISoundItem.h"

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/sprite/components/vexoUIAudioManager.h"
#include "kits/sprite/components/vexoUIInput.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/ScriptApi.h"

namespace VexoScripts
{
using VexoKit::Hook;
using VexoKit::Unhook;

// Clips are tested here and not when the event fires, so an event without a clip costs nothing. A
// clip assigned while the component is enabled is not heard until it is enabled again.
void vexoUISoundItem::OnEnable()
{
    if (!HasItem())
        return;
    if (KitAlive(downButtonSound))
        Hook<&vexoUISoundItem::PlayDownSound>(uiItem->OnDown, this);
    if (KitAlive(upButtonSound))
        Hook<&vexoUISoundItem::PlayUpSound>(uiItem->OnUp, this);
    if (KitAlive(clickButtonSound))
        Hook<&vexoUISoundItem::PlayClickSound>(uiItem->OnClick, this);
    if (KitAlive(releaseButtonSound))
        Hook<&vexoUISoundItem::PlayReleaseSound>(uiItem->OnRelease, this);
}

void vexoUISoundItem::OnDisable()
{
    if (!HasItem())
        return;
    if (KitAlive(downButtonSound))
        Unhook<&vexoUISoundItem::PlayDownSound>(uiItem->OnDown, this);
    if (KitAlive(upButtonSound))
        Unhook<&vexoUISoundItem::PlayUpSound>(uiItem->OnUp, this);
    if (KitAlive(clickButtonSound))
        Unhook<&vexoUISoundItem::PlayClickSound>(uiItem->OnClick, this);
    if (KitAlive(releaseButtonSound))
        Unhook<&vexoUISoundItem::PlayReleaseSound>(uiItem->OnRelease, this);
}

// With no audio manager available, the sound is skipped silently and the UI event carries on.
void vexoUISoundItem::PlaySound(VelkoEngine::AudioClip* clip)
{
    if (vexoUIAudioManager* audio = vexoUIAudioManager::Instance())
        audio->Play(clip);
}

namespace
{
const ScriptBehaviourRegistration<vexoUISoundItem, vexoUIBaseItemControl>
    s_VexoUISoundItemScript(kVexoAssemblyName, "", "vexoUISoundItem",
                            [](auto& c)
                            {
                                c.Field("downButtonSound", &vexoUISoundItem::downButtonSound);
                                c.Field("upButtonSound", &vexoUISoundItem::upButtonSound);
                                c.Field("clickButtonSound", &vexoUISoundItem::clickButtonSound);
                                c.Field("releaseButtonSound", &vexoUISoundItem::releaseButtonSound);
                            });
const VelkoEngine::ClassAttributes<vexoUISoundItem> s_VexoUISoundItemScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/UI/vexoUISoundItem")};
} // namespace
// Does nothing when run; the constants above register the class, and a call only ties this file
// into the link.
void RegisterUISoundItemKitScript() {}
} // namespace VexoScripts
