#pragma once

#include "kits/sprite/text/vexoTextMesh.h"

namespace VexoScripts
{
// The hidden component that commits queued text meshes late in every frame
// and once right after it is enabled; made on the first queueing.
struct vexoUpdateManager : VelkoEngine::TrellisBehaviour
{
    static vexoUpdateManager* inst;
    // The manager: the one woken in a loaded scene, else one made on a
    // hidden game object "@vexoUpdateManager" kept across scene loads.
    static vexoUpdateManager* Instance();
    static void QueueCommit(vexoTextMesh* textMesh);
    static void FlushQueues();
    void Awake();
    void OnEnable();
    void LateUpdate();
    void OnDestroy();
};
} // namespace VexoScripts
