#pragma once

#include <memory>
#include <string>
#include <vector>

#include <cstdint>

namespace VexoKit
{
class vexoSpriteCollectionData;

// One frame of a clip: a sprite of a collection and an optional event.
struct vexoSpriteAnimationFrame
{
    vexoSpriteCollectionData* spriteCollection = nullptr;
    int32_t spriteId = 0;
    bool triggerEvent = false;
    std::string eventInfo;
    int32_t eventInt = 0;
    float eventFloat = 0.0f;

    void CopyFrom(const vexoSpriteAnimationFrame& source) { CopyFrom(source, true); }
    void CopyFrom(const vexoSpriteAnimationFrame& source, bool full);
    void CopyTriggerFrom(const vexoSpriteAnimationFrame& source);
    void ClearTrigger();
};

// A named list of frames with a rate and a wrap mode. Frames are held by
// pointer so that a null entry (which stored data may hold) stays one.
struct vexoSpriteAnimationClip
{
    enum class WrapMode : int32_t
    {
        Loop = 0,
        LoopSection = 1,
        Once = 2,
        PingPong = 3,
        RandomFrame = 4,
        RandomLoop = 5,
        Single = 6,
    };
    using FrameList = std::vector<std::unique_ptr<vexoSpriteAnimationFrame>>;

    std::string name = "Default";
    // Absent until given: an absent list and an empty one differ.
    std::unique_ptr<FrameList> frames;
    float fps = 30.0f;
    int32_t loopStart = 0;
    WrapMode wrapMode = WrapMode::Loop;

    vexoSpriteAnimationClip() = default;
    explicit vexoSpriteAnimationClip(const vexoSpriteAnimationClip& source) { CopyFrom(source); }
    vexoSpriteAnimationClip& operator=(const vexoSpriteAnimationClip&) = delete;

    void CopyFrom(const vexoSpriteAnimationClip& source);
    void Clear();
    bool Empty() const { return name.empty() || !frames || frames->empty(); }
    int FrameCount() const { return frames ? static_cast<int>(frames->size()) : 0; }
    // The index must lie in 0 .. count - 1.
    vexoSpriteAnimationFrame* GetFrame(int frame) const { return (*frames)[static_cast<size_t>(frame)].get(); }
    // Appends a frame (building clips in code and from content).
    vexoSpriteAnimationFrame& AddFrame(vexoSpriteCollectionData* collection, int32_t spriteId);
};

// A library of clips; a clip id is an index into `clips`.
class vexoSpriteAnimation
{
public:
    std::vector<std::unique_ptr<vexoSpriteAnimationClip>> clips;

    vexoSpriteAnimationClip* GetClipByName(const std::string& name) const;
    vexoSpriteAnimationClip* GetClipById(int id) const;
    int GetClipIdByName(const std::string& name) const;
    int GetClipIdByName(const vexoSpriteAnimationClip* clip) const;
    vexoSpriteAnimationClip* FirstValidClip() const;
    vexoSpriteAnimationClip& AddClip(const std::string& name);
};
} // namespace VexoKit
