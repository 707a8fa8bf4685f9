/*
 * Turns a list of nodes into a path that tweens can follow. SwooshSpline owns one solver and
 * forwards its node and point calls to it; the straight-line, Bezier and Catmull-Rom solvers share
 * a base that holds the nodes, the path length and the table of length against curve time. The
 * path properties keep their spline through a shared pointer, so one path can serve several
 * tweens. They run like other tween properties: prepareForUse when the tween starts, then tick
 * with the time inside the iteration.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kits/tween/SwooshProperties.h"
#include "kits/tween/SwooshSmoothed.h"
#include "scripting-api/Math/Color.h"

namespace SwooshKit
{
// How a spline turns its nodes into points.
class AbstractGoSplineSolver
{
public:
    // Virtual because SwooshSpline deletes its solver through a pointer to this base.
    virtual ~AbstractGoSplineSolver() = default;

    int totalSubdivisionsPerNodeForLookupTable = 5;
    // Gives write access to the nodes themselves. An edit made through the reference changes
    // neither _pathLength nor the lookup table.
    std::vector<Vector3>& nodes() { return _nodes; }
    float pathLength() const { return _pathLength; }

    // The table of length against curve time.
    virtual void buildPath();
    // Has no default here, unlike buildPath and getPointOnPath, so even a solver that has nothing
    // to close must say so with an empty override.
    virtual void closePath() = 0;
    // At curve time t (not constant speed).
    virtual Vector3 getPoint(float t) const = 0;
    // At fraction t of the path's length.
    virtual Vector3 getPointOnPath(float t);
    virtual void drawGizmos() {}
    void reverseNodes();

protected:
    // Takes the nodes by value and moves them in, so the solver owns its list and later edits to
    // the caller's list do not reach it.
    explicit AbstractGoSplineSolver(std::vector<Vector3> nodes) : _nodes(std::move(nodes)) {}

    std::vector<Vector3> _nodes;
    float _pathLength = 0.0f;
    // Curve time → cumulative length, in time order.
    std::vector<std::pair<float, float>> _segmentTimeForDistance;
};

// Replaces both buildPath and getPointOnPath and keeps lengths per segment in maps of its own; the
// three curve solvers below inherit these two from the base.
class SwooshSplineStraightLineSolver final : public AbstractGoSplineSolver
{
public:
    explicit SwooshSplineStraightLineSolver(std::vector<Vector3> nodes) : AbstractGoSplineSolver(std::move(nodes)) {}
    void buildPath() override;
    void closePath() override;
    Vector3 getPoint(float t) const override;
    Vector3 getPointOnPath(float t) override;

private:
    // Being const, it cannot store the segment it lands on in _currentSegment, so it hands the
    // number back through the reference and leaves the storing to the caller.
    Vector3 PointOnPath(float t, int& segment) const;

    std::map<int, float> _segmentStartLocations;
    std::map<int, float> _segmentDistances;
    int _currentSegment = 0;
};

// Start, control, end.
class SwooshSplineQuadraticBezierSolver final : public AbstractGoSplineSolver
{
public:
    explicit SwooshSplineQuadraticBezierSolver(std::vector<Vector3> nodes) : AbstractGoSplineSolver(std::move(nodes)) {}
    // Empty because the three nodes have fixed roles, and an added closing node would have none.
    void closePath() override {}
    Vector3 getPoint(float t) const override;
    void drawGizmos() override;
    // Static, since the length follows from the three points alone; it can be used without a
    // solver.
    static float quadBezierLength(const Vector3& startPoint, const Vector3& controlPoint, const Vector3& endPoint);
};

// Start, end, first control, second control.
class SwooshSplineCubicBezierSolver final : public AbstractGoSplineSolver
{
public:
    explicit SwooshSplineCubicBezierSolver(std::vector<Vector3> nodes) : AbstractGoSplineSolver(std::move(nodes)) {}
    void closePath() override {}
    Vector3 getPoint(float t) const override;
    void drawGizmos() override;
};

// The first and last nodes only steer; the curve runs through the others.
class SwooshSplineCatmullRomSolver final : public AbstractGoSplineSolver
{
public:
    explicit SwooshSplineCatmullRomSolver(std::vector<Vector3> nodes) : AbstractGoSplineSolver(std::move(nodes)) {}
    void closePath() override;
    Vector3 getPoint(float t) const override;
    void drawGizmos() override;
};

// A path through nodes, walked at constant speed.
class SwooshSpline
{
public:
    SwooshSpline(std::vector<Vector3> nodes, bool useStraightLines = false);
    // The nodes of a path file ("<name>.asset" among the streaming assets).
    SwooshSpline(const std::string& pathAssetName, bool useStraightLines = false);

    int currentSegment = 0;
    bool isClosed() const { return _isClosed; }
    SwooshSplineType splineType() const { return _splineType; }
    const std::vector<Vector3>& nodes() const { return _solver->nodes(); }

    void buildPath() { _solver->buildPath(); }
    Vector3 getPoint(float t) const { return _solver->getPoint(t); }
    // Not const, unlike getPoint, because the solver call behind it may change solver state.
    Vector3 getPointOnPath(float t);
    void closePath();
    void reverseNodes();
    void unreverseNodes();
    // Needs at least one node: back() on an empty list is undefined.
    Vector3 getLastNode() const { return _solver->nodes().back(); }
    void drawGizmos(float resolution);
    static void drawGizmos(const std::vector<Vector3>& path, float resolution);

    // Null (no list) when the file cannot be read.
    static std::unique_ptr<std::vector<Vector3>> nodeListFromAsset(const std::string& pathAssetName);
    // One node per 12 bytes; a partial node at the end is left out.
    static std::vector<Vector3> bytesToVector3List(const uint8_t* bytes, size_t count);

private:
    void Choose(std::vector<Vector3> nodes, bool useStraightLines);

    bool _isReversed = false;
    bool _isClosed = false;
    SwooshSplineType _splineType = SwooshSplineType::StraightLine;
    // The accessors above use this without a null check, so each constructor has to leave a solver
    // here. Sole ownership also makes a spline impossible to copy, so the properties share it by
    // pointer.
    std::unique_ptr<AbstractGoSplineSolver> _solver;
};

// The path kinds: a point along the path each step.
class PositionPathTweenProperty final : public SwooshPropertyOf<PositionPathTweenProperty, AbstractTweenProperty>
{
public:
    PositionPathTweenProperty(std::shared_ptr<SwooshSpline> path, bool isRelative = false, bool useLocalPosition = false,
                              SwooshLookAtType lookAtType = SwooshLookAtType::None, VelkoEngine::Transform* lookTarget = nullptr);
    bool useLocalPosition() const { return _useLocalPosition; }
    void prepareForUse() override;
    void tick(float t) override;
    const char* typeName() const override { return "PositionPathTweenProperty"; }

protected:
    // Holds only the kind and the space. Two path moves in the same space give equal keys even
    // when their paths, relative flags or look targets differ.
    EqualityKey equalityKey() const override { return {1, _useLocalPosition ? 1 : 0, {}}; }

private:
    bool _useLocalPosition;
    VelkoEngine::Transform* _target = nullptr;
    Vector3 _startValue;
    std::shared_ptr<SwooshSpline> _path;
    SwooshLookAtType _lookAtType;
    SwooshObjectRef _lookTarget;
    SwooshSmoothedQuaternion _smoothedRotation{Quaternion::identity()};
};

class ScalePathTweenProperty final : public SwooshPropertyOf<ScalePathTweenProperty, AbstractTweenProperty>
{
public:
    ScalePathTweenProperty(std::shared_ptr<SwooshSpline> path, bool isRelative = false);
    void prepareForUse() override;
    void tick(float t) override;
    const char* typeName() const override { return "ScalePathTweenProperty"; }

protected:
    // A constant key: the path and the relative flag play no part, so any two properties of this
    // class give equal keys.
    EqualityKey equalityKey() const override { return {3, 0, {}}; }

private:
    VelkoEngine::Transform* _target = nullptr;
    Vector3 _startValue;
    std::shared_ptr<SwooshSpline> _path;
};

// Drives a Vector3 property found by name on the target, where the two classes above work on a
// Transform. It therefore brings its own validateTarget and propertyName.
class Vector3PathTweenProperty final : public SwooshPropertyOf<Vector3PathTweenProperty, AbstractTweenProperty>
{
public:
    Vector3PathTweenProperty(const std::string& propertyName, std::shared_ptr<SwooshSpline> path, bool isRelative = false);
    // Points into this object, so the result must not be kept longer than the property lives.
    const std::string* propertyName() const override { return &_propertyName; }
    bool validateTarget(Trellis::ScriptObject* target) override;
    void prepareForUse() override;
    void tick(float t) override;
    const char* typeName() const override { return "Vector3PathTweenProperty"; }

private:
    std::string _propertyName;
    SwooshSetter<Vector3> _setter;
    std::shared_ptr<SwooshSpline> _path;
    Vector3 _startValue;
};
} // namespace SwooshKit
