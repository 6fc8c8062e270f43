#pragma once

#include <QObject>
#include <QRectF>

class QGraphicsScene;

// The rectangle of a map scene that follows its items: every item's bounds since the scene
// began, as Qt's own growing rectangle. Qt finds that one again by a walk over every item
// in stacking order after any item comes or changes its bounds, which for a large map is
// most of showing it; here the showing gives the bounds of what it put on the scene, and
// later changes reported by the scene add those of the items that reach beyond.
class CSceneBounds : public QObject
{
    Q_OBJECT

public:
    explicit CSceneBounds(QGraphicsScene* scene);

    // The scene follows its items again; itemsBounds holds every item on it.
    void Follow(const QRectF& itemsBounds);
    // The scene keeps rect until the next Follow.
    void Hold(const QRectF& rect);

private:
    void Grow(const QList<QRectF>& changed);

    QGraphicsScene* m_scene;
    QRectF m_grown;
    bool m_following = false;
};
