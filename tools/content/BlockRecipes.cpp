#include "tools/content/BlockRecipes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <utility>

namespace
{
ContentValue RecipeValue(ContentValue::Kind kind, const std::string& text, int line)
{
    ContentValue value;
    value.kind = kind;
    value.text = text;
    value.line = line;
    return value;
}

ContentValue RecipeNumber(const std::string& text, int line)
{
    return RecipeValue(ContentValue::kNumber, text, line);
}

ContentValue RecipeReference(const std::string& name, int line)
{
    return RecipeValue(ContentValue::kReference, name, line);
}

ContentField RecipeField(const char* path, ContentValue value)
{
    ContentField field;
    field.path = path;
    field.line = value.line;
    field.value = std::move(value);
    return field;
}

ContentValue RecipePosition(const std::string& x, const std::string& y, int line)
{
    ContentValue list;
    list.kind = ContentValue::kList;
    list.line = line;
    list.items = {RecipeNumber(x, line), RecipeNumber(y, line), RecipeNumber("0", line)};
    return list;
}

bool IsRecipeNumber(const std::string& text)
{
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size();
}

ContentObject RecipeGameObject(const std::string& name, const std::string& source, int line)
{
    ContentObject object;
    object.className = "GameObject";
    object.isGameObject = true;
    object.gameObjectName = name;
    object.source = source;
    object.line = line;
    return object;
}

ContentObject RecipeComponent(const char* className, const std::string& source, int line)
{
    ContentObject component;
    component.className = className;
    component.source = source;
    component.line = line;
    return component;
}

// A block's network view: no state kept in step (a block does not move),
// observing its root; a scene view has its identifier given.
ContentObject RecipeNetworkView(const std::string& rootTransform, long long sceneViewID, const std::string& source, int line)
{
    ContentObject view = RecipeComponent("NetworkView", source, line);
    view.fields.push_back(RecipeField("m_StateSynchronization", RecipeNumber("0", line)));
    view.fields.push_back(RecipeField("m_Observed", RecipeReference(rootTransform, line)));
    if (sceneViewID != 0)
    {
        view.fields.push_back(RecipeField("m_ViewID.m_ID", RecipeNumber(std::to_string(sceneViewID), line)));
        view.fields.push_back(RecipeField("m_ViewID.m_Type", RecipeNumber("1", line)));
    }
    return view;
}

ContentObject RecipeScript(const std::string& script, const std::string& source, int line)
{
    ContentObject behaviour = RecipeComponent("TrellisBehaviour", source, line);
    behaviour.fields.push_back(RecipeField("m_Script", RecipeReference(script, line)));
    return behaviour;
}

// A marker child of `parent` at (x, y).
ContentObject RecipeMarker(const std::string& name, const std::string& parent, const std::string& x, const std::string& y,
                           const std::string& source, int line)
{
    ContentObject marker = RecipeGameObject(name, source, line);
    ContentObject transform = RecipeComponent("Transform", source, line);
    transform.fields.push_back(RecipeField("m_Father", RecipeReference(parent, line)));
    transform.fields.push_back(RecipeField("m_LocalPosition", RecipePosition(x, y, line)));
    marker.components.push_back(std::move(transform));
    return marker;
}
std::string RecipeNumberText(double value)
{
    // Short and exact enough for a transform: 6 significant digits.
    if (std::fabs(value) < 1e-6)
        return "0";
    std::ostringstream text;
    text.precision(6);
    text << value;
    return text.str();
}

ContentValue RecipeList(std::vector<ContentValue> items, int line)
{
    ContentValue list;
    list.kind = ContentValue::kList;
    list.line = line;
    list.items = std::move(items);
    return list;
}

// A material of a built-in shader showing one texture, tiled `tileX` by
// `tileY`.
ContentObject RecipeMaterial(const std::string& name, const std::string& shader, const std::string& texture, const std::string& tileX,
                             const std::string& tileY, const std::string& offsetX, const std::string& offsetY, const std::string& source,
                             int line)
{
    ContentObject material = RecipeComponent("Material", source, line);
    material.name = name;
    ContentValue title;
    title.kind = ContentValue::kString;
    title.text = name;
    title.line = line;
    material.fields.push_back(RecipeField("m_Name", title));
    material.fields.push_back(RecipeField("m_Shader", RecipeReference("builtinShader:" + shader, line)));
    ContentValue slot;
    slot.kind = ContentValue::kString;
    slot.text = "_MainTex";
    slot.line = line;
    ContentValue texEnv = RecipeList({RecipeList({slot}, line),
                                      RecipeList({RecipeReference(texture, line), RecipeList({RecipeNumber(tileX, line), RecipeNumber(tileY, line)}, line),
                                                  RecipeList({RecipeNumber(offsetX, line), RecipeNumber(offsetY, line)}, line)},
                                                 line)},
                                     line);
    material.fields.push_back(RecipeField("m_SavedProperties.m_TexEnvs", RecipeList({texEnv}, line)));
    return material;
}

// The material's "_Color", from four numbers.
void AddRecipeMaterialColor(ContentObject& material, const std::vector<std::string>& rgba, int line)
{
    ContentValue slot;
    slot.kind = ContentValue::kString;
    slot.text = "_Color";
    slot.line = line;
    std::vector<ContentValue> channels;
    for (const std::string& channel : rgba)
        channels.push_back(RecipeNumber(channel, line));
    ContentValue entry = RecipeList({RecipeList({slot}, line), RecipeList(std::move(channels), line)}, line);
    material.fields.push_back(RecipeField("m_SavedProperties.m_Colors", RecipeList({entry}, line)));
}

// The drawn face of a ground box: the quad mesh scaled to the box's front.
ContentObject RecipeGroundVisual(const std::string& groundTransform, double length, double thickness, const std::string& quad,
                                 const std::string& material, const std::string& source, int line)
{
    ContentObject visual = RecipeGameObject("Ground Visual", source, line);
    ContentObject transform = RecipeComponent("Transform", source, line);
    transform.fields.push_back(RecipeField("m_Father", RecipeReference(groundTransform, line)));
    transform.fields.push_back(RecipeField("m_LocalPosition", RecipePosition("0", "0", line)));
    transform.fields.push_back(RecipeField(
        "m_LocalScale", RecipeList({RecipeNumber(RecipeNumberText(length), line), RecipeNumber(RecipeNumberText(thickness), line), RecipeNumber("1", line)},
                                   line)));
    visual.components.push_back(std::move(transform));
    ContentObject filter = RecipeComponent("MeshFilter", source, line);
    filter.fields.push_back(RecipeField("m_Mesh", RecipeReference(quad, line)));
    visual.components.push_back(std::move(filter));
    ContentObject renderer = RecipeComponent("MeshRenderer", source, line);
    renderer.fields.push_back(RecipeField("m_Materials", RecipeList({RecipeReference(material, line)}, line)));
    visual.components.push_back(std::move(renderer));
    return visual;
}

// A mesh object named `name` of the built-in quad's shape.
ContentObject RecipeQuadMesh(const std::string& name, const std::string& source, int line)
{
    ContentObject mesh = RecipeComponent("Mesh", source, line);
    mesh.name = name;
    ContentValue title;
    title.kind = ContentValue::kString;
    title.text = "Quad.fbx";
    title.line = line;
    mesh.fields.push_back(RecipeField("m_Name", title));
    return mesh;
}

// The quad `quad` with upright sides under a top that rises `slant` across
// its width and its u running to `uSpan`, made once in the file for each
// pair; `quad` itself when level and whole.
std::string RecipeSlantedQuad(std::vector<ContentObject>& objects, const std::string& quad, double slant, double uSpan,
                              const std::string& source, int line)
{
    const std::string slantText = RecipeNumberText(slant), spanText = RecipeNumberText(uSpan);
    if (slantText == "0" && spanText == "1")
        return quad;
    const std::string prefix = quad + "_slant";
    int count = 0;
    for (const ContentObject& object : objects)
    {
        if (object.className != "Mesh" || object.name.compare(0, prefix.size(), prefix) != 0)
            continue;
        ++count;
        std::string hasSlant = "0", hasSpan = "1";
        for (const ContentField& field : object.fields)
        {
            if (field.path == "slant")
                hasSlant = field.value.text;
            if (field.path == "uSpan")
                hasSpan = field.value.text;
        }
        if (hasSlant == slantText && hasSpan == spanText)
            return object.name;
    }
    ContentObject mesh = RecipeQuadMesh(prefix + std::to_string(count), source, line);
    mesh.fields.push_back(RecipeField("slant", RecipeNumber(slantText, line)));
    mesh.fields.push_back(RecipeField("uSpan", RecipeNumber(spanText, line)));
    const std::string name = mesh.name;
    objects.push_back(std::move(mesh));
    return name;
}

// How long a block is: its ground's materials tile their textures across
// that length, and a shorter piece of ground shows a share of it.
const double kBlockLength = 37.0;

// A picture under the line from (x0, y0) to (x1, y1) of the block, from
// `below` under it down `depth`, `z` behind it, its sides upright; with
// `tiledByLength`, its texture as large as on a whole block's ground.
ContentObject RecipeHangingVisual(std::vector<ContentObject>& objects, const std::string& rootTransform, double x0, double y0, double x1,
                                  double y1, double below, double depth, double z, const std::string& quad, const std::string& material,
                                  bool tiledByLength, const std::string& source, int line)
{
    const double uSpan = tiledByLength ? (x1 - x0) / kBlockLength : 1.0;
    const std::string mesh = RecipeSlantedQuad(objects, quad, (y1 - y0) / depth, uSpan, source, line);
    ContentObject visual = RecipeGroundVisual(rootTransform, x1 - x0, depth, mesh, material, source, line);
    for (ContentField& field : visual.components[0].fields)
    {
        if (field.path == "m_LocalPosition")
            field.value.items = {RecipeNumber(RecipeNumberText((x0 + x1) / 2.0), line),
                                 RecipeNumber(RecipeNumberText((y0 + y1) / 2.0 - below - depth / 2.0), line),
                                 RecipeNumber(RecipeNumberText(z), line)};
    }
    return visual;
}

// How far behind the ground a backdrop stands: behind the block's props,
// in front of the sky's far layers.
const double kBackdropZ = 14.0;

// A biome's backdrop: its material and height, and for a picture drawn in
// two parts, the mesh of its cut-out part (in place of the quad) and the
// mesh and material of its opaque body.
struct RecipeBackdropLook
{
    std::string material;
    double height = 0.0;
    std::string mesh;
    std::string bodyMesh;
    std::string bodyMaterial;
};

// A picture behind the block: the quad at (x, y) of the block, `width` by
// `height`, kBackdropZ behind it; with a body, its cut-out part and the
// opaque body as its child "Backdrop Body".
void AddRecipeBackdrop(std::vector<ContentObject>& objects, const std::string& rootTransform, double x, double y, double width,
                       const std::string& quad, const RecipeBackdropLook& look, const std::string& source, int line)
{
    const bool twoParts = !look.bodyMesh.empty();
    ContentObject backdrop = RecipeGroundVisual(rootTransform, width, look.height, twoParts ? look.mesh : quad, look.material, source, line);
    backdrop.gameObjectName = "Backdrop";
    const std::string backdropTransform = rootTransform + "_backdrop";
    for (ContentField& field : backdrop.components[0].fields)
    {
        if (field.path == "m_LocalPosition")
            field.value.items = {RecipeNumber(RecipeNumberText(x), line), RecipeNumber(RecipeNumberText(y), line),
                                 RecipeNumber(RecipeNumberText(kBackdropZ), line)};
    }
    if (twoParts)
        backdrop.components[0].name = backdropTransform;
    objects.push_back(std::move(backdrop));
    if (!twoParts)
        return;
    ContentObject body = RecipeGroundVisual(backdropTransform, 1.0, 1.0, look.bodyMesh, look.bodyMaterial, source, line);
    body.gameObjectName = "Backdrop Body";
    objects.push_back(std::move(body));
}

// What a block's ground looks like: the quad mesh and the material, both
// empty when the block's biome has no ground material.
struct RecipeGroundLook
{
    std::string quad;
    std::string material;
    // The earth and rock under the ground's face, down past the screen's
    // bottom; none when empty.
    std::string earthMaterial;
    // The far wall of a chasm under each gap, the earth falling away into
    // shadow, so the backdrop and the sky do not show down the gap; none
    // when empty.
    std::string chasmMaterial;
};

const double kGroundThickness = 2.0;
const double kGroundDepth = 4.0;
// How far the earth reaches below a ground box: past the bottom of the play
// camera's view wherever the deer stands or falls into a gap.
const double kEarthDepth = 24.0;
// How far a gap's banks under the ground stand back from the ground's ends.
const double kBankSetBack = 0.1;

// One ground box named "Ground" whose top edge runs from (x0, y0) to
// (x1, y1), hanging `thickness` below it, with its drawn face.
void AddRecipeGroundBox(std::vector<ContentObject>& objects, const std::string& rootTransform, const std::string& groundTransform,
                        double x0, double y0, double x1, double y1, double thickness, const RecipeGroundLook& look,
                        const std::string& source, int line)
{
    const double angle = std::atan2(y1 - y0, x1 - x0);
    const double length = std::hypot(x1 - x0, y1 - y0);
    // The box hangs below its top edge, along the edge's normal.
    const double centreX = (x0 + x1) / 2.0 + std::sin(angle) * thickness / 2.0;
    const double centreY = (y0 + y1) / 2.0 - std::cos(angle) * thickness / 2.0;

    ContentObject ground = RecipeGameObject("Ground", source, line);
    ContentObject transform = RecipeComponent("Transform", source, line);
    transform.name = groundTransform;
    transform.fields.push_back(RecipeField("m_Father", RecipeReference(rootTransform, line)));
    transform.fields.push_back(RecipeField("m_LocalPosition", RecipePosition(RecipeNumberText(centreX), RecipeNumberText(centreY), line)));
    ContentValue rotation;
    rotation.kind = ContentValue::kList;
    rotation.line = line;
    rotation.items = {RecipeNumber("0", line), RecipeNumber("0", line), RecipeNumber(RecipeNumberText(std::sin(angle / 2.0)), line),
                      RecipeNumber(RecipeNumberText(std::cos(angle / 2.0)), line)};
    transform.fields.push_back(RecipeField("m_LocalRotation", std::move(rotation)));
    ground.components.push_back(std::move(transform));
    ContentObject box = RecipeComponent("BoxCollider", source, line);
    box.fields.push_back(
        RecipeField("m_Size", RecipeList({RecipeNumber(RecipeNumberText(length), line), RecipeNumber(RecipeNumberText(thickness), line),
                                          RecipeNumber(RecipeNumberText(kGroundDepth), line)},
                                         line)));
    ground.components.push_back(std::move(box));
    objects.push_back(std::move(ground));
    // The face and the earth hang under the box's top edge with upright
    // sides: turned with a sloping box, their ends would lean away from the
    // next block's and open a wedge down to the screen's bottom.
    if (!look.material.empty())
        objects.push_back(
            RecipeHangingVisual(objects, rootTransform, x0, y0, x1, y1, 0.0, thickness, 0.0, look.quad, look.material, true, source, line));
    if (!look.earthMaterial.empty())
    {
        ContentObject earth = RecipeHangingVisual(objects, rootTransform, x0, y0, x1, y1, thickness, kEarthDepth, 0.0, look.quad,
                                                  look.earthMaterial, true, source, line);
        earth.gameObjectName = "Ground Earth";
        objects.push_back(std::move(earth));
    }
}

// How far behind the ground's face a chasm's far wall stands: behind the
// deer (half a unit behind the face) as it falls, in front of the backdrop.
const double kChasmZ = 1.0;
// How far the wall reaches under the ground on each side of its gap: seen
// from the side of the screen, a wall behind the face would show a strip
// of the backdrop beside it; the earth in front hides what is more.
const double kChasmOverlap = 1.25;

// How far below the ground's line the wall's top stands: seen from the
// camera, a little above the ground, a top as high as the line would stand
// out over the grass beside the gap as a dark rim.
const double kChasmTopBelow = 0.1;

// The far wall under the gap from `x0` to `x1`: from just under the
// ground's line down as deep as the earth beside it reaches.
ContentObject RecipeChasm(std::vector<ContentObject>& objects, const std::string& rootTransform, double x0, double y0, double x1,
                          double y1, const RecipeGroundLook& look, const std::string& source, int line)
{
    const double slope = (y1 - y0) / (x1 - x0);
    ContentObject chasm = RecipeHangingVisual(objects, rootTransform, x0 - kChasmOverlap, y0 - slope * kChasmOverlap, x1 + kChasmOverlap,
                                              y1 + slope * kChasmOverlap, kChasmTopBelow, kGroundThickness + kEarthDepth - kChasmTopBelow,
                                              kChasmZ, look.quad, look.chasmMaterial, false, source, line);
    chasm.gameObjectName = "Chasm";
    return chasm;
}

// What a block may set into its ground besides gaps: water and quicksand
// cut a basin with a floor and fill it with their trigger, ice lies on the
// ground as a trigger named "ice".
struct RecipeTerrain
{
    enum Kind
    {
        kWater,
        kQuicksand,
        kIce,
    };
    Kind kind = kWater;
    double from = 0.0;
    double to = 0.0;
    double depth = 0.0;
};

// The game's layers and tag the deer's controls and animator know these by.
const char* const kWaterLayer = "4";
const char* const kSandLayer = "14";
// "quicksand" in the tag list of content/managers.content.
const char* const kQuicksandTag = "20011";
const double kQuicksandDepth = 2.0;
// How far the water or sand stands below the basin's rim, and how far in
// front of the ground's face (and so of the deer, which walks half a unit
// behind it) its surface is drawn: a hair, so that seen from the side of
// the screen it still meets the basin's rims, which a picture a unit in
// front would overhang on the far side and fall short of on the near one.
const double kSurfaceBelowRim = 0.4;
const double kSurfaceFront = -0.05;
const double kIceHeight = 1.0;

// A trigger volume of the block, centred at (x, y), and the picture in front
// of it when its kind has a material.
void AddRecipeTrigger(std::vector<ContentObject>& objects, const std::string& rootTransform, const std::string& triggerTransform,
                      const char* name, const char* pictureName, const char* layer, const char* tag, double x, double y, double width,
                      double height, const std::string& quad, const std::string& material, double pictureY, double pictureHeight,
                      const std::string& source, int line)
{
    ContentObject trigger = RecipeGameObject(name, source, line);
    trigger.fields.push_back(RecipeField("m_Layer", RecipeNumber(layer, line)));
    if (tag != nullptr)
        trigger.fields.push_back(RecipeField("m_Tag", RecipeNumber(tag, line)));
    ContentObject transform = RecipeComponent("Transform", source, line);
    transform.name = triggerTransform;
    transform.fields.push_back(RecipeField("m_Father", RecipeReference(rootTransform, line)));
    transform.fields.push_back(RecipeField("m_LocalPosition", RecipePosition(RecipeNumberText(x), RecipeNumberText(y), line)));
    trigger.components.push_back(std::move(transform));
    ContentObject box = RecipeComponent("BoxCollider", source, line);
    ContentValue isTrigger = RecipeValue(ContentValue::kBool, "true", line);
    isTrigger.boolean = true;
    box.fields.push_back(RecipeField("m_IsTrigger", std::move(isTrigger)));
    box.fields.push_back(
        RecipeField("m_Size", RecipeList({RecipeNumber(RecipeNumberText(width), line), RecipeNumber(RecipeNumberText(height), line),
                                          RecipeNumber(RecipeNumberText(kGroundDepth), line)},
                                         line)));
    trigger.components.push_back(std::move(box));
    objects.push_back(std::move(trigger));
    if (material.empty() || quad.empty())
        return;
    ContentObject picture = RecipeGroundVisual(triggerTransform, width, pictureHeight, quad, material, source, line);
    picture.gameObjectName = pictureName;
    picture.components[0].fields[1] =
        RecipeField("m_LocalPosition", RecipeList({RecipeNumber("0", line), RecipeNumber(RecipeNumberText(pictureY - y), line),
                                                   RecipeNumber(RecipeNumberText(kSurfaceFront), line)},
                                                  line));
    objects.push_back(std::move(picture));
}

// The block's ground: boxes whose tops follow the line from the start
// marker to the end marker, cut where the block has gaps, water or
// quicksand; a basin under each water and quicksand, ice on the ground.
void AddRecipeGround(std::vector<ContentObject>& objects, const std::string& rootTransform, double startX, double startY, double endX,
                     double endY, std::vector<std::pair<double, double>> gaps, const std::vector<RecipeTerrain>& terrains,
                     const RecipeGroundLook& look, const std::string& quad, const std::map<std::string, std::string>& surfaces,
                     const std::string& source, int line)
{
    const auto heightAt = [&](double x) { return endX == startX ? startY : startY + (endY - startY) * (x - startX) / (endX - startX); };
    if (!look.chasmMaterial.empty())
    {
        for (const auto& [gapFrom, gapTo] : gaps)
            objects.push_back(RecipeChasm(objects, rootTransform, gapFrom, heightAt(gapFrom), gapTo, heightAt(gapTo), look, source, line));
    }
    const std::vector<std::pair<double, double>> gapsOnly = gaps;
    for (const RecipeTerrain& terrain : terrains)
    {
        if (terrain.kind != RecipeTerrain::kIce)
            gaps.emplace_back(terrain.from, terrain.to);
    }
    std::sort(gaps.begin(), gaps.end());
    std::vector<std::pair<double, double>> spans;
    double from = startX;
    for (const auto& [gapFrom, gapTo] : gaps)
    {
        if (gapFrom > from)
            spans.emplace_back(from, std::min(gapFrom, endX));
        from = std::max(from, gapTo);
    }
    if (from < endX)
        spans.emplace_back(from, endX);
    int groundNumber = 0;
    const auto groundName = [&] { return rootTransform + "_ground" + std::to_string(groundNumber++); };
    for (const auto& [x0, x1] : spans)
    {
        if (x1 - x0 <= 1e-6)
            continue;
        AddRecipeGroundBox(objects, rootTransform, groundName(), x0, heightAt(x0), x1, heightAt(x1), kGroundThickness, look, source, line);
    }
    // The banks of each gap go down as deep as the earth under them, colliders
    // only: a deer that misses the jump falls straight down the chasm, out of
    // the world, instead of running on under the far bank's ground. Their
    // faces stand a little back from the ground's ends: a face flush with
    // the ground's held the deer's capsule on the seam between the two boxes.
    const RecipeGroundLook unseenBank;
    for (const auto& [gapFrom, gapTo] : gapsOnly)
    {
        const double leftTop = heightAt(gapFrom) - kGroundThickness;
        const double rightTop = heightAt(gapTo) - kGroundThickness;
        AddRecipeGroundBox(objects, rootTransform, groundName(), gapFrom - kBankSetBack - 1.0, leftTop, gapFrom - kBankSetBack, leftTop,
                           kEarthDepth, unseenBank, source, line);
        AddRecipeGroundBox(objects, rootTransform, groundName(), gapTo + kBankSetBack, rightTop, gapTo + kBankSetBack + 1.0, rightTop,
                           kEarthDepth, unseenBank, source, line);
    }
    const auto surfaceOf = [&](const char* kind)
    {
        const auto found = surfaces.find(kind);
        return found != surfaces.end() ? found->second : std::string();
    };
    int terrainNumber = 0;
    for (const RecipeTerrain& terrain : terrains)
    {
        const std::string triggerTransform = rootTransform + "_terrain" + std::to_string(terrainNumber++);
        const double width = terrain.to - terrain.from;
        const double middle = (terrain.from + terrain.to) / 2.0;
        if (terrain.kind == RecipeTerrain::kIce)
        {
            // A sheet the deer stands in, its picture a thin glaze on the ground's face.
            const double top = heightAt(middle);
            AddRecipeTrigger(objects, rootTransform, triggerTransform, "ice", "Ice Surface", "0", nullptr, middle, top + kIceHeight / 2.0,
                             width, kIceHeight, quad, surfaceOf("ice"), top - 0.25, 0.5, source, line);
            continue;
        }
        // The basin: level at its lower rim, walls under the cut ground down
        // to a floor, so nothing falls out under the ground beside it. The
        // walls are colliders only: the cut ground's earth in front already
        // covers them, and their own face and earth, a unit wide in that
        // plane, showed a seam where their texture met the ground's.
        const double depth = terrain.kind == RecipeTerrain::kWater ? terrain.depth : kQuicksandDepth;
        const double leftRim = heightAt(terrain.from);
        const double rightRim = heightAt(terrain.to);
        const double rim = std::min(leftRim, rightRim);
        const double floorTop = rim - depth;
        AddRecipeGroundBox(objects, rootTransform, groundName(), terrain.from, floorTop, terrain.to, floorTop, kGroundThickness, look,
                           source, line);
        const RecipeGroundLook unseen;
        AddRecipeGroundBox(objects, rootTransform, groundName(), terrain.from - 1.0, leftRim - kGroundThickness, terrain.from,
                           leftRim - kGroundThickness, leftRim - floorTop, unseen, source, line);
        AddRecipeGroundBox(objects, rootTransform, groundName(), terrain.to, rightRim - kGroundThickness, terrain.to + 1.0,
                           rightRim - kGroundThickness, rightRim - floorTop, unseen, source, line);
        const double surface = rim - kSurfaceBelowRim;
        const bool water = terrain.kind == RecipeTerrain::kWater;
        AddRecipeTrigger(objects, rootTransform, triggerTransform, water ? "underwater" : "Quicksand",
                         water ? "Water Surface" : "Quicksand Surface", water ? kWaterLayer : kSandLayer, water ? nullptr : kQuicksandTag,
                         middle, (floorTop + surface) / 2.0, width, surface - floorTop, quad, surfaceOf(water ? "water" : "quicksand"),
                         (floorTop + surface) / 2.0, surface - floorTop, source, line);
    }
}
} // namespace

