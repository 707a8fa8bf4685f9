/*
 * Stores height samples for the kit and wraps them in Bullet shapes. HeightField::Create checks
 * the description, turns the samples into the order Bullet reads and records their range.
 * CreateHeightFieldShape then makes a compound whose single child is Bullet's terrain shape,
 * shifted so that sample (0, 0) lies at the origin. The samples are shared between the field and
 * its shapes, because Bullet only points at them. Queries reach the inner shape through
 * HeightFieldOfShape and its raw data through HeightFieldDataOf.
 */
#include <algorithm>
#include <limits>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "Platform/PhysicsKit/PhysicsKitInternal.h"

namespace PhysicsKit
{
namespace
{
// Bullet's height field centres itself on its bounds and reads the heights
// where the caller keeps them. The kit's shape places it so that sample
// (0, 0) at height 0 is the shape's origin, and holds the heights it reads.
// Bullet's field with what the kit's own queries read of it.
class KitField : public btHeightfieldTerrainShape
{
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();

    // Bullet gets raw sample units and a height scale of 1 here, with Y as the up axis. The real
    // scales arrive later through setLocalScaling, and m_Data keeps them beside the unscaled
    // heights for the kit's queries.
    KitField(const HeightField& field, const std::shared_ptr<const std::vector<int16_t>>& samples, float heightScale, float rowScale,
             float columnScale)
        : btHeightfieldTerrainShape(int(field.GetRows()), int(field.GetColumns()), samples->data(), 1.0f, float(field.GetMinHeight()),
                                    float(field.GetMaxHeight()), 1, PHY_SHORT, true)
    {
        m_Data.samples = samples->data();
        m_Data.rows = int(field.GetRows());
        m_Data.columns = int(field.GetColumns());
        m_Data.minHeight = field.GetMinHeight();
        m_Data.maxHeight = field.GetMaxHeight();
        m_Data.heightScale = heightScale;
        m_Data.rowScale = rowScale;
        m_Data.columnScale = columnScale;
    }
    const KitHeightFieldData& Data() const { return m_Data; }

private:
    KitHeightFieldData m_Data;
};

class KitHeightFieldShape : public btCompoundShape
{
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();

