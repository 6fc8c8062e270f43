#include "CSceneBounds.h"

#include <QGraphicsItem>
#include <QGraphicsScene>

CSceneBounds::CSceneBounds(QGraphicsScene* scene)
    : QObject(scene)
    , m_scene(scene)
{
    connect(scene, &QGraphicsScene::changed, this, &CSceneBounds::Grow);
}

void CSceneBounds::Follow(const QRectF& itemsBounds)
{
    m_grown |= itemsBounds;
    m_following = true;
    m_scene->setSceneRect(m_grown);
}

void CSceneBounds::Hold(const QRectF& rect)
{
    // What the scene holds lies within what Qt's rectangle would have grown to meanwhile.
    m_grown |= rect;
    m_following = false;
    m_scene->setSceneRect(rect);
}

void CSceneBounds::Grow(const QList<QRectF>& changed)
{
    // A rectangle set by anyone else stays, as Qt keeps a rectangle given to it.
    if (m_following && m_scene->sceneRect() != m_grown)
        m_following = false;
    if (!m_following)
        return;
    // The scene reports every item that came, moved or changed its bounds within the
    // rectangles it gives; only items in those reaching beyond what is known are looked at.
    const QRectF before = m_grown;
    for (const QRectF& rect : changed) {
        if (m_grown.contains(rect))
            continue;
        const QList<QGraphicsItem*> reached = m_scene->items(rect, Qt::IntersectsItemBoundingRect);
        for (const QGraphicsItem* item : reached)
            m_grown |= item->sceneBoundingRect();
    }
    if (m_grown != before)
        m_scene->setSceneRect(m_grown);
}
