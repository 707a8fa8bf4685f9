#pragma once

#include <cstdint>

// The rules of the blocks' small events: lost objects brought back to
// their places, a trigger that switches an object, ice that melts away.

// A lost-objects event: one node per lost object; the last one brought
// back finishes it.
class LostObjectsEvent
{
public:
    void AddNode() { ++m_Open; }
    // A node closed: true when it was the last.
    bool Close()
    {
        --m_Open;
        return m_Open <= 0;
    }
    int32_t Open() const { return m_Open; }

private:
    int32_t m_Open = 0;
};

// Whether a switch trigger's target is active after the deer enters:
// activated first, then deactivated, so both flags leave it off.
bool SwitchedActive(bool active, bool activateOnEnter, bool deactivateOnEnter);

// Melting ice's alpha after a frame: half its full alpha a second; true in
// `gone` once it is 0 or less.
float MeltAlpha(float alpha, float dt, bool& gone);
