/*
 * Describes the tree that one layout pass works on: plain entries and word-wrapping ones are the
 * leaves, and groups hold further entries in one direction. Widths and heights have separate Calc
 * and Set methods, so the horizontal limits and positions can be settled before the vertical ones.
 * A group is itself an entry, which lets groups nest and be solved through the same virtual calls.
 * Entries are appended with Add while recording and read back through the group's cursor
 * afterwards, so both passes over the controls have to run in the same order.
 */
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Platform/Trellis/TrellisGCAllocator.h"
#include "scripting-api/gui/GUILayout.h"

// The layout's entries and groups: engine-side objects in traced memory, so
// the styles and contents they hold stay alive while they exist. A group
// owns its entries; a cache owns its root groups.
namespace VelkoEngine
{
struct GUILayoutTraced
{
    static void* operator new(size_t bytes) { return Trellis::AllocateTraced(bytes); }
    static void operator delete(void* memory) { Trellis::FreeTraced(memory); }
};

struct GUILayoutEntry : GUILayoutTraced
{
    GUILayoutEntry(float minW, float maxW, float minH, float maxH, GUIStyle* style);
    GUILayoutEntry(float minW, float maxW, float minH, float maxH, GUIStyle* style, GUILayoutOptions* options);
    // Virtual because groups hold their children as GUILayoutEntry pointers, and deleting a nested
    // group through one has to run the group's own destructor.
    virtual ~GUILayoutEntry() = default;

    virtual std::string ToString();
    virtual ::RectOffset Margin();
    // Empty here because a plain entry receives its limits in the constructor; the wrapping entry
    // and the groups override both to work theirs out.
    virtual void CalcWidth() {}
    virtual void CalcHeight() {}
    virtual void SetHorizontal(float x, float width);
    virtual void SetVertical(float y, float height);
    virtual void ApplyStyleSettings(GUIStyle* style);
    virtual void ApplyOptions(GUILayoutOptions* options);
    virtual bool IsGroup() const { return false; }
    // The class name its debug description shows.
    virtual const char* ClassName() const { return "GUILayoutEntry"; }
    void SetStyle(GUIStyle* style);

    float minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0;
    Rect rect;
    int32_t stretchWidth = 0, stretchHeight = 0;
    GUIStyle* m_Style = nullptr;
    static int32_t indent;
};

struct GUIWordWrapSizer : GUILayoutEntry
{
    GUIWordWrapSizer(GUIStyle* style, GUIContent* content, GUILayoutOptions* options);
    void CalcWidth() override;
    void CalcHeight() override;
    const char* ClassName() const override { return "GUIWordWrapSizer"; }
    GUIContent* content;
    float forcedMinHeight = 0, forcedMaxHeight = 0;
};

struct GUILayoutGroup : GUILayoutEntry
{
    GUILayoutGroup();
    ~GUILayoutGroup() override;
    std::string ToString() override;
    ::RectOffset Margin() override { return m_Margin; }
    void CalcWidth() override;
    void CalcHeight() override;
    void SetHorizontal(float x, float width) override;
    void SetVertical(float y, float height) override;
    void ApplyStyleSettings(GUIStyle* style) override;
    void ApplyOptions(GUILayoutOptions* options) override;
    bool IsGroup() const override { return true; }
    const char* ClassName() const override { return "GUILayoutGroup"; }

    // The group takes ownership of the entry. Position in the list is the order of hand-out, and
    // the cursor is left where it was.
    void Add(GUILayoutEntry* entry) { entries.push_back(entry); }
    GUILayoutEntry* GetNext();
    // Needed before entries are handed out again, so that the first control gets the first entry.
    void ResetCursor() { cursor = 0; }

    Trellis::gc_vector<GUILayoutEntry*> entries;
    bool isVertical = true;
    bool resetCoords = false;
    float spacing = 0.0f;
    bool sameSize = true;
    bool isWindow = false;
    // Stays -1 in a group that is not a window; it goes together with isWindow.
    int32_t windowID = -1;
    int32_t cursor = 0;
    int32_t stretchableCountX = 100, stretchableCountY = 100;
    bool userSpecifiedWidth = false, userSpecifiedHeight = false;
    float childMinWidth = 100, childMaxWidth = 100, childMinHeight = 100, childMaxHeight = 100;
    ::RectOffset m_Margin;
};

struct GUIScrollGroup : GUILayoutGroup
{
    const char* ClassName() const override { return "GUIScrollGroup"; }
    void CalcWidth() override;
    void CalcHeight() override;
    void SetHorizontal(float x, float width) override;
    void SetVertical(float y, float height) override;

    // Kept apart from the inherited limits, because the contents may need more room than the
    // group's own rectangle offers.
    float calcMinWidth = 0, calcMaxWidth = 0, calcMinHeight = 0, calcMaxHeight = 0;
    float clientWidth = 0, clientHeight = 0;
    bool allowHorizontalScroll = true, allowVerticalScroll = true;
    bool needsHorizontalScrollbar = false, needsVerticalScrollbar = false;
    GUIStyle* horizontalScrollbar = nullptr;
    GUIStyle* verticalScrollbar = nullptr;
};

// One script object's or window's recorded layout; it owns its root and
// window groups.
struct LayoutCache : GUILayoutTraced
{
    LayoutCache();
    ~LayoutCache();
    void ReplaceRoot(GUILayoutGroup* root);
    GUILayoutGroup* topLevel;
    Trellis::gc_vector<GUILayoutGroup*> layoutGroups;
    GUILayoutGroup* windows;
};
} // namespace VelkoEngine