std::string BlockReferenceName(const std::string& name)
{
    std::string reference = name;
    for (char& c : reference)
    {
        if (c == '-')
            c = '_';
    }
    return reference;
}

bool ParseBlockRecipes(const std::string& text, const std::string& source, ContentDescription& description, std::string& error)
{
    std::istringstream lines(text);
    ContentFile* file = nullptr;
    std::string script, spawner, parent;
    // The spawner's candidate lists: field name, then prefab references.
    std::vector<std::pair<std::string, std::vector<std::string>>> candidates;
    // Ground looks by biome, the name's part before its first '-'.
    std::string quad;
    std::vector<std::pair<std::string, RecipeGroundLook>> groundLooks;
    // Backdrops by biome.
    std::vector<std::pair<std::string, RecipeBackdropLook>> backdrops;
    std::map<std::string, std::string> surfaces;
    // The next network prefab number and scene view identifier; 0 for none.
    long long nextNetworkPrefab = 0, nextSceneView = 0;
    int lineNumber = 0;
    for (std::string line; std::getline(lines, line);)
    {
        ++lineNumber;
        if (const size_t comment = line.find('#'); comment != std::string::npos)
            line.erase(comment);
        std::istringstream words(line);
        std::vector<std::string> parts;
        for (std::string word; words >> word;)
            parts.push_back(word);
        if (parts.empty())
            continue;
        const std::string where = ContentLocation(source, lineNumber) + ": ";
        const std::string& keyword = parts[0];
        // A file's name may hold blanks: everything between the quotes.
        const size_t quoteOpen = line.find('"');
        const size_t quoteClose = line.rfind('"');
        if (keyword == "file" && quoteClose > quoteOpen && quoteOpen != std::string::npos && parts.back().back() == '"' &&
            line.find_first_not_of(" \t", quoteClose + 1) == std::string::npos)
        {
            // The words between 'file' and the name say which file of a scene
            // or bundle it is.
            std::istringstream kindWords(line.substr(0, quoteOpen));
            std::string kind, word;
            kindWords >> word;
            while (kindWords >> word)
                kind += (kind.empty() ? "" : " ") + word;
            ContentFile named;
            std::string what;
            if (!ContentFileNamed(kind, line.substr(quoteOpen + 1, quoteClose - quoteOpen - 1), named, what))
            {
                error = where + what;
                return false;
            }
            named.source = source;
            named.line = lineNumber;
            file = &description.files[UseContentFile(description, std::move(named))];
            continue;
        }
        if ((keyword == "script" || keyword == "spawner") && parts.size() == 2)
        {
            (keyword == "script" ? script : spawner) = parts[1];
            continue;
        }
        if (keyword == "candidates" && parts.size() >= 2)
        {
            std::vector<std::string> references(parts.begin() + 2, parts.end());
            auto existing = std::find_if(candidates.begin(), candidates.end(), [&](const auto& list) { return list.first == parts[1]; });
            if (existing != candidates.end())
                existing->second = std::move(references);
            else
                candidates.emplace_back(parts[1], std::move(references));
            continue;
        }
        // "quad <name>": the quad mesh ground visuals use, made in this file.
        if (keyword == "quad" && parts.size() == 2 && file != nullptr)
        {
            quad = parts[1];
            file->objects.push_back(RecipeQuadMesh(quad, source, lineNumber));
            continue;
        }
        // "material <name> <shader> <texture> <tile x> <tile y> [offset <x> <y>] [<r> <g> <b> <a>]"
        const bool offset = parts.size() >= 9 && parts[6] == "offset";
        const size_t tint = offset ? 9 : 6;
        if (keyword == "material" && (parts.size() == tint || parts.size() == tint + 4) && file != nullptr &&
            std::all_of(parts.begin() + 4, parts.begin() + 6, IsRecipeNumber) &&
            std::all_of(parts.begin() + long(tint) - (offset ? 2 : 0), parts.end(), IsRecipeNumber))
        {
            ContentObject material = RecipeMaterial(parts[1], parts[2], parts[3], parts[4], parts[5], offset ? parts[7] : "0",
                                                    offset ? parts[8] : "0", source, lineNumber);
            if (parts.size() == tint + 4)
                AddRecipeMaterialColor(material, {parts.begin() + long(tint), parts.end()}, lineNumber);
            file->objects.push_back(std::move(material));
            continue;
        }
        // "ground <biome> <material> [<earth material> [<chasm material>]]":
        // the look of that biome's ground, of the earth under it and of the
        // chasm under its gaps.
        if (keyword == "ground" && parts.size() >= 3 && parts.size() <= 5)
        {
            if (quad.empty())
            {
                error = where + "a ground look needs a 'quad' before it";
                return false;
            }
            groundLooks.emplace_back(parts[1], RecipeGroundLook{quad, parts[2], parts.size() >= 4 ? parts[3] : std::string(),
                                                                parts.size() == 5 ? parts[4] : std::string()});
            continue;
        }
        // "backdrop <biome> <material> <height> [<mesh> <body mesh> <body
        // material>]": a picture behind each of that biome's blocks, as wide
        // as the block, standing on its ground; cut out on the mesh given,
        // above its body drawn opaque.
        if (keyword == "backdrop" && (parts.size() == 4 || parts.size() == 7))
        {
            if (quad.empty() || !IsRecipeNumber(parts[3]) || std::strtod(parts[3].c_str(), nullptr) <= 0.0)
            {
                error = where + "a backdrop is: backdrop <biome> <material> <height> [<mesh> <body mesh> <body material>], with a height above 0, after a 'quad'";
                return false;
            }
            RecipeBackdropLook look;
            look.material = parts[2];
            look.height = std::strtod(parts[3].c_str(), nullptr);
            if (parts.size() == 7)
            {
                look.mesh = parts[4];
                look.bodyMesh = parts[5];
                look.bodyMaterial = parts[6];
            }
            backdrops.emplace_back(parts[1], look);
            continue;
        }
        // "surface <water|quicksand|ice> <material>": how that terrain looks.
        if (keyword == "surface" && parts.size() == 3 && (parts[1] == "water" || parts[1] == "quicksand" || parts[1] == "ice"))
        {
            if (quad.empty())
            {
                error = where + "a surface needs a 'quad' before it";
                return false;
            }
            surfaces[parts[1]] = parts[2];
            continue;
        }
        if (keyword == "parent" && parts.size() == 2)
        {
            parent = parts[1];
            continue;
        }
        // "network prefabs <first number>": the blocks after it carry a
        // network view and are listed in the network manager's prefab table,
        // numbered from there, so a host can make them on every peer.
        // "network scene <first view id>": the placed blocks after it carry
        // scene views of the next identifiers.
        if (keyword == "network" && parts.size() == 3 && (parts[1] == "prefabs" || parts[1] == "scene") && IsRecipeNumber(parts[2]))
        {
            (parts[1] == "prefabs" ? nextNetworkPrefab : nextSceneView) = std::strtoll(parts[2].c_str(), nullptr, 10);
            continue;
        }
        // A block placed in a scene: "placed <name> <x> <y> <number>", then
        // the markers as for a prefab.
        std::string placedX, placedY, placedNumber;
        if (keyword == "placed" && parts.size() >= 5)
        {
            placedX = parts[2];
            placedY = parts[3];
            placedNumber = parts[4];
            if (!IsRecipeNumber(placedX) || !IsRecipeNumber(placedY) || !IsRecipeNumber(placedNumber) || parent.empty())
            {
                error = where + "a placed block is: placed <name> <x> <y> <number> <start x> ..., after a 'parent'";
                return false;
            }
            parts.erase(parts.begin() + 2, parts.begin() + 5);
        }
        else if (keyword != "block")
        {
            error = where + "expected 'file [scene|sharedassets|bundle [scene|sharedassets]] \"name\"', 'script <name>', 'spawner <name>', 'candidates <field> <prefab>...', 'quad <name>', "
                            "'material <name> <shader> <texture> <tile x> <tile y> [offset <x> <y>] [<r> <g> <b> <a>]', "
                            "'ground <biome> <material> [<earth material> [<chasm material>]]', 'backdrop <biome> <material> <height> [<mesh> <body mesh> <body material>]', 'surface <water|quicksand|ice> <material>', 'parent <name>', 'network <prefabs|scene> <first number>', 'block' or 'placed'";
            return false;
        }
        const bool placed = keyword == "placed";
        if (file == nullptr || script.empty())
        {
            error = where + "a block needs a 'file' and a 'script' before it";
            return false;
        }
        // block name sx sy ex ey, then markers: a name and two numbers, or
        // "Water <from x> <to x> <depth>".
        const char* const blockForm = "a block is: block <name> <start x> <start y> <end x> <end y> [<marker> <x> <y>]...";
        if (parts.size() < 6)
        {
            error = where + blockForm;
            return false;
        }
        std::vector<size_t> markers;
        for (size_t i = 6; i < parts.size(); i += parts[i] == "Water" ? 4 : 3)
        {
            markers.push_back(i);
            if (i + (parts[i] == "Water" ? 3 : 2) >= parts.size())
            {
                error = where + (parts[i] == "Water" ? "water is: Water <from x> <to x> <depth>" : blockForm);
                return false;
            }
        }
        for (size_t i = 2; i < parts.size(); ++i)
        {
            const bool isMarkerName = std::find(markers.begin(), markers.end(), i) != markers.end();
            if (!isMarkerName && !IsRecipeNumber(parts[i]))
            {
                error = where + "'" + parts[i] + "' is not a number";
                return false;
            }
        }
        const std::string& name = parts[1];
        const long long viewNumber = placed ? nextSceneView : nextNetworkPrefab;
        // Blocks placed with scene views are named by their view too: other
        // scenes place blocks of the same names and numbers.
        std::string reference = BlockReferenceName(name) + (placed ? "_placed" + placedNumber : std::string()) +
                                (placed && viewNumber != 0 ? "_view" + std::to_string(viewNumber) : std::string());
        std::replace(reference.begin(), reference.end(), '-', '_');
        const std::string rootTransform = reference + "_transform";
        bool hasContent = false;
        const auto isTerrain = [](const std::string& marker)
        { return marker == "Gap" || marker == "Water" || marker == "Quicksand" || marker == "Ice"; };
        for (size_t i : markers)
            hasContent = hasContent || !isTerrain(parts[i]);
        if (hasContent && spawner.empty())
        {
            error = where + "a block with content markers needs a 'spawner' before it";
            return false;
        }

        ContentObject block = RecipeGameObject(name, source, lineNumber);
        block.name = reference;
        ContentObject transform = RecipeComponent("Transform", source, lineNumber);
        transform.name = rootTransform;
        ContentObject numberKeeper = RecipeScript(script, source, lineNumber);
        if (placed)
        {
            transform.fields.push_back(RecipeField("m_Father", RecipeReference(parent, lineNumber)));
            transform.fields.push_back(RecipeField("m_LocalPosition", RecipePosition(placedX, placedY, lineNumber)));
            numberKeeper.fields.push_back(RecipeField("blockId", RecipeNumber(placedNumber, lineNumber)));
        }
        block.components.push_back(std::move(transform));
        block.components.push_back(std::move(numberKeeper));
        if (viewNumber != 0)
        {
            if (!placed)
                description.networkPrefabs.emplace_back(viewNumber, reference);
            block.components.push_back(RecipeNetworkView(rootTransform, placed ? viewNumber : 0, source, lineNumber));
            ++(placed ? nextSceneView : nextNetworkPrefab);
        }
        if (hasContent)
        {
            ContentObject spawnerScript = RecipeScript(spawner, source, lineNumber);
            for (const auto& [field, references] : candidates)
            {
                ContentValue list;
                list.kind = ContentValue::kList;
                list.line = lineNumber;
                for (const std::string& reference : references)
                    list.items.push_back(RecipeReference(reference, lineNumber));
                ContentField listField;
                listField.path = field;
                listField.line = lineNumber;
                listField.value = std::move(list);
                spawnerScript.fields.push_back(std::move(listField));
            }
            block.components.push_back(std::move(spawnerScript));
        }
        file->objects.push_back(std::move(block));
        file->objects.push_back(RecipeMarker("Start Point", rootTransform, parts[2], parts[3], source, lineNumber));
        file->objects.push_back(RecipeMarker("End Point", rootTransform, parts[4], parts[5], source, lineNumber));
        // "Gap <from x> <to x>" cuts the ground, "Water <from x> <to x> <depth>"
        // and "Quicksand <from x> <to x>" cut it into a basin, "Ice <from x>
        // <to x>" lies on it; the other markers are children.
        std::vector<std::pair<double, double>> gaps;
        std::vector<RecipeTerrain> terrains;
        for (size_t i : markers)
        {
            if (isTerrain(parts[i]))
            {
                const double spanFrom = std::strtod(parts[i + 1].c_str(), nullptr);
                const double spanTo = std::strtod(parts[i + 2].c_str(), nullptr);
                if (spanTo <= spanFrom)
                {
                    std::string kind = parts[i] == "Gap" ? "a gap" : parts[i];
                    kind[0] = char(std::tolower(static_cast<unsigned char>(kind[0])));
                    error = where + kind + " is: " + parts[i] + " <from x> <to x>" + (parts[i] == "Water" ? " <depth>" : "") +
                            ", from before to";
                    return false;
                }
                if (parts[i] == "Gap")
                {
                    gaps.emplace_back(spanFrom, spanTo);
                    continue;
                }
                RecipeTerrain terrain;
                terrain.kind = parts[i] == "Water"       ? RecipeTerrain::kWater
                               : parts[i] == "Quicksand" ? RecipeTerrain::kQuicksand
                                                         : RecipeTerrain::kIce;
                terrain.from = spanFrom;
                terrain.to = spanTo;
                if (terrain.kind == RecipeTerrain::kWater)
                {
                    terrain.depth = std::strtod(parts[i + 3].c_str(), nullptr);
                    if (terrain.depth <= 0.0)
                    {
                        error = where + "water is: Water <from x> <to x> <depth>, with a depth above 0";
                        return false;
                    }
                }
                terrains.push_back(terrain);
                continue;
            }
            file->objects.push_back(RecipeMarker(parts[i], rootTransform, parts[i + 1], parts[i + 2], source, lineNumber));
        }
        RecipeGroundLook look;
        const std::string biome = name.substr(0, name.find('-'));
        for (const auto& [lookBiome, biomeLook] : groundLooks)
        {
            if (lookBiome == biome)
                look = biomeLook;
        }
        for (const auto& [backdropBiome, backdrop] : backdrops)
        {
            if (backdropBiome != biome)
                continue;
            const double startX = std::strtod(parts[2].c_str(), nullptr), endX = std::strtod(parts[4].c_str(), nullptr);
            const double lowY = std::min(std::strtod(parts[3].c_str(), nullptr), std::strtod(parts[5].c_str(), nullptr));
            AddRecipeBackdrop(file->objects, rootTransform, (startX + endX) / 2.0, lowY - kGroundThickness + backdrop.height / 2.0, endX - startX,
                              quad, backdrop, source, lineNumber);
        }
        AddRecipeGround(file->objects, rootTransform, std::strtod(parts[2].c_str(), nullptr), std::strtod(parts[3].c_str(), nullptr),
                        std::strtod(parts[4].c_str(), nullptr), std::strtod(parts[5].c_str(), nullptr), std::move(gaps), terrains, look,
                        quad, surfaces, source, lineNumber);
    }
    return true;
}
