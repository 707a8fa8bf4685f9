/*
 * Sets up a renderer's matrix, bounds and flags in one call and stores such renderers in three
 * parallel vectors: scene node, world bounds and owning pointer. A renderer has to be initialized
 * before it is added, because Add copies its layer and world bounds, and later changes to the
 * renderer do not reach those copies. Clearing cuts the three vectors to the same length.
 */
#include "Runtime/Rendering/Renderers/IntermediateRenderer.h"

IntermediateRenderer::IntermediateRenderer() : BaseRenderer(kRendererIntermediate) {}

IntermediateRenderer::~IntermediateRenderer() = default;

void IntermediateRenderer::Initialize(const Matrix4x4f& matrix, const AABB& localBounds, int32_t materialID, int layer, int castShadows,
                                      bool receiveShadows)
{
    m_Material = materialID;
    m_Layer = layer >= 0 && layer <= 31 ? layer : 0;
    m_CastShadows = uint8_t(castShadows);
    m_ReceiveShadows = receiveShadows ? 1 : 0;
    m_TransformInfo.worldMatrix = matrix;
    // An odd number of mirrored axes makes the determinant negative: scale (-1, 1, 1) sets the
    // flag, (-1, -1, 1) does not.
    m_TransformInfo.transformType =
        uint32_t(ClassifyScale(matrix, 0.00001f)) | (matrix.GetDeterminant() < 0.0 ? kOddNegativeScaleTransform : 0u);
    m_TransformInfo.localAABB = localBounds;
    m_TransformInfo.worldAABB = TransformedAABB(localBounds, matrix);
    RendererBecameVisible();
    m_TransformDirty = 0;
    m_BoundsDirty = 0;
}

void IntermediateRenderer::SetProperties(const PropertyBlock& properties)
{
    m_Properties.AssignOwned(properties);
    m_Properties.ComputeHash();
}

OneFrameRendererList::OneFrameRendererList() = default;

OneFrameRendererList::~OneFrameRendererList() = default;

void OneFrameRendererList::Add(std::unique_ptr<IntermediateRenderer> renderer)
{
    RendererNode node;
    node.renderer = renderer.get();
    node.layer = renderer->GetLayer();
    m_Nodes.push_back(node);
    m_Bounds.push_back(renderer->GetWorldAABB());
    // The move comes last because the lines above still read through the pointer.
    m_Renderers.push_back(std::move(renderer));
}

void OneFrameRendererList::Clear(int startIndex)
{
    const size_t start = size_t(startIndex < 0 ? 0 : startIndex);
    if (start >= m_Nodes.size())
        return;
    m_Renderers.resize(start);
    m_Nodes.resize(start);
    m_Bounds.resize(start);
}

OneFrameRendererList& GetSceneFrameRenderers()
{
    return GetRendererScene().GetFrameRenderers();
}
