/*
 * Places controls that give no position of their own, in two steps driven by the current event. On
 * a layout event each call adds an entry to a tree of groups, then Layout solves the tree: widths
 * are measured upward and handed downward first, then heights, because wrapped text needs its
 * width to know its height. On later events the same calls walk the same tree by cursor and read
 * the solved rectangles, so they must come in the same order as in the layout event. Trees are
 * kept by id in two maps, one for plain layouts and one for windows, and CurrentLayout points at
 * the selected one. Between its bounds a size of 0 often means not set, which lets options,
 * measured content and style settings be told apart.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "Runtime/Interface/imgui/GUIState.h"
#include "scripting-api/gui/GUIContentNative.h"
#include "scripting-api/gui/GUILayoutEntries.h"

namespace VelkoEngine
{
using Trellis::ScriptString;

namespace
{
// The lower bound is tested first, so a value below lo gives lo even when hi is smaller than lo.
float Clamp(float v, float lo, float hi)
{
    if (v < lo)
        return lo;
    if (v > hi)
        return hi;
    return v;
}

// t is held to 0..1, so the result stays between a and b. Space beyond a child's maximum comes
// from stretch weights in PlaceAlong, not from here.
float Lerp(float a, float b, float t)
{
    return a + (b - a) * Clamp(t, 0.0f, 1.0f);
}

// Halves away from zero.
float RoundAway(float v)
{
    return std::round(v);
}

// Compares pointers: only the shared none() object counts, not another style with the same
// settings.
bool IsNoneStyle(GUIStyle* style)
{
    return style == GUIStyle::none();
}

::RectOffset PaddingOf(GUIStyle* style)
{
    return style != nullptr ? NativeStylePtr(style)->m_Padding : ::RectOffset();
}

// The selected cache and the group that receives new entries.
struct CurrentLayout
{
    LayoutCache* cache = nullptr;
    // The innermost open group, not the root. The root of the tree is cache->topLevel.
    GUILayoutGroup* topLevel = nullptr;
    GUILayoutGroup* windows = nullptr;
};

using CacheMap = std::map<int32_t, LayoutCache*, std::less<int32_t>, Trellis::gc_allocator<std::pair<const int32_t, LayoutCache*>>>;

// State that outlives a single event: one tree per id, the selected tree, the shared space style
// and the last rectangle handed out. Both the struct and the map nodes use Trellis allocators, so
// it is created with new rather than as a plain static object.
struct LayoutCaches
{
    static void* operator new(size_t bytes) { return Trellis::AllocateTraced(bytes); }
    static void operator delete(void* memory) { Trellis::FreeTraced(memory); }
    CacheMap storedLayouts;
    CacheMap storedWindows;
    CurrentLayout current;
    GUIStyle* spaceStyle = nullptr;
    Rect lastRect;
};

// Built on first use. The static holds only a pointer, so no destructor runs at exit and the trees
// stay usable until the process ends.
LayoutCaches& Caches()
{
    static LayoutCaches* s_Caches = new LayoutCaches();
    return *s_Caches;
}

CurrentLayout& Current()
{
    return Caches().current;
}

// Handed to callers when no position is known: during the layout event and for used events.
const Rect kDummyRect(0, 0, 1, 1);

int CurrentEventType()
{
    return GetGUIState().GetCurrentEvent().GetType();
}
} // namespace

// --- Entries ---

int32_t GUILayoutEntry::indent = 0;

// A null style becomes none() here. The constructor with options passes its style on unchanged,
// and ApplyStyleSettings dereferences it, so that one needs a real style.
GUILayoutEntry::GUILayoutEntry(float minW, float maxW, float minH, float maxH, GUIStyle* style)
    : minWidth(minW), maxWidth(maxW), minHeight(minH), maxHeight(maxH)
{
    SetStyle(style != nullptr ? style : GUIStyle::none());
}

GUILayoutEntry::GUILayoutEntry(float minW, float maxW, float minH, float maxH, GUIStyle* style, GUILayoutOptions* options)
    : minWidth(minW), maxWidth(maxW), minHeight(minH), maxHeight(maxH)
{
    // Style first, options second, so an option can override the style: ExpandWidth(false) clears
    // a stretchWidth that the style had set to 1. A call made during construction reaches this
    // class's own versions, not those of a derived class.
    SetStyle(style);
    ApplyOptions(options);
}

void GUILayoutEntry::SetStyle(GUIStyle* style)
{
    m_Style = style;
    ApplyStyleSettings(style);
}

::RectOffset GUILayoutEntry::Margin()
{
    return m_Style != nullptr ? NativeStylePtr(m_Style)->m_Margin : ::RectOffset();
}

void GUILayoutEntry::SetHorizontal(float x, float width)
{
    rect.set_x(x);
    rect.set_width(width);
}

void GUILayoutEntry::SetVertical(float y, float height)
{
    rect.set_y(y);
    rect.set_height(height);
}

// Turns the style's flags into stretch weights of 0 or 1. A fixed size wins over the flag: with
// m_FixedWidth at 80, stretchWidth is 0 even if m_StretchWidth is set. The style must not be null.
void GUILayoutEntry::ApplyStyleSettings(GUIStyle* style)
{
    const ::GUIStyle& s = *NativeStylePtr(style);
    stretchWidth = s.m_FixedWidth == 0.0f && s.m_StretchWidth ? 1 : 0;
    stretchHeight = s.m_FixedHeight == 0.0f && s.m_StretchHeight ? 1 : 0;
    m_Style = style;
}

namespace
{
// isInt tells which of the two value fields the option's maker filled in. Asking for the other
// kind throws instead of returning a field that was not set.
float FloatOf(GUILayoutOption* option)
{
    if (option->isInt)
        throw Trellis::InvalidCastException("Specified cast is not valid.");
    return option->floatValue;
}

int32_t IntOf(GUILayoutOption* option)
{
    if (!option->isInt)
        throw Trellis::InvalidCastException("Specified cast is not valid.");
    return option->intValue;
}
} // namespace

// Options take effect in array order, so a later one wins. MinWidth(100) then MaxWidth(50) ends as
// 50 to 50, while the reverse order ends as 100 to 100. A null array and null slots are skipped.
void GUILayoutEntry::ApplyOptions(GUILayoutOptions* options)
{
    if (options == nullptr)
        return;
    using T = GUILayoutOption::Type;
    for (size_t i = 0; i < options->Length(); ++i)
    {
        GUILayoutOption* o = options->Data()[i];
        if (o == nullptr)
            continue;
        switch (o->type)
        {
        case T::fixedWidth:
            minWidth = maxWidth = FloatOf(o);
            stretchWidth = 0;
            break;
        case T::fixedHeight:
            minHeight = maxHeight = FloatOf(o);
            stretchHeight = 0;
            break;
        case T::minWidth:
            minWidth = FloatOf(o);
            // A maximum of 0, meaning not set, is raised as well: MinWidth(100) alone on an empty
            // range gives 100 to 100.
            if (maxWidth < minWidth)
                maxWidth = minWidth;
            break;
        case T::maxWidth:
            maxWidth = FloatOf(o);
            if (minWidth > maxWidth)
                minWidth = maxWidth;
            // A given maximum stops stretching, as a fixed size does. An ExpandWidth(true) later
            // in the array switches it back on.
            stretchWidth = 0;
            break;
        case T::minHeight:
            minHeight = FloatOf(o);
            if (maxHeight < minHeight)
                maxHeight = minHeight;
            break;
        case T::maxHeight:
            maxHeight = FloatOf(o);
            if (minHeight > maxHeight)
                minHeight = maxHeight;
            stretchHeight = 0;
            break;
        case T::stretchWidth:
            stretchWidth = IntOf(o);
            break;
        case T::stretchHeight:
            stretchHeight = IntOf(o);
            break;
        // Spacing lands here and is ignored, since it has a meaning only for groups.
        // GUILayoutGroup::ApplyOptions reads it in its own loop.
        default:
            break;
        }
    }
    // A maximum of 0 is left alone so that the width or height pass can still fill it in from
    // content.
    if (maxWidth != 0.0f && maxWidth < minWidth)
        maxWidth = minWidth;
    if (maxHeight != 0.0f && maxHeight < minHeight)
        maxHeight = minHeight;
}

// Describes the entry on one line, where a plus sign marks a size that stretches. The indent is
// held at 0 or more because a negative value cast to size_t would ask for a huge string.
std::string GUILayoutEntry::ToString()
{
    std::ostringstream out;
    out << std::string(size_t(std::max(0, indent)), ' ') << ClassName() << "-"
        << (m_Style != nullptr ? NativeStylePtr(m_Style)->m_Name : std::string("NULL")) << " (x:" << rect.x() << "-" << rect.xMax()
        << ", y:" << rect.y() << "-" << rect.yMax() << ")   -   W: " << minWidth << "-" << maxWidth << (stretchWidth != 0 ? "+" : "")
        << ", H: " << minHeight << "-" << maxHeight << (stretchHeight != 0 ? "+" : "");
    return out.str();
}

// An entry for content whose height depends on its width. It starts with sizes of 0, so after the
// options a value other than 0 can only have come from an option.
GUIWordWrapSizer::GUIWordWrapSizer(GUIStyle* style, GUIContent* c, GUILayoutOptions* options)
    : GUILayoutEntry(0, 0, 0, 0, style), content(GUIContent::New(c))
{
    ApplyOptions(options);
    // Kept apart because CalcHeight overwrites minHeight and maxHeight. Without these copies a
    // second height pass would take the first measurement for an option and keep the old height.
    forcedMinHeight = minHeight;
    forcedMaxHeight = maxHeight;
}

// Measures only the bounds that are still 0. With MinWidth absent and a maximum of 200 given, only
// minWidth comes from the style. Bounds already filled are not measured again.
void GUIWordWrapSizer::CalcWidth()
{
    if (minWidth != 0.0f && maxWidth != 0.0f)
        return;
    float lo = 0.0f, hi = 0.0f;
    m_Style->CalcMinMaxWidth(content, lo, hi);
    if (minWidth == 0.0f)
        minWidth = lo;
    if (maxWidth == 0.0f)
        maxWidth = hi;
}

void GUIWordWrapSizer::CalcHeight()
{
    if (forcedMinHeight != 0.0f && forcedMaxHeight != 0.0f)
        return;
    // Uses the width stored by SetHorizontal, so the width pass must be finished. Measuring
    // earlier would wrap the text at an old or empty width.
    const float h = m_Style->CalcHeight(content, rect.width());
    minHeight = forcedMinHeight != 0.0f ? forcedMinHeight : h;
    maxHeight = forcedMaxHeight != 0.0f ? forcedMaxHeight : h;
}

// --- Groups ---

GUILayoutGroup::GUILayoutGroup() : GUILayoutEntry(0, 0, 0, 0, GUIStyle::none()) {}

// A group owns its entries, and deleting a group deletes its subtree. An entry must therefore sit
// in one group only.
GUILayoutGroup::~GUILayoutGroup()
{
    for (GUILayoutEntry* entry : entries)
        delete entry;
}

// Returns the next entry and moves the cursor on. It throws when an event asks for more controls
// than the layout event added. The number in the message counts from zero: the fourth request in a
// group of three reports control 3.
GUILayoutEntry* GUILayoutGroup::GetNext()
{
    if (cursor < int32_t(entries.size()))
        return entries[size_t(cursor++)];
    const int type = GetGUIState().GetCurrentEvent().GetType();
    const std::string message = "Getting control " + std::to_string(cursor) + "'s position in a group with only " +
                                std::to_string(entries.size()) + " controls when doing " + EventTypeName(type) + "\nAborting";
    throw Trellis::ArgumentException(message.c_str());
}

void GUILayoutGroup::ApplyStyleSettings(GUIStyle* style)
{
    GUILayoutEntry::ApplyStyleSettings(style);
    // Margins are copied into the group because CalcGroupAxis may replace them with those of the
    // children. Writing through to the style would change other entries that share it.
    const ::RectOffset& margin = NativeStylePtr(style)->m_Margin;
    m_Margin.m_Left = margin.m_Left;
    m_Margin.m_Right = margin.m_Right;
    m_Margin.m_Top = margin.m_Top;
    m_Margin.m_Bottom = margin.m_Bottom;
}

// Adds what only a group needs to the base handling: spacing and the flags for sizes given by the
// user. The flags are crossed: width options set userSpecifiedHeight and height options set
// userSpecifiedWidth. The two axis tables read them crossed in the same way, so change both places
// together.
void GUILayoutGroup::ApplyOptions(GUILayoutOptions* options)
{
    if (options == nullptr)
        return;
    GUILayoutEntry::ApplyOptions(options);
    using T = GUILayoutOption::Type;
    for (size_t i = 0; i < options->Length(); ++i)
    {
        GUILayoutOption* o = options->Data()[i];
        if (o == nullptr)
            continue;
        switch (o->type)
        {
        case T::fixedWidth:
        case T::minWidth:
        case T::maxWidth:
            userSpecifiedHeight = true;
            break;
        case T::fixedHeight:
        case T::minHeight:
        case T::maxHeight:
            userSpecifiedWidth = true;
            break;
        case T::spacing:
            // Spacing is stored as an integer option, so one built with a float value throws in
            // IntOf.
            spacing = float(IntOf(o));
            break;
        default:
            break;
        }
    }
}

namespace
{
// A space is known by its style pointer alone. The null test matters before the space style
// exists: an entry without a style would otherwise match the null pointer and count as a space.
bool IsSpace(GUILayoutEntry* entry)
{
    return entry->m_Style == Caches().spaceStyle && entry->m_Style != nullptr;
}
} // namespace

namespace
{
template <class Owner> using Int32MemberOf = int32_t Owner::*;

// One axis of an entry or an offset: what the width pass and the height pass
// read and write, so both run the same steps.
struct LayoutAxis
{
    float GUILayoutEntry::*minSize;
    float GUILayoutEntry::*maxSize;
    int32_t GUILayoutEntry::*stretch;
    // Results of the measuring pass that PlaceAlong uses later: the combined range of the
    // children, without the group's own pads, and the sum of their stretch weights.
    float GUILayoutGroup::*childMin;
    float GUILayoutGroup::*childMax;
    int32_t GUILayoutGroup::*stretchableCount;
    // Through an alias: clang reads "int32_t ::RectOffset" as one qualified name.
    Int32MemberOf<::RectOffset> start;
    Int32MemberOf<::RectOffset> end;
    // The Part's flag that lets a group without style keep its pads, and
    // the one set by options of this axis.
    bool GUILayoutGroup::*userSpecifiedPads;
    bool GUILayoutGroup::*userSpecifiedSize;
    bool ::GUIStyle::*styleStretch;
    float ::GUIStyle::*styleFixed;
    // A vertical group stacks heights, a horizontal one widths.
    bool stacksIn(const GUILayoutGroup& g) const { return g.isVertical == (start == &::RectOffset::m_Top); }
    // Across a group, widths count their margins and heights do not.
    bool acrossWithMargins;
};

// Filled by position, so the order must follow the fields of LayoutAxis. Neighbours such as
// minSize and maxSize share a type, and a swap would still compile. Here start is m_Left, so
// stacksIn is true for a horizontal group.
const LayoutAxis kWidthAxis = {&GUILayoutEntry::minWidth,
                               &GUILayoutEntry::maxWidth,
                               &GUILayoutEntry::stretchWidth,
                               &GUILayoutGroup::childMinWidth,
                               &GUILayoutGroup::childMaxWidth,
                               &GUILayoutGroup::stretchableCountX,
                               &::RectOffset::m_Left,
                               &::RectOffset::m_Right,
                               &GUILayoutGroup::userSpecifiedWidth,
                               &GUILayoutGroup::userSpecifiedHeight,
                               &::GUIStyle::m_StretchWidth,
                               &::GUIStyle::m_FixedWidth,
                               true};
// Same order as the width table. Its start is m_Top, which makes stacksIn true for a vertical
// group, and its two user flags are the width table's pair exchanged.
const LayoutAxis kHeightAxis = {&GUILayoutEntry::minHeight,
                                &GUILayoutEntry::maxHeight,
                                &GUILayoutEntry::stretchHeight,
                                &GUILayoutGroup::childMinHeight,
                                &GUILayoutGroup::childMaxHeight,
                                &GUILayoutGroup::stretchableCountY,
                                &::RectOffset::m_Top,
                                &::RectOffset::m_Bottom,
                                &GUILayoutGroup::userSpecifiedHeight,
                                &GUILayoutGroup::userSpecifiedWidth,
                                &::GUIStyle::m_StretchHeight,
                                &::GUIStyle::m_FixedHeight,
                                false};

// Measures one axis of a group from the bottom up: children first, then their combined range, then
// padding or margins, and last the limits from options and style. It stores only sizes and
// weights; positions come later from SetHorizontal and SetVertical.
void CalcGroupAxis(GUILayoutGroup& g, const LayoutAxis& a, bool horizontal)
{
    const ::RectOffset padding = PaddingOf(g.m_Style);
    const int padStart = padding.*a.start, padEnd = padding.*a.end;
    float& minSize = g.*a.minSize;
    float& maxSize = g.*a.maxSize;
    if (g.entries.empty())
    {
        const float pad = float(padStart + padEnd);
        // A window's root keeps the size its options gave it: a window drawn
        // without layout calls would otherwise shrink to its padding.
        if (g.windowID != -1 && g.*a.userSpecifiedSize && maxSize != 0.0f)
        {
            // The given size still may not fall below the padding. With options of 300 to 300 and
            // 20 of padding the range stays 300 to 300.
            minSize = std::max(minSize, pad);
            maxSize = std::max(maxSize, minSize);
        }
        else
            maxSize = minSize = pad;
        // Leaving here keeps the stretch weight that the style or the options set.
        return;
    }
    float& childMin = g.*a.childMin;
    float& childMax = g.*a.childMax;
    int32_t& stretchable = g.*a.stretchableCount;
    childMin = childMax = 0.0f;
    stretchable = 0;
    int startMin = 0, endMin = 0;
    // Children side by side across this axis: the group must be as large as its largest child, so
    // maxima are taken instead of sums.
    if (!a.stacksIn(g))
    {
        bool first = true;
        for (GUILayoutEntry* child : g.entries)
        {
            if (horizontal)
                child->CalcWidth();
            else
                child->CalcHeight();
            // Read after the size call, since measuring a child group can rewrite its m_Margin.
            const ::RectOffset m = child->Margin();
            if (!IsSpace(child))
            {
                // The first child sets the smallest margin directly. Starting from 0 and taking
                // the minimum would give 0 for positive margins.
                startMin = first ? m.*a.start : std::min(m.*a.start, startMin);
                endMin = first ? m.*a.end : std::min(m.*a.end, endMin);
                first = false;
                const float margins = a.acrossWithMargins ? float(m.*a.start + m.*a.end) : 0.0f;
                childMin = std::max(child->*a.minSize + margins, childMin);
                childMax = std::max(child->*a.maxSize + margins, childMax);
            }
            // Spaces add no size across the group, but their stretch weight still counts.
            stretchable += child->*a.stretch;
        }
        if (a.acrossWithMargins)
        {
            // The margin that the children have in common moves outside the content. A child of
            // 100 with margins 4 and 4 needs 108, one of 80 with 20 and 20 needs 120; less the
            // common 4 and 4, the content is 112 wide.
            childMin -= float(startMin + endMin);
            childMax -= float(startMin + endMin);
        }
    }
    else
    {
        int lastMargin = 0;
        bool first = true;
        for (GUILayoutEntry* child : g.entries)
        {
            if (horizontal)
                child->CalcWidth();
            else
                child->CalcHeight();
            const ::RectOffset m = child->Margin();
            if (IsSpace(child))
            {
                // A space adds just its own size, with no margin and no spacing. lastMargin is
                // left as it is, so the margins of its two neighbours still meet across it.
                childMin += child->*a.minSize;
                childMax += child->*a.maxSize;
            }
            else
            {
                // Touching margins overlap rather than add up: 10 after one child and 4 before the
                // next give a gap of 10, not 14. The first child has no gap because its leading
                // margin becomes startMin below.
                const int gap = first ? 0 : std::max(lastMargin, m.*a.start);
                first = false;
                childMin += float(gap) + child->*a.minSize + g.spacing;
                childMax += float(gap) + child->*a.maxSize + g.spacing;
                lastMargin = m.*a.end;
            }
            stretchable += child->*a.stretch;
        }
        // Each child that is not a space added one spacing, which is one more than the gaps
        // between them. Three children with a spacing of 5 add 15, and 10 remains.
        childMin -= g.spacing;
        childMax -= g.spacing;
        startMin = g.entries[0]->Margin().*a.start;
        endMin = lastMargin;
    }
    int startPad = 0, endPad = 0;
    // A group with a style keeps the outer margins inside, where they overlap with its padding:
    // padding 10 and a child margin of 4 give 10. A plain group passes them up as its own margin
    // instead, so that its parent can overlap them with those of its neighbours.
    if (!IsNoneStyle(g.m_Style) || g.*a.userSpecifiedPads)
    {
        startPad = std::max(padStart, startMin);
        endPad = std::max(padEnd, endMin);
    }
    else
    {
        g.m_Margin.*a.start = startMin;
        g.m_Margin.*a.end = endMin;
    }
    // An option's minimum is a floor, not a cap: MinWidth(50) around content that needs 84 gives
    // 84.
    minSize = std::max(minSize, childMin + float(startPad + endPad));
    const ::GUIStyle& style = *NativeStylePtr(g.m_Style);
    // Without a maximum of its own the group takes its children's, and stretches if one of them or
    // the style does. A maximum already set turns stretching off.
    if (maxSize == 0.0f)
    {
        g.*a.stretch += stretchable + (style.*a.styleStretch ? 1 : 0);
        maxSize = childMax + float(startPad + endPad);
    }
    else
        g.*a.stretch = 0;
    maxSize = std::max(maxSize, minSize);
    // The style's fixed size comes last and wins over content and options, even when the content
    // needs more.
    if (style.*a.styleFixed != 0.0f)
    {
        maxSize = minSize = style.*a.styleFixed;
        g.*a.stretch = 0;
    }
}
} // namespace

void GUILayoutGroup::CalcWidth()
{
    CalcGroupAxis(*this, kWidthAxis, true);
}

void GUILayoutGroup::CalcHeight()
{
    CalcGroupAxis(*this, kHeightAxis, false);
}

namespace
{
// Across the layout direction: every child gets the group's extent less
// margins (or the style's padding).
void PlaceAcross(GUILayoutGroup& g, float pos, float size, bool horizontal)
{
    const ::RectOffset padding = PaddingOf(g.m_Style);
    const int padStart = horizontal ? padding.m_Left : padding.m_Top, padEnd = horizontal ? padding.m_Right : padding.m_Bottom;
    for (GUILayoutEntry* child : g.entries)
    {
        const ::RectOffset m = child->Margin();
        const int mStart = horizontal ? m.m_Left : m.m_Top, mEnd = horizontal ? m.m_Right : m.m_Bottom;
        const float childMin = horizontal ? child->minWidth : child->minHeight, childMax = horizontal ? child->maxWidth : child->maxHeight;
        const int stretch = horizontal ? child->stretchWidth : child->stretchHeight;
        float p = 0.0f, s = 0.0f;
        // With a style, the inset on each side is the larger of the child's margin and the group's
        // padding. In a group 200 wide at 0, padding 10 and margins of 4 place the child at 10
        // with a width of 180.
        if (!IsNoneStyle(g.m_Style))
        {
            const int startMar = std::max(mStart, padStart);
            p = pos + float(startMar);
            s = size - float(std::max(mEnd, padEnd)) - float(startMar);
        }
        else
        {
            // Without a style, the group's margin holds what was taken from the children. The area
            // is widened by it, then each child's own margins come off. For the group 112 wide
            // with margins of 4, the area runs from -4 for 120: a child with margins 4 gets 0 and
            // 112, one with margins 20 gets 16 and 80.
            const int gStart = horizontal ? g.m_Margin.m_Left : g.m_Margin.m_Top;
            const int gTotal = horizontal ? RectOffsetHorizontal(g.m_Margin) : RectOffsetVertical(g.m_Margin);
            const float b = pos - float(gStart), bs = size + float(gTotal);
            p = b + float(mStart);
            s = bs - float(mStart + mEnd);
        }
        // Only a child that does not stretch is held to its own range. A stretching one takes the
        // whole extent, even past its maximum.
        if (stretch == 0)
            s = Clamp(s, childMin, childMax);
        if (horizontal)
            child->SetHorizontal(p, s);
        else
            child->SetVertical(p, s);
    }
}

// Along the layout direction: each child gets the same fraction of its own
// range, then spare space by stretch weight.
void PlaceAlong(GUILayoutGroup& g, float pos, float size, bool horizontal)
{
    // These pads must match those that CalcGroupAxis added, or the children would not fit the size
    // it asked for. In a group without a style the outer margins lie outside the rectangle, so
    // nothing is taken off.
    if (!IsNoneStyle(g.m_Style))
    {
        const ::RectOffset padding = PaddingOf(g.m_Style);
        int startMar = horizontal ? padding.m_Left : padding.m_Top, endMar = horizontal ? padding.m_Right : padding.m_Bottom;
        if (!g.entries.empty())
        {
            const ::RectOffset first = g.entries.front()->Margin(), last = g.entries.back()->Margin();
            startMar = std::max(startMar, horizontal ? first.m_Left : first.m_Top);
            endMar = std::max(endMar, horizontal ? last.m_Right : last.m_Bottom);
        }
        pos += float(startMar);
        size -= float(endMar + startMar);
    }
    const float childMin = horizontal ? g.childMinWidth : g.childMinHeight, childMax = horizontal ? g.childMaxWidth : g.childMaxHeight;
    const int stretchable = horizontal ? g.stretchableCountX : g.stretchableCountY;
    const float avail = size - g.spacing * float(int(g.entries.size()) - 1);
    float t = 0.0f;
    // The fraction of the way from the minimum to the maximum total. Ranges of 50 to 100 and 30 to
    // 60, with no margins or spacing, total 80 to 160; 120 available gives 0.5, so the children
    // get 75 and 45. Equal totals keep t at 0 and avoid a division by zero.
    if (childMin != childMax)
        t = Clamp((avail - childMin) / (childMax - childMin), 0.0f, 1.0f);
    float extra = 0.0f;
    // Space beyond the maxima is shared by weight. With 200 available, a maximum of 160 and
    // weights 1 and 3, each unit is 10, so those children grow by 10 and 30. With no weights the
    // rest stays empty at the end.
    if (avail > childMax && stretchable > 0)
        extra = (avail - childMax) / float(stretchable);
    int lastMargin = 0;
    bool first = true;
    for (GUILayoutEntry* child : g.entries)
    {
        const float cMin = horizontal ? child->minWidth : child->minHeight, cMax = horizontal ? child->maxWidth : child->maxHeight;
        const int stretch = horizontal ? child->stretchWidth : child->stretchHeight;
        const float w = Lerp(cMin, cMax, t) + extra * float(stretch);
        if (!IsSpace(child))
        {
            const ::RectOffset m = child->Margin();
            const int mStart = horizontal ? m.m_Left : m.m_Top;
            // Follows the same overlap rule as the measuring pass. The first child adds nothing,
            // because its leading margin was taken off above or lies outside the group.
            pos += float(std::max(lastMargin, first ? 0 : mStart));
            first = false;
            lastMargin = horizontal ? m.m_Right : m.m_Bottom;
        }
        if (horizontal)
            child->SetHorizontal(RoundAway(pos), RoundAway(w));
        else
            child->SetVertical(RoundAway(pos), RoundAway(w));
        // Moves on by the exact width; only the stored rectangle is rounded. Widths of 33.4 thus
        // start at 0, 33 and 67, while adding rounded widths would drift to 66.
        pos += w + g.spacing;
    }
}
} // namespace

void GUILayoutGroup::SetHorizontal(float x, float width)
{
    // The group's own rectangle keeps the real position. With resetCoords only its children are
    // placed from 0.
    GUILayoutEntry::SetHorizontal(x, width);
    if (resetCoords)
        x = 0.0f;
    // A vertical group stacks heights, so widths run across it. SetVertical makes the opposite
    // choice.
    if (isVertical)
        PlaceAcross(*this, x, width, true);
    else
        PlaceAlong(*this, x, width, true);
}

void GUILayoutGroup::SetVertical(float y, float height)
{
    GUILayoutEntry::SetVertical(y, height);
    if (entries.empty())
        return;
    if (resetCoords)
        y = 0.0f;
    if (isVertical)
        PlaceAlong(*this, y, height, false);
    else
        PlaceAcross(*this, y, height, false);
}

std::string GUILayoutGroup::ToString()
{
    const std::string prefix(size_t(std::max(0, indent)), ' ');
    std::string text = GUILayoutEntry::ToString() + " Margins: " + std::to_string(childMinHeight) + " {\n";
    // indent is shared by every entry, so it is raised only around the children and then put back.
    // The prefix was made before this, which lines the closing brace up with the opening line.
    indent += 4;
    for (GUILayoutEntry* child : entries)
        text += child->ToString() + "\n";
    text += prefix + "}";
    indent -= 4;
    return text;
}

// --- Scroll group ---

namespace
{
// A scrollbar without a style takes no room. The three helpers that follow use the same rule for
// height and margins.
float FixedWidthOf(GUIStyle* style)
{
    return style != nullptr ? NativeStylePtr(style)->m_FixedWidth : 0.0f;
}
float FixedHeightOf(GUIStyle* style)
{
    return style != nullptr ? NativeStylePtr(style)->m_FixedHeight : 0.0f;
}
int MarginLeftOf(GUIStyle* style)
{
    return style != nullptr ? NativeStylePtr(style)->m_Margin.m_Left : 0;
}
int MarginTopOf(GUIStyle* style)
{
    return style != nullptr ? NativeStylePtr(style)->m_Margin.m_Top : 0;
}
} // namespace

namespace
{
// A scrolled axis asks for little room: at most 32 pixels, unless options
// gave its sizes (a fixed maximum also stops its stretching).
void LimitScrolledAxis(float& minSize, float& maxSize, int32_t& stretch, float optionMin, float optionMax)
{
    // The maximum is not cut. Content of 400 without options ends as 32 to 400: the view can
    // shrink, yet may still show everything when there is room. An option of 0 counts as not
    // given.
    if (minSize > 32.0f)
        minSize = 32.0f;
    if (optionMin != 0.0f)
        minSize = optionMin;
    if (optionMax != 0.0f)
    {
        maxSize = optionMax;
        stretch = 0;
    }
}
} // namespace

void GUIScrollGroup::CalcWidth()
{
    // The values from options are put aside and cleared so that the base class measures the full
    // content. Left in place, a maximum would act as the group's limit and hide how large the
    // content is.
    const float w0 = minWidth, w1 = maxWidth;
    if (allowHorizontalScroll)
        minWidth = maxWidth = 0.0f;
    GUILayoutGroup::CalcWidth();
    // The true content range, noted before the limits below shrink it. SetHorizontal compares the
    // view with it to decide whether a scrollbar is needed.
    calcMinWidth = minWidth;
    calcMaxWidth = maxWidth;
    if (allowHorizontalScroll)
        LimitScrolledAxis(minWidth, maxWidth, stretchWidth, w0, w1);
}

void GUIScrollGroup::SetHorizontal(float x, float width)
{
    const float cw = needsVerticalScrollbar ? width - FixedWidthOf(verticalScrollbar) - float(MarginLeftOf(verticalScrollbar)) : width;
    // The content does not fit: children are laid out at their full minimum width, and the view
    // shows a part of it. With a view of 200 and a minimum of 300, clientWidth is 300 while rect
    // stays 200 wide.
    if (allowHorizontalScroll && cw < calcMinWidth)
    {
        needsHorizontalScrollbar = true;
        minWidth = calcMinWidth;
        maxWidth = calcMaxWidth;
        GUILayoutGroup::SetHorizontal(x, calcMinWidth);
        // The base call stored the content's width in rect. The parent must see the width it
        // handed out.
        rect.set_width(width);
        clientWidth = calcMinWidth;
    }
    else
    {
        needsHorizontalScrollbar = false;
        if (allowHorizontalScroll)
        {
            minWidth = calcMinWidth;
            maxWidth = calcMaxWidth;
        }
        GUILayoutGroup::SetHorizontal(x, cw);
        rect.set_width(width);
        clientWidth = cw;
    }
}

// Runs after SetHorizontal, which decides on the horizontal scrollbar whose height is added here.
void GUIScrollGroup::CalcHeight()
{
    const float h0 = minHeight, h1 = maxHeight;
    if (allowVerticalScroll)
        minHeight = maxHeight = 0.0f;
    GUILayoutGroup::CalcHeight();
    calcMinHeight = minHeight;
    calcMaxHeight = maxHeight;
    // The bar's height is added only after calcMinHeight was stored, because SetVertical takes the
    // bar off the view before comparing. A bar of 15 with a top margin of 1 adds 16.
    if (needsHorizontalScrollbar)
    {
        const float h = FixedHeightOf(horizontalScrollbar) + float(MarginTopOf(horizontalScrollbar));
        minHeight += h;
        maxHeight += h;
    }
    if (allowVerticalScroll)
        LimitScrolledAxis(minHeight, maxHeight, stretchHeight, h0, h1);
}

void GUIScrollGroup::SetVertical(float y, float height)
{
    float ch = height;
    if (needsHorizontalScrollbar)
        ch -= FixedHeightOf(horizontalScrollbar) + float(MarginTopOf(horizontalScrollbar));
    if (allowVerticalScroll && ch < calcMinHeight)
    {
        // A vertical scrollbar takes width from the content, and narrower text may wrap into more
        // lines. The widths are therefore placed again, and the heights measured again, before
        // calcMinHeight is used below.
        if (!needsHorizontalScrollbar && !needsVerticalScrollbar)
        {
            // A view of 200 less a bar of 15 and its margin of 1 leaves 184, but never less than
            // calcMinWidth. Because of that floor the SetHorizontal call below does not switch on
            // a horizontal scrollbar.
            clientWidth = std::max(rect.width() - FixedWidthOf(verticalScrollbar) - float(MarginLeftOf(verticalScrollbar)), calcMinWidth);
            const float savedWidth = rect.width();
            SetHorizontal(rect.x(), clientWidth);
            CalcHeight();
            // SetHorizontal narrowed rect to the client width. The outer width goes back so that
            // the bar keeps its place inside the group.
            rect.set_width(savedWidth);
        }
        const float savedMin = minHeight, savedMax = maxHeight;
        minHeight = calcMinHeight;
        maxHeight = calcMaxHeight;
        GUILayoutGroup::SetVertical(y, calcMinHeight);
        // The content range was needed only for the placing call. The limited range goes back, and
        // rect gets the visible height.
        minHeight = savedMin;
        maxHeight = savedMax;
        rect.set_height(height);
        clientHeight = calcMinHeight;
    }
    else
    {
        if (allowVerticalScroll)
        {
            minHeight = calcMinHeight;
            maxHeight = calcMaxHeight;
        }
        GUILayoutGroup::SetVertical(y, ch);
        rect.set_height(height);
        clientHeight = ch;
    }
}

// --- Caches ---

LayoutCache::LayoutCache() : topLevel(new GUILayoutGroup()), windows(new GUILayoutGroup())
{
    // The stack starts with the root and keeps it at the bottom, which lets EndLayoutGroup read
    // its last element.
    layoutGroups.push_back(topLevel);
}

// The cache owns its two roots, which delete their entries. layoutGroups only borrows pointers
// into the topLevel tree.
LayoutCache::~LayoutCache()
{
    delete topLevel;
    delete windows;
}

// Takes ownership of root and frees both old trees. CurrentLayout still holds pointers into them
// afterwards, so the callers set its fields again at once.
void LayoutCache::ReplaceRoot(GUILayoutGroup* root)
{
    delete topLevel;
    topLevel = root;
    // The stack points into the tree just deleted, so it must be emptied before it is used again.
    layoutGroups.clear();
    layoutGroups.push_back(root);
    delete windows;
    windows = new GUILayoutGroup();
}

// --- GUILayoutOption and the option makers ---

GUILayoutOption* GUILayoutOption::New(Type type, float value)
{
    GUILayoutOption* o = Trellis::New<GUILayoutOption>();
    o->type = type;
    o->floatValue = value;
    o->isInt = false;
    return o;
}

// For options read through IntOf: stretch weights and spacing. Sizes in pixels use New, which
// stores a float.
GUILayoutOption* GUILayoutOption::NewInt(Type type, int32_t value)
{
    GUILayoutOption* o = Trellis::New<GUILayoutOption>();
    o->type = type;
    o->intValue = value;
    o->isInt = true;
    return o;
}

GUILayoutOption* GUILayout::Width(float width)
{
    return GUILayoutOption::New(GUILayoutOption::Type::fixedWidth, width);
}
GUILayoutOption* GUILayout::Height(float height)
{
    return GUILayoutOption::New(GUILayoutOption::Type::fixedHeight, height);
}
GUILayoutOption* GUILayout::MinWidth(float v)
{
    return GUILayoutOption::New(GUILayoutOption::Type::minWidth, v);
}
GUILayoutOption* GUILayout::MaxWidth(float v)
{
    return GUILayoutOption::New(GUILayoutOption::Type::maxWidth, v);
}
GUILayoutOption* GUILayout::MinHeight(float v)
{
    return GUILayoutOption::New(GUILayoutOption::Type::minHeight, v);
}
GUILayoutOption* GUILayout::MaxHeight(float v)
{
    return GUILayoutOption::New(GUILayoutOption::Type::maxHeight, v);
}
// False is not the same as leaving the option out: it stores 0, which turns off stretching that
// the style asked for.
GUILayoutOption* GUILayout::ExpandWidth(bool expand)
{
    return GUILayoutOption::NewInt(GUILayoutOption::Type::stretchWidth, expand ? 1 : 0);
}
GUILayoutOption* GUILayout::ExpandHeight(bool expand)
{
    return GUILayoutOption::NewInt(GUILayoutOption::Type::stretchHeight, expand ? 1 : 0);
}

GUILayoutOptions* GUILayout::NewOptions(int32_t count)
{
    return static_cast<GUILayoutOptions*>(Trellis::NewArray(Trellis::ClassOf<GUILayoutOption>(), count));
}

void GUILayout::SetOption(GUILayoutOptions* array, int32_t index, GUILayoutOption* option)
{
    array->At(size_t(index)) = option;
}

// --- GUILayoutUtility ---

void GUILayoutUtility::SelectIDList(int32_t id, bool isWindow)
{
    CacheMap& map = isWindow ? Caches().storedWindows : Caches().storedLayouts;
    // A reference to the map slot: operator[] inserts a null pointer for a new id, and the
    // assignment below fills that slot.
    LayoutCache*& cache = map[id];
    if (cache == nullptr)
        cache = new LayoutCache();
    CurrentLayout& current = Current();
    current.cache = cache;
    // Goes on at the group last left open in this cache. Begin and BeginWindow then move back to
    // the root.
    current.topLevel = cache->layoutGroups.empty() ? cache->topLevel : cache->layoutGroups.back();
    current.windows = cache->windows;
}

void GUILayoutUtility::Begin(int32_t instanceID)
{
    SelectIDList(instanceID, false);
    CurrentLayout& current = Current();
    if (CurrentEventType() == kEventLayout)
    {
        // Each layout event starts an empty tree, so controls that are no longer drawn disappear
        // with the old one.
        current.cache->ReplaceRoot(new GUILayoutGroup());
        current.topLevel = current.cache->topLevel;
        current.windows = current.cache->windows;
    }
    else
    {
        // Drops groups that an earlier event may have left open and rereads the tree from its
        // start. Only the root's cursor is reset here; an inner group is rewound when it is opened
        // again.
        current.cache->layoutGroups.clear();
        current.cache->layoutGroups.push_back(current.cache->topLevel);
        current.topLevel = current.cache->topLevel;
        current.topLevel->ResetCursor();
    }
}

void GUILayoutUtility::BeginWindow(int32_t windowID, GUIStyle* style, GUILayoutOptions* options)
{
    SelectIDList(windowID, true);
    CurrentLayout& current = Current();
    if (CurrentEventType() == kEventLayout)
    {
        GUILayoutGroup* root = new GUILayoutGroup();
        if (style != nullptr)
            root->SetStyle(style);
        // An id other than -1 makes Layout solve this root as a window and lets an empty root keep
        // the size from its options.
        root->windowID = windowID;
        // The window's callback draws inside the window's clip: its controls
        // are placed from the window's corner.
        root->resetCoords = true;
        if (options != nullptr)
            root->ApplyOptions(options);
        current.cache->ReplaceRoot(root);
        current.topLevel = root;
        current.windows = current.cache->windows;
    }
    else
    {
        current.cache->layoutGroups.clear();
        current.cache->layoutGroups.push_back(current.cache->topLevel);
        current.topLevel = current.cache->topLevel;
        current.topLevel->ResetCursor();
    }
}

namespace
{
void LayoutSingleGroup(GUILayoutGroup& g)
{
    // A window pass's root (its windowID set by BeginWindow) is solved as a
    // window too: it takes the window's rectangle and moves the window,
    // rather than clamping to limits only options would have set.
    if (!g.isWindow && g.windowID == -1)
    {
        // The limits are read before CalcWidth, which may raise maxWidth to fit the content. A
        // group fixed at 200 around content of 260 thus keeps 200.
        const float w0 = g.minWidth, w1 = g.maxWidth;
        g.CalcWidth();
        g.SetHorizontal(g.rect.x(), Clamp(g.maxWidth, w0, w1));
        const float h0 = g.minHeight, h1 = g.maxHeight;
        g.CalcHeight();
        g.SetVertical(g.rect.y(), Clamp(g.maxHeight, h0, h1));
        return;
    }
    g.CalcWidth();
    // A window starts from its present rectangle and changes only as far as its content demands:
    // with a width of 120 and a minimum of 200 it becomes 200 wide.
    const Rect r = GUILayoutUtility::Internal_GetWindowRect(g.windowID);
    g.SetHorizontal(r.x(), Clamp(r.width(), g.minWidth, g.maxWidth));
    g.CalcHeight();
    g.SetVertical(r.y(), Clamp(r.height(), g.minHeight, g.maxHeight));
    // Writes the solved rectangle back, so the window itself follows its layout.
    GUILayoutUtility::Internal_MoveWindow(g.windowID, g.rect);
}

// Solves each group in the list by itself; none affects the size of another. The cursor is then
// rewound so that the next event reads from the first group.
void LayoutFreeGroup(GUILayoutGroup& g)
{
    for (GUILayoutEntry* entry : g.entries)
    {
        if (!entry->IsGroup())
            throw Trellis::InvalidCastException("Specified cast is not valid.");
        LayoutSingleGroup(*static_cast<GUILayoutGroup*>(entry));
    }
    g.ResetCursor();
}
} // namespace

// Solves the selected tree, so an id must have been selected first: cache starts as null and is
// dereferenced here.
void GUILayoutUtility::Layout()
{
    CurrentLayout& current = Current();
    GUILayoutGroup& top = *current.cache->topLevel;
    if (top.windowID == -1)
    {
        const float screenWidth = float(GetScreenManager().GetWidth()), screenHeight = float(GetScreenManager().GetHeight());
        top.CalcWidth();
        // The root takes no more than its content's maximum: 200 on a screen 320 wide stays 200,
        // while 500 is cut to 320. The height follows the same rule once the widths are placed.
        top.SetHorizontal(0.0f, std::min(screenWidth, top.maxWidth));
        top.CalcHeight();
        top.SetVertical(0.0f, std::min(screenHeight, top.maxHeight));
    }
    else
        LayoutSingleGroup(top);
    LayoutFreeGroup(*current.windows);
}

// Unlike Layout, this gives the root the whole screen even when its content needs less, and it
// does not treat the root as a window.
void GUILayoutUtility::LayoutFromEditorWindow()
{
    CurrentLayout& current = Current();
    GUILayoutGroup& top = *current.cache->topLevel;
    top.CalcWidth();
    top.SetHorizontal(0.0f, float(GetScreenManager().GetWidth()));
    top.CalcHeight();
    top.SetVertical(0.0f, float(GetScreenManager().GetHeight()));
    LayoutFreeGroup(*current.windows);
}

// One shared object, since IsSpace compares its pointer. The stretch flag is cleared on each call
// because the style is handed out and a caller may have changed it.
GUIStyle* GUILayoutUtility::spaceStyle()
{
    LayoutCaches& caches = Caches();
    if (caches.spaceStyle == nullptr)
        caches.spaceStyle = GUIStyle::New();
    caches.spaceStyle->set_stretchWidth(false);
    return caches.spaceStyle;
}

Rect GUILayoutUtility::Internal_GetWindowRect(int32_t windowID)
{
    const Rectf r = GetGUIState().GetWindowRect(windowID);
    return Rect(r.x, r.y, r.width, r.height);
}

void GUILayoutUtility::Internal_MoveWindow(int32_t windowID, const Rect& r)
{
    GetGUIState().MoveWindow(windowID, Rectf(r.x(), r.y(), r.width(), r.height()));
}

namespace
{
Rect DoGetRect(GUIContent* content, GUIStyle* style, GUILayoutOptions* options)
{
    GUIUtility::CheckOnGUI();
    if (style == nullptr)
        throw Trellis::NullReferenceException();
    CurrentLayout& current = Current();
    switch (CurrentEventType())
    {
    case kEventLayout:
        // The height of wrapping content is unknown until its width is placed, so measuring is
        // left to the sizer. Other content is measured now, and its size serves as both minimum
        // and maximum before options apply.
        if (style->isHeightDependantOnWidth())
            current.topLevel->Add(new GUIWordWrapSizer(style, content, options));
        else
        {
            const Vector2 size = style->CalcSize(content);
            current.topLevel->Add(new GUILayoutEntry(size.x, size.x, size.y, size.y, style, options));
        }
        return kDummyRect;
    // A used event neither adds an entry nor moves the cursor.
    case kEventUsed:
        return kDummyRect;
    default:
    {
        // This must be the entry that the same call added during the layout event. The cursor
        // pairs them by order alone; no id or content is compared.
        const Rect r = current.topLevel->GetNext()->rect;
        Caches().lastRect = r;
        return r;
    }
    }
}
} // namespace

Rect GUILayoutUtility::GetRect(GUIContent* content, GUIStyle* style, GUILayoutOptions* options)
{
    return DoGetRect(content, style, options);
}

Rect GUILayoutUtility::GetRect(float width, float height, GUIStyle* style, GUILayoutOptions* options)
{
    GUIUtility::CheckOnGUI();
    // This overload accepts a null style, while the one taking content throws for it.
    if (style == nullptr)
        style = GUIStyle::none();
    CurrentLayout& current = Current();
    switch (CurrentEventType())
    {
    case kEventLayout:
        current.topLevel->Add(new GUILayoutEntry(width, width, height, height, style, options));
        return kDummyRect;
    case kEventUsed:
        return kDummyRect;
    default:
    {
        const Rect r = current.topLevel->GetNext()->rect;
        Caches().lastRect = r;
        return r;
    }
    }
}

// The rectangle of the last control read or the last group opened. GetRect does not update it
// during a layout event, so its value then says nothing about the control just added.
Rect GUILayoutUtility::GetLastRect()
{
    return Caches().lastRect;
}

void GUILayoutUtility::BeginLayoutGroup(GUIStyle* style, GUILayoutOptions* options, bool vertical)
{
    BeginGroupOfKind(style, options, vertical, false);
}

GUIScrollGroup* GUILayoutUtility::BeginScrollGroup(GUIStyle* style, GUILayoutOptions* options)
{
    // On events other than layout the group comes from the tree, so the cast relies on this same
    // call having created a scroll group there.
    return static_cast<GUIScrollGroup*>(BeginGroupOfKind(style, options, true, true));
}

// Opens a group, creating it in the layout event and finding it again by cursor in later ones.
// Either way it becomes the target of the calls that follow, until EndLayoutGroup.
GUILayoutGroup* GUILayoutUtility::BeginGroupOfKind(GUIStyle* style, GUILayoutOptions* options, bool vertical, bool scroll)
{
    GUIUtility::CheckOnGUI();
    CurrentLayout& current = Current();
    GUILayoutGroup* group = nullptr;
    if (CurrentEventType() == kEventLayout)
    {
        if (scroll)
        {
            GUIScrollGroup* scrollGroup = new GUIScrollGroup();
            // Its contents lie in the scrolled view, from its corner.
            scrollGroup->resetCoords = true;
            // The bar styles give the sizes that the scroll group sets aside. Without a skin both
            // fields keep their initial values.
            if (GUI::s_Skin != nullptr)
            {
                scrollGroup->horizontalScrollbar = GUI::s_Skin->m_horizontalScrollbar;
                scrollGroup->verticalScrollbar = GUI::s_Skin->m_verticalScrollbar;
            }
            group = scrollGroup;
        }
        else
            group = new GUILayoutGroup();
        group->isVertical = vertical;
        // Style before options, so that options given by the caller override the style's stretch
        // settings.
        if (style != nullptr)
            group->SetStyle(style);
        if (options != nullptr)
            group->ApplyOptions(options);
        current.topLevel->Add(group);
    }
    else
    {
        GUILayoutEntry* next = current.topLevel->GetNext();
        // A control stands where a group is now being opened, so the calls differ from those of
        // the layout event.
        if (!next->IsGroup())
            throw Trellis::ArgumentException("GUILayout: Mismatched LayoutGroup.");
        group = static_cast<GUILayoutGroup*>(next);
        // The group's cursor may still stand at its end from the previous event.
        group->ResetCursor();
    }
    current.cache->layoutGroups.push_back(group);
    current.topLevel = group;
    // During the layout event the group is not solved yet, so this is not its final rectangle.
    Caches().lastRect = group->rect;
    return group;
}

void GUILayoutUtility::EndLayoutGroup()
{
    CurrentLayout& current = Current();
    // The root is never popped: one call too many leaves it selected, and back() still has an
    // element to return.
    if (current.cache->layoutGroups.size() > 1)
        current.cache->layoutGroups.pop_back();
    current.topLevel = current.cache->layoutGroups.back();
}

// Returns the root of the selected tree, not the innermost open group, and null while no tree has
// been selected.
GUILayoutGroup* GUILayoutUtility::TopLevel()
{
    return Current().cache != nullptr ? Current().cache->topLevel : nullptr;
}

// A negative index describes the group itself, 0 and above one of its children. childCount stays 0
// for an entry that is not a group.
GUILayoutEntryView ViewLayoutEntry(const GUILayoutGroup* group, int32_t childIndex)
{
    const GUILayoutEntry* e = childIndex < 0 ? group : group->entries.at(size_t(childIndex));
    GUILayoutEntryView v{e->rect, e->minWidth, e->maxWidth, e->minHeight, e->maxHeight, e->stretchWidth, e->stretchHeight, 0};
    if (e->IsGroup())
        v.childCount = int32_t(static_cast<const GUILayoutGroup*>(e)->entries.size());
    return v;
}

int32_t LayoutGroupChildCount(const GUILayoutGroup* group)
{
    return group != nullptr ? int32_t(group->entries.size()) : 0;
}

// Null means that the child exists but is not a group. The group passed in must not be null here,
// while LayoutGroupChildCount accepts null and returns 0.
const GUILayoutGroup* LayoutGroupChild(const GUILayoutGroup* group, int32_t childIndex)
{
    const GUILayoutEntry* e = group->entries.at(size_t(childIndex));
    return e->IsGroup() ? static_cast<const GUILayoutGroup*>(e) : nullptr;
}
} // namespace VelkoEngine
