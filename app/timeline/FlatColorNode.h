#pragma once

#include <QColor>
#include <QLineF>
#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>
#include <QVector>

// A scene-graph node of triangles in one flat colour (blended when the colour is translucent), for the
// timeline's drawn shapes. Thread: the scene graph's render thread, inside updatePaintNode.
class FlatColorNode : public QSGGeometryNode
{
public:
    explicit FlatColorNode(const QColor& color);

    void setColor(const QColor& color);
    // Sets the vertex count and returns the vertices to fill (three per triangle); call
    // markGeometryChanged() once they are written.
    QSGGeometry::Point2D* resize(int vertexCount);
    void markGeometryChanged() { markDirty(DirtyGeometry); }
    // Each segment as a bar `width` px thick centred on it.
    void setSegments(const QVector<QLineF>& segments, float width);

private:
    QSGGeometry geometry_;
    QSGFlatColorMaterial material_;
};
