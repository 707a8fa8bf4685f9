#pragma once

// The particle module's service that the renderers' update step calls
// before a frame or a cubemap is drawn. The module stores its
// implementation with SetIParticleSystem; without the module the step
// only processes its pending renderers.
class IParticleSystem
{
public:
    virtual ~IParticleSystem() = default;

    // Waits for the frame's particle jobs that are still running and
    // finishes every listed system's update, so that what is drawn is this
    // frame's particles.
    virtual void SyncAndFinish() = 0;
};