    // m_Samples is declared before m_Field, so the samples are held before the terrain shape takes
    // a pointer to them and are let go only after it is destroyed.
    KitHeightFieldShape(const HeightField& field, float heightScale, float rowScale, float columnScale)
        : btCompoundShape(false, 1), m_Samples(field.GetSamples()), m_Field(field, m_Samples, heightScale, rowScale, columnScale)
    {
        m_Field.setLocalScaling(btVector3(rowScale, heightScale, columnScale));
        // Undoes Bullet's centring. With 5 rows at a scale of 2, Bullet puts row 0 at x = -4 and
        // the offset adds 0.5 * 4 * 2 = 4. With heights from -100 to 300 at a scale of 0.01, the
        // middle is 100 and the field is raised by 1.
        const float middle = 0.5f * (float(field.GetMinHeight()) + float(field.GetMaxHeight()));
        const btVector3 offset(0.5f * float(field.GetRows() - 1) * rowScale, middle * heightScale,
                               0.5f * float(field.GetColumns() - 1) * columnScale);
        btTransform placement;
        placement.setIdentity();
        placement.setOrigin(offset);
        addChildShape(placement, &m_Field);
    }
    // The child is a member and dies before the base class does, so it is taken out of the
    // compound while it is still alive.
    ~KitHeightFieldShape() override { removeChildShapeByIndex(0); }
    btHeightfieldTerrainShape* Field() { return &m_Field; }

private:
    std::shared_ptr<const std::vector<int16_t>> m_Samples;
    KitField m_Field;
};
} // namespace

Geometry Geometry::HeightFieldOf(HeightField* field, float heightScale, float rowScale, float columnScale)
{
    Geometry g;
    g.type = GeometryType::HeightField;
    g.heightField = field;
    g.heightScale = heightScale;
    g.rowScale = rowScale;
    g.columnScale = columnScale;
    return g;
}

HeightField::~HeightField() = default;

int16_t HeightField::GetHeight(int32_t row, int32_t column) const
{
    // Positions outside the grid read the nearest edge sample: row -3 reads row 0.
    row = std::clamp(row, 0, int32_t(m_Rows) - 1);
    column = std::clamp(column, 0, int32_t(m_Columns) - 1);
    // Rows run fastest: with 3 rows, row 2 of column 1 is at index 1 * 3 + 2 = 5.
    return (*m_Samples)[size_t(column) * m_Rows + size_t(row)];
}

std::unique_ptr<HeightField> HeightField::Create(const HeightFieldDesc& desc)
{
    if (desc.rows < 2 || desc.columns < 2)
    {
        ReportError(ErrorCode::InvalidParameter, __FILE__, __LINE__,
                    "HeightField::Create: a height field needs at least 2 rows and 2 columns, not %u x %u.", desc.rows, desc.columns);
        return nullptr;
    }
    if (desc.samples == nullptr)
    {
        ReportError(ErrorCode::InvalidParameter, __FILE__, __LINE__, "HeightField::Create: no samples given.");
        return nullptr;
    }
    if (desc.format != HeightFieldFormat::S16TwoMaterials)
    {
        ReportError(ErrorCode::InvalidParameter, __FILE__, __LINE__, "HeightField::Create: sample format %u is not known.",
                    uint32_t(desc.format));
        return nullptr;
    }
    // Bullet indexes the grid with ints.
    const uint64_t count = uint64_t(desc.rows) * desc.columns;
    // The product is taken in 64 bits, since 65536 x 65536 would wrap to 0 in 32 bits and pass the
    // test.
    if (desc.rows > uint32_t(std::numeric_limits<int>::max()) || desc.columns > uint32_t(std::numeric_limits<int>::max()) ||
        count > uint64_t(std::numeric_limits<int>::max()))
    {
        ReportError(ErrorCode::InvalidParameter, __FILE__, __LINE__, "HeightField::Create: %u x %u samples are too many.", desc.rows,
                    desc.columns);
        return nullptr;
    }
    std::unique_ptr<HeightField> field(new HeightField());
    field->m_Rows = desc.rows;
    field->m_Columns = desc.columns;
    field->m_Thickness = desc.thickness;
    field->m_ConvexEdgeThreshold = desc.convexEdgeThreshold;
    field->m_Flags = desc.flags;
    auto samples = std::make_shared<std::vector<int16_t>>(size_t(count));
    // Each starts at the opposite end of the range, so the first sample replaces both.
    int16_t low = std::numeric_limits<int16_t>::max(), high = std::numeric_limits<int16_t>::min();
    for (uint32_t row = 0; row < desc.rows; ++row)
        for (uint32_t column = 0; column < desc.columns; ++column)
        {
            // Only the low 16 bits hold the height, read as signed: 0xFFFF becomes -1. The source
            // keeps each row together, so writing by column here transposes it.
            const int16_t h = int16_t(uint16_t(desc.samples[size_t(row) * desc.columns + column] & 0xFFFFu));
            (*samples)[size_t(column) * desc.rows + row] = h;
            low = std::min(low, h);
            high = std::max(high, h);
        }
    field->m_Min = low;
    field->m_Max = high;
    field->m_Samples = std::move(samples);
    return field;
}

btCollisionShape* HeightFieldOfShape(btCollisionShape* shape, btTransform& placement)
{
    // A null shape or one of another kind gives null and leaves placement untouched.
    KitHeightFieldShape* field = dynamic_cast<KitHeightFieldShape*>(shape);
    if (field == nullptr)
        return nullptr;
    placement = field->getChildTransform(0);
    return field->Field();
}

// The cast is unchecked: pass the inner field that HeightFieldOfShape returns, not the compound
// around it.
const KitHeightFieldData& HeightFieldDataOf(const btCollisionShape& field)
{
    // Every terrain shape of the kit's worlds is made below.
    return static_cast<const KitField&>(field).Data();
}

btCollisionShape* CreateHeightFieldShape(const Geometry& geometry)
{
    if (geometry.heightField == nullptr)
        return nullptr;
    return new KitHeightFieldShape(*geometry.heightField, geometry.heightScale, geometry.rowScale, geometry.columnScale);
}
} // namespace PhysicsKit
