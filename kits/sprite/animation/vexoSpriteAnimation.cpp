#include "kits/sprite/animation/vexoSpriteAnimation.h"

#include "kits/sprite/vexoKitLog.h"

namespace VexoKit
{
void vexoSpriteAnimationFrame::CopyFrom(const vexoSpriteAnimationFrame& source, bool full)
{
    spriteCollection = source.spriteCollection;
    spriteId = source.spriteId;
    if (full)
        CopyTriggerFrom(source);
}

void vexoSpriteAnimationFrame::CopyTriggerFrom(const vexoSpriteAnimationFrame& source)
{
    triggerEvent = source.triggerEvent;
    eventInfo = source.eventInfo;
    eventInt = source.eventInt;
    eventFloat = source.eventFloat;
}

void vexoSpriteAnimationFrame::ClearTrigger()
{
    triggerEvent = false;
    eventInfo.clear();
    eventInt = 0;
    eventFloat = 0.0f;
}

void vexoSpriteAnimationClip::CopyFrom(const vexoSpriteAnimationClip& source)
{
    name = source.name;
    if (!source.frames)
        frames.reset();
    else
    {
        auto copy = std::make_unique<FrameList>();
        copy->reserve(source.frames->size());
        for (const auto& frame : *source.frames)
        {
            if (!frame)
            {
                copy->push_back(nullptr);
                continue;
            }
            auto f = std::make_unique<vexoSpriteAnimationFrame>();
            f->CopyFrom(*frame, true);
            copy->push_back(std::move(f));
        }
        frames = std::move(copy);
    }
    fps = source.fps;
    loopStart = source.loopStart;
    wrapMode = source.wrapMode;
    if (wrapMode == WrapMode::Single && frames && frames->size() > 1)
    {
        frames->resize(1);
        VexoLogError("Clip: '" + name + "' Fixed up frames for WrapMode.Single");
    }
}

void vexoSpriteAnimationClip::Clear()
{
    name.clear();
    frames = std::make_unique<FrameList>();
    fps = 30.0f;
    loopStart = 0;
    wrapMode = WrapMode::Loop;
}

vexoSpriteAnimationFrame& vexoSpriteAnimationClip::AddFrame(vexoSpriteCollectionData* collection, int32_t spriteId)
{
    if (!frames)
        frames = std::make_unique<FrameList>();
    auto f = std::make_unique<vexoSpriteAnimationFrame>();
    f->spriteCollection = collection;
    f->spriteId = spriteId;
    frames->push_back(std::move(f));
    return *frames->back();
}

vexoSpriteAnimationClip* vexoSpriteAnimation::GetClipByName(const std::string& name) const
{
    for (const auto& clip : clips)
        if (clip && clip->name == name)
            return clip.get();
    return nullptr;
}

vexoSpriteAnimationClip* vexoSpriteAnimation::GetClipById(int id) const
{
    if (id < 0 || id >= static_cast<int>(clips.size()) || !clips[id] || clips[id]->Empty())
        return nullptr;
    return clips[id].get();
}

int vexoSpriteAnimation::GetClipIdByName(const std::string& name) const
{
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i] && clips[i]->name == name)
            return static_cast<int>(i);
    return -1;
}

int vexoSpriteAnimation::GetClipIdByName(const vexoSpriteAnimationClip* clip) const
{
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].get() == clip)
            return static_cast<int>(i);
    return -1;
}

vexoSpriteAnimationClip* vexoSpriteAnimation::FirstValidClip() const
{
    for (const auto& clip : clips)
    {
        if (!clip || clip->Empty())
            continue;
        const vexoSpriteAnimationFrame* first = clip->GetFrame(0);
        if (first && first->spriteCollection != nullptr && first->spriteId != -1)
            return clip.get();
    }
    return nullptr;
}

vexoSpriteAnimationClip& vexoSpriteAnimation::AddClip(const std::string& name)
{
    clips.push_back(std::make_unique<vexoSpriteAnimationClip>());
    clips.back()->name = name;
    return *clips.back();
}
} // namespace VexoKit
