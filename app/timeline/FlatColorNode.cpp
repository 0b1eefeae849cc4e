/*
 * Builds a scene-graph node whose geometry and material are its own members. The constructor hands
 * their addresses to the base class without ownership flags, so the base never deletes them.
 * Changes reach the renderer only through dirty marks: setColor sets its own, while a caller
 * filling vertices from resize must mark the geometry itself, as setSegments does.
 */
#include "timeline/FlatColorNode.h"

FlatColorNode::FlatColorNode(const QColor& color)
    : geometry_(QSGGeometry::defaultAttributes_Point2D(), 0)
{
    geometry_.setDrawingMode(QSGGeometry::DrawTriangles);
    material_.setColor(color);
    setGeometry(&geometry_);
    setMaterial(&material_);
}

void FlatColorNode::setColor(const QColor& color)
{
    if (material_.color() == color)
        return;
    material_.setColor(color);
    markDirty(DirtyMaterial);
}

QSGGeometry::Point2D* FlatColorNode::resize(int vertexCount)
{
    if (geometry_.vertexCount() != vertexCount)
        geometry_.allocate(vertexCount);
    return geometry_.vertexDataAsPoint2D();
}

void FlatColorNode::setSegments(const QVector<QLineF>& segments, float width)
{
    QSGGeometry::Point2D* p = resize(int(segments.size()) * 6);
    for (const QLineF& line : segments) {
        // (nx, ny) is half the width along the segment's normal. From (0,0) to (10,0) with width 2
        // it is (0,1), giving corners at y -1 and 1. A zero-length segment collapses to a point
        // instead of dividing by zero.
        const double length = line.length();
        const float nx = length > 0 ? float(-line.dy() / length) * width / 2 : 0.0f;
        const float ny = length > 0 ? float(line.dx() / length) * width / 2 : 0.0f;
        const float x1 = float(line.x1());
        const float y1 = float(line.y1());
        const float x2 = float(line.x2());
        const float y2 = float(line.y2());
        p[0].set(x1 - nx, y1 - ny);
        p[1].set(x1 + nx, y1 + ny);
        p[2].set(x2 - nx, y2 - ny);
        p[3].set(x2 - nx, y2 - ny);
        p[4].set(x1 + nx, y1 + ny);
        p[5].set(x2 + nx, y2 + ny);
        p += 6;
    }
    markGeometryChanged();
}
