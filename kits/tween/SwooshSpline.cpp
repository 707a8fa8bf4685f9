/*
 * Moves transforms and Vector3 properties along a path given by a list of nodes. A spline picks
 * its solver once, at construction, and forwards to it; the solver turns a fraction from 0 to 1
 * into a point, with lengths measured by buildPath keeping the speed even. The tween properties
 * share one cycle: prepareForUse sets the path's direction, builds it and settles the start value,
 * then tick eases t, fetches the point and writes it to the target. Closing or reversing changes
 * the nodes without measuring again, so buildPath has to come afterwards.
 */
#include "kits/tween/SwooshSpline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "scripting-api/Application/Application.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"
#include "scripting-api/Transform/Transform.h"

namespace SwooshKit
{
using VelkoEngine::Transform;

// ---- Solvers -------------------------------------------------------------------------

void AbstractGoSplineSolver::buildPath()
{
    const int n = int(_nodes.size()) * totalSubdivisionsPerNodeForLookupTable;
    _pathLength = 0.0f;
    _segmentTimeForDistance.clear();
    _segmentTimeForDistance.reserve(size_t(std::max(n, 0)));
    Vector3 previous = getPoint(0.0f);
    for (int i = 1; i <= n; ++i)
    {
        // With n = 4 the samples fall at 0.25, 0.5, 0.75 and 1. Each entry pairs a curve time with
        // the length covered up to it, so lengths never decrease, and the lookup in getPointOnPath
        // relies on that order. The start at time 0 is not stored.
        const float time = (1.0f / float(n)) * float(i);
        const Vector3 point = getPoint(time);
        _pathLength += Vector3::Distance(point, previous);
        previous = point;
        _segmentTimeForDistance.emplace_back(time, _pathLength);
    }
}

// Converts a share of the length into a curve time by interpolating between two table entries.
// With a path length of 16 and entries (0.25, 2) and (0.5, 6), t = 0.25 gives target 4, which lies
// halfway through the second span, so the curve is read at 0.375.
Vector3 AbstractGoSplineSolver::getPointOnPath(float t)
{
    const float target = _pathLength * t;
    float previousTime = 0.0f;
    float previousLength = 0.0f;
    for (const auto& [time, length] : _segmentTimeForDistance)
    {
        if (length >= target)
        {
            const float span = length - previousLength;
            // The span can only be zero at the first entry, when its sample coincides with the
            // start; taking the entry's own time avoids dividing by zero.
            const float curveTime = span > 0.0f ? previousTime + (target - previousLength) / span * (time - previousTime) : time;
            return getPoint(curveTime);
        }
        previousTime = time;
        previousLength = length;
    }
    // Reached when the target lies beyond the last length, or when the table is empty and
    // previousTime is still 0.
    return getPoint(previousTime);
}

void AbstractGoSplineSolver::reverseNodes()
{
    std::reverse(_nodes.begin(), _nodes.end());
}

void SwooshSplineStraightLineSolver::buildPath()
{
    // PointOnPath interpolates directly between two nodes, so such a path needs no tables.
    const int count = int(_nodes.size());
    if (count < 3)
        return;
    _pathLength = 0.0f;
    _segmentStartLocations.clear();
    _segmentDistances.clear();
    for (int k = 0; k < count - 1; ++k)
    {
        const float d = Vector3::Distance(_nodes[size_t(k)], _nodes[size_t(k + 1)]);
        _segmentDistances[k] = d;
        _pathLength += d;
    }
    // Stores the share of the path at which each segment after the first begins. Lengths 2, 3 and
    // 5 give 0.2 for segment 1 and 0.5 for segment 2; segment 0 has no entry because it starts at
    // 0.
    float sum = 0.0f;
    for (int k = 0; k < count - 2; ++k)
    {
        sum += _segmentDistances[k];
        _segmentStartLocations[k + 1] = sum / _pathLength;
    }
}

void SwooshSplineStraightLineSolver::closePath()
{
    // A list that already ends on its first node gets no second copy, which would only add a
    // segment of zero length.
    if (!_nodes.empty() && _nodes.back() != _nodes.front())
        _nodes.push_back(_nodes.front());
}

// Finds the last segment starting before t, then takes the lengths of the earlier segments off the
// distance. With lengths 2, 3 and 5, t = 0.4 selects segment 1, leaves 4 - 2 = 2, and returns the
// point two thirds of the way from node 1 to node 2. With two nodes or fewer, segment is left
// untouched.
Vector3 SwooshSplineStraightLineSolver::PointOnPath(float t, int& segment) const
{
    if (_nodes.size() <= 2)
        return _nodes.size() == 2 ? Vector3::Lerp(_nodes[0], _nodes[1], t) : (_nodes.empty() ? Vector3() : _nodes[0]);
    segment = 0;
    // Stopping at the first start that is not below t is right only while the entries come in
    // ascending order.
    for (const auto& [key, start] : _segmentStartLocations)
    {
        if (!(start < t))
            break;
        segment = key;
    }
    float distance = _pathLength * t;
    for (int k = 0; k < segment; ++k)
        distance -= _segmentDistances.at(k);
    // Before buildPath has filled the tables there is no length for segment 0, and the last node
    // is returned.
    const auto length = _segmentDistances.find(segment);
    if (length == _segmentDistances.end() || size_t(segment + 1) >= _nodes.size())
        return _nodes.back();
    return Vector3::Lerp(_nodes[size_t(segment)], _nodes[size_t(segment + 1)], length->second > 0.0f ? distance / length->second : 0.0f);
}

Vector3 SwooshSplineStraightLineSolver::getPoint(float t) const
{
    // The segment goes into a local here because this method is const; getPointOnPath records it
    // in _currentSegment instead.
    int segment = 0;
    return PointOnPath(t, segment);
}

Vector3 SwooshSplineStraightLineSolver::getPointOnPath(float t)
{
    return PointOnPath(t, _currentSegment);
}

// The nodes are start, control point and end; at t = 0.5 they weigh 0.25, 0.5 and 0.25. The
// indexing is unchecked and needs three nodes, the count for which Choose selects this solver.
Vector3 SwooshSplineQuadraticBezierSolver::getPoint(float t) const
{
    const float u = 1.0f - t;
    return u * u * _nodes[0] + 2.0f * u * t * _nodes[1] + t * t * _nodes[2];
}

void SwooshSplineQuadraticBezierSolver::drawGizmos()
{
    // The gizmo colour is shared drawing state, so it is put back after the lines to the control
    // point are drawn.
    const Color previous = VelkoEngine::Gizmos::color();
    VelkoEngine::Gizmos::set_color(Color::red());
    VelkoEngine::Gizmos::DrawLine(_nodes[0], _nodes[1]);
    VelkoEngine::Gizmos::DrawLine(_nodes[1], _nodes[2]);
    VelkoEngine::Gizmos::set_color(previous);
}

// Closed-form arc length. The squared speed along the curve is c * t * t + b * t + a, and l0 + l1
// is the integral of its square root from 0 to 1.
float SwooshSplineQuadraticBezierSolver::quadBezierLength(const Vector3& startPoint, const Vector3& controlPoint, const Vector3& endPoint)
{
    const Vector3 c0 = controlPoint - startPoint;
    const Vector3 c1 = startPoint - 2.0f * controlPoint + endPoint;
    // The control point is midway between the ends, so the speed is constant and c would be 0 in
    // the divisions below. Start 0, control 1 and end 2 on one axis give length 2.
    if (c1 == Vector3::zero())
        return 2.0f * Vector3::Magnitude(c0);
    const float c = 4.0f * Vector3::Dot(c1, c1);
    const float b = 8.0f * Vector3::Dot(c0, c1);
    const float a = 4.0f * Vector3::Dot(c0, c0);
    const float q = 4.0f * a * c - b * b;
    const float twoCpB = 2.0f * c + b;
    const float sumCBA = c + b + a;
    const float l0 = (0.25f / c) * (twoCpB * std::sqrt(sumCBA) - b * std::sqrt(a));
    const float l1 = (q / (8.0f * std::pow(c, 1.5f))) * (std::log(2.0f * std::sqrt(c * sumCBA) + twoCpB) - std::log(2.0f * std::sqrt(c * a) + b));
    return l0 + l1;
}

// The nodes are not in order of travel: 0 and 1 are the ends, 2 and 3 the control points next to
// them. At t = 0.5 each end weighs 0.125 and each control point 0.375.
Vector3 SwooshSplineCubicBezierSolver::getPoint(float t) const
{
    const float u = 1.0f - t;
    return u * u * u * _nodes[0] + 3.0f * u * u * t * _nodes[2] + 3.0f * u * t * t * _nodes[3] + t * t * t * _nodes[1];
}

void SwooshSplineCubicBezierSolver::drawGizmos()
{
    const Color previous = VelkoEngine::Gizmos::color();
    VelkoEngine::Gizmos::set_color(Color::red());
    VelkoEngine::Gizmos::DrawLine(_nodes[0], _nodes[2]);
    VelkoEngine::Gizmos::DrawLine(_nodes[3], _nodes[1]);
    VelkoEngine::Gizmos::set_color(previous);
}

// The first and last nodes only shape the curve, which runs from node 1 to the last but one. Six
// nodes make three sections, so t = 0.5 becomes 1.5: section 1 at u = 0.5, halfway in time between
// nodes 2 and 3.
Vector3 SwooshSplineCatmullRomSolver::getPoint(float t) const
{
    const int sections = int(_nodes.size()) - 3;
    if (sections < 1)
        return _nodes.size() > 1 ? _nodes[1] : (_nodes.empty() ? Vector3() : _nodes[0]);
    // At t = 1 the floor equals the section count, one past the last section; the cap keeps the
    // last one with u = 1, its end point. The lower bound below keeps a negative t from indexing
    // before the list.
    const int i = std::min(int(std::floor(t * float(sections))), sections - 1);
    const int at = std::max(i, 0);
    const float u = t * float(sections) - float(at);
    const Vector3& p0 = _nodes[size_t(at)];
    const Vector3& p1 = _nodes[size_t(at + 1)];
    const Vector3& p2 = _nodes[size_t(at + 2)];
    const Vector3& p3 = _nodes[size_t(at + 3)];
    // At u = 0 this reduces to p1 and at u = 1 to p2, so neighbouring sections meet exactly at the
    // nodes.
    return 0.5f * ((-1.0f * p0 + 3.0f * p1 - 3.0f * p2 + p3) * (u * u * u) + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * (u * u) +
                   (-1.0f * p0 + p2) * u + 2.0f * p1);
}

void SwooshSplineCatmullRomSolver::closePath()
{
    if (_nodes.size() < 3)
        return;
    // The outer nodes shaped the open ends and are not on the curve, so they go before the loop is
    // joined and are replaced below.
    _nodes.erase(_nodes.begin());
    _nodes.pop_back();
    if (_nodes.front() != _nodes.back())
        _nodes.push_back(_nodes.front());
    if (_nodes.size() < 3)
        return;
    // These are copies because the insertion below shifts the list. nk is the node before the
    // repeated first one, that is, the neighbour of n0 on the other side of the joint.
    const Vector3 n0 = _nodes[0];
    const Vector3 n1 = _nodes[1];
    const Vector3 nk = _nodes[_nodes.size() - 2];
    const float d01 = Vector3::Distance(n0, n1);
    const float d0k = Vector3::Distance(n0, nk);
    // Each new control node lies on the line from the joint towards the neighbour across it, at
    // the distance of the other neighbour. With n0 at (0, 0, 0), n1 at (4, 0, 0) and nk at (0, 2,
    // 0), the last control is (2, 0, 0) and the first is (0, 4, 0).
    const Vector3 lastControl = n0 + (n1 - n0) * (d0k / Vector3::Distance(n1, n0));
    const Vector3 firstControl = n0 + (nk - n0) * (d01 / Vector3::Distance(nk, n0));
    _nodes.insert(_nodes.begin(), firstControl);
    _nodes.push_back(lastControl);
}

void SwooshSplineCatmullRomSolver::drawGizmos()
{
    if (_nodes.size() < 2)
        return;
    const Color previous = VelkoEngine::Gizmos::color();
    VelkoEngine::Gizmos::set_color(Color(1.0f, 1.0f, 1.0f, 0.3f));
    // These faint lines join the control nodes to the ends of the curve.
    VelkoEngine::Gizmos::DrawLine(_nodes[0], _nodes[1]);
    VelkoEngine::Gizmos::DrawLine(_nodes[_nodes.size() - 2], _nodes.back());
    VelkoEngine::Gizmos::set_color(previous);
}

// ---- The spline ---------------------------------------------------------------------------

SwooshSpline::SwooshSpline(std::vector<Vector3> nodes, bool useStraightLines)
{
    Choose(std::move(nodes), useStraightLines);
}

SwooshSpline::SwooshSpline(const std::string& pathAssetName, bool useStraightLines)
{
    std::unique_ptr<std::vector<Vector3>> nodes = nodeListFromAsset(pathAssetName);
    // A file that could not be read becomes an empty list, which Choose turns into a path resting
    // at the origin, so a solver exists either way.
    Choose(nodes != nullptr ? std::move(*nodes) : std::vector<Vector3>(), useStraightLines);
}

void SwooshSpline::Choose(std::vector<Vector3> nodes, bool useStraightLines)
{
    // Fewer than two nodes make a path that stays on its one point (or the origin).
    if (nodes.size() < 2)
        nodes.resize(2, nodes.empty() ? Vector3() : nodes[0]);
    // Two nodes give a straight line, three a quadratic curve, four a cubic one and five or more a
    // Catmull-Rom curve. Each branch sets _solver, which the other methods use without a null
    // check.
    const size_t count = nodes.size();
    if (useStraightLines || count == 2)
    {
        _splineType = SwooshSplineType::StraightLine;
        _solver = std::make_unique<SwooshSplineStraightLineSolver>(std::move(nodes));
    }
    else if (count == 3)
    {
        _splineType = SwooshSplineType::QuadraticBezier;
        _solver = std::make_unique<SwooshSplineQuadraticBezierSolver>(std::move(nodes));
    }
    else if (count == 4)
    {
        _splineType = SwooshSplineType::CubicBezier;
        _solver = std::make_unique<SwooshSplineCubicBezierSolver>(std::move(nodes));
    }
    else
    {
        _splineType = SwooshSplineType::CatmullRom;
        _solver = std::make_unique<SwooshSplineCatmullRomSolver>(std::move(nodes));
    }
}

Vector3 SwooshSpline::getPointOnPath(float t)
{
    if (t < 0.0f || t > 1.0f)
    {
        // A closed path carries on round the loop, so 1.25 becomes 0.25, while an open one stops
        // at its end. Only one turn is added or removed, so t has to lie between -1 and 2 to land
        // in range.
        if (_isClosed)
            t += t < 0.0f ? 1.0f : -1.0f;
        else
            t = std::clamp(t, 0.0f, 1.0f);
    }
    return _solver->getPointOnPath(t);
}

void SwooshSpline::closePath()
{
    // Closing twice would make the Catmull-Rom solver strip and rebuild its control nodes again.
    if (_isClosed)
        return;
    _isClosed = true;
    _solver->closePath();
}

void SwooshSpline::reverseNodes()
{
    // The flag makes this a request for a direction rather than a toggle, so a path prepared
    // repeatedly does not flip back.
    if (_isReversed)
        return;
    _solver->reverseNodes();
    _isReversed = true;
}

void SwooshSpline::unreverseNodes()
{
    if (!_isReversed)
        return;
    _solver->reverseNodes();
    _isReversed = false;
}

void SwooshSpline::drawGizmos(float resolution)
{
    _solver->drawGizmos();
    Vector3 previous = getPoint(0.0f);
    // Five nodes at resolution 10 give 50 lines. When steps is a whole number, the last sample
    // falls exactly on 1.
    const float steps = resolution * float(_solver->nodes().size());
    for (float i = 1.0f; i <= steps; i += 1.0f)
    {
        const Vector3 point = getPoint(i / steps);
        VelkoEngine::Gizmos::DrawLine(point, previous);
        previous = point;
    }
}

void SwooshSpline::drawGizmos(const std::vector<Vector3>& path, float resolution)
{
    SwooshSpline(path, false).drawGizmos(resolution);
}

// Each node is three 4-byte floats in the machine's own byte order. Trailing bytes that do not
// fill a node are ignored: 30 bytes give two nodes.
std::vector<Vector3> SwooshSpline::bytesToVector3List(const uint8_t* bytes, size_t count)
{
    std::vector<Vector3> nodes;
    nodes.reserve(count / 12);
    for (size_t at = 0; at + 12 <= count; at += 12)
    {
        float xyz[3];
        // Copying avoids reading floats through a byte pointer that may not be aligned for them.
        std::memcpy(xyz, bytes + at, sizeof(xyz));
        nodes.emplace_back(xyz[0], xyz[1], xyz[2]);
    }
    return nodes;
}

// Each failure is logged and returns null, while an empty file gives an empty list.
std::unique_ptr<std::vector<Vector3>> SwooshSpline::nodeListFromAsset(const std::string& pathAssetName)
{
    using VelkoEngine::RuntimePlatform;
    const RuntimePlatform platform = VelkoEngine::Application::platform();
    if (platform == RuntimePlatform::OSXWebPlayer || platform == RuntimePlatform::WindowsWebPlayer)
    {
        SwooshLog(2, "The Web Player does not support loading files from disk.");
        return nullptr;
    }
    std::string name = pathAssetName;
    const std::string extension = ".asset";
    // The length test has to come first, since the subtraction would wrap round for a name shorter
    // than the extension. "walk" becomes "walk.asset", and a name already ending that way is kept.
    if (name.size() < extension.size() || name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
        name += extension;
    // A name that climbs out of the folder is not a path node file.
    if (name.find("..") != std::string::npos || (!name.empty() && name[0] == '/'))
    {
        SwooshLog(2, "path node file name leaves its folder: " + name);
        return nullptr;
    }
    const std::string folder = platform == RuntimePlatform::IPhonePlayer ? "Raw" : "StreamingAssets";
    const std::string path = Trellis::StringToUTF8(VelkoEngine::Application::dataPath()) + "/" + folder + "/" + name;
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        SwooshLog(2, "could not read the path node file " + path);
        return nullptr;
    }
    // A path of a million nodes is far beyond any path a tween walks.
    constexpr std::streamoff kMaxBytes = 12 * 1000 * 1000;
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    // tellg reports failure as -1, which the first test catches; both tests come before the buffer
    // is allocated from this size.
    if (size < 0 || size > kMaxBytes)
    {
        SwooshLog(2, "the path node file " + path + " is too large");
        return nullptr;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    file.read(reinterpret_cast<char*>(bytes.data()), size);
    if (size % 12 != 0)
        SwooshLog(1, "the path node file " + path + " ends in a partial node, which is left out");
    return std::make_unique<std::vector<Vector3>>(bytesToVector3List(bytes.data(), bytes.size()));
}

// ---- Path properties -----------------------------------------------------------------------

namespace
{
// A path tween's start: the path in its direction, built; a from-tween
// starts at the path's last node, which is then its start value.
bool PreparePath(SwooshSpline& path, bool isFrom, Vector3& startValue)
{
    // The direction has to be settled before buildPath, because the lengths are measured in node
    // order.
    if (isFrom)
        path.reverseNodes();
    else
        path.unreverseNodes();
    path.buildPath();
    if (isFrom)
        startValue = path.getLastNode();
    // Tells the caller that the start value is already set and need not be read from the target.
    return isFrom;
}
} // namespace

PositionPathTweenProperty::PositionPathTweenProperty(std::shared_ptr<SwooshSpline> path, bool isRelative, bool useLocalPosition,
                                                     SwooshLookAtType lookAtType, Transform* lookTarget)
    : _useLocalPosition(useLocalPosition), _path(std::move(path)), _lookAtType(lookAtType), _lookTarget(lookTarget)
{
    _isRelative = isRelative;
}

void PositionPathTweenProperty::prepareForUse()
{
    _target = SwooshAs<Transform>(OwnerTarget());
    // PreparePath stands first in the condition so that the path is built even when there is no
    // target.
    if (!PreparePath(*_path, OwnerIsFrom(), _startValue) && _target != nullptr)
        _startValue = _useLocalPosition ? _target->localPosition() : _target->position();
    // A look target that is already gone turns off the looking only; the movement still runs.
    if (_lookAtType == SwooshLookAtType::TargetTransform && !SwooshIsAlive(_lookTarget.get()))
        _lookAtType = SwooshLookAtType::None;
    // Starting again from the present rotation keeps the first turn from beginning at an older
    // one.
    if (_target != nullptr)
        _smoothedRotation = SwooshSmoothedQuaternion(_target->rotation());
}

void PositionPathTweenProperty::tick(float t)
{
    if (_target == nullptr)
        return;
    Vector3 point = _path->getPointOnPath(Ease(t, 0.0f, 1.0f));
    // The nodes of a relative path are offsets: start (5, 0, 0) and point (1, 2, 0) give (6, 2,
    // 0).
    if (_isRelative)
        point = point + _startValue;
    if (_lookAtType == SwooshLookAtType::NextPathNode)
    {
        // The direction is taken before the target moves; afterwards the step it is derived from
        // would be lost. A zero step has no direction, so identity is used instead.
        const Vector3 here = _target->position();
        // Setting a new goal first brings the running glide up to the present, then starts the
        // next one from there, which smooths the turn across ticks.
        _smoothedRotation.set_smoothValue(point == here ? Quaternion::identity() : Quaternion::LookRotation(point - here));
        _target->set_rotation(_smoothedRotation.smoothValue());
    }
    else if (_lookAtType == SwooshLookAtType::TargetTransform)
        _target->LookAt(static_cast<Transform*>(_lookTarget.get()), Vector3::up());
    if (_useLocalPosition)
        _target->set_localPosition(point);
    else
        _target->set_position(point);
}

ScalePathTweenProperty::ScalePathTweenProperty(std::shared_ptr<SwooshSpline> path, bool isRelative) : _path(std::move(path))
{
    _isRelative = isRelative;
}

void ScalePathTweenProperty::prepareForUse()
{
    _target = SwooshAs<Transform>(OwnerTarget());
    // As with positions, the path is built whether or not a target exists, and a from-tween keeps
    // the path's last node as its start.
    if (!PreparePath(*_path, OwnerIsFrom(), _startValue) && _target != nullptr)
        _startValue = _target->localScale();
}

void ScalePathTweenProperty::tick(float t)
{
    if (_target == nullptr)
        return;
    Vector3 point = _path->getPointOnPath(Ease(t, 0.0f, 1.0f));
    if (_isRelative)
        point = point + _startValue;
    _target->set_localScale(point);
}

Vector3PathTweenProperty::Vector3PathTweenProperty(const std::string& propertyName, std::shared_ptr<SwooshSpline> path, bool isRelative)
    : _propertyName(propertyName), _path(std::move(path))
{
    _isRelative = isRelative;
}

bool Vector3PathTweenProperty::validateTarget(Trellis::ScriptObject* target)
{
    // The setter is looked up once and kept. tick calls it unchecked, so this has to have returned
    // true before the tween runs.
    _setter = SwooshTweenUtils::setterForProperty<Vector3>(target, _propertyName);
    return bool(_setter);
}

void Vector3PathTweenProperty::prepareForUse()
{
    if (PreparePath(*_path, OwnerIsFrom(), _startValue))
        return;
    // Without a getter, the start value stays as it was.
    if (const SwooshGetter<Vector3> getter = SwooshTweenUtils::getterForProperty<Vector3>(OwnerTarget(), _propertyName))
        _startValue = getter();
}

void Vector3PathTweenProperty::tick(float t)
{
    Vector3 point = _path->getPointOnPath(Ease(t, 0.0f, 1.0f));
    if (_isRelative)
        point = point + _startValue;
    _setter(point);
}
} // namespace SwooshKit
