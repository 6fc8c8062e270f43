#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QTransform>

class CScene;
class QGraphicsView;

// Draws a map view from a picture of it while the map's labels cannot be read: the view
// then holds a large share of the map's items, and Qt spends a fixed amount on each,
// however small it is drawn. What the scene reports changed and what scrolling uncovers
// are drawn again into the picture before it is shown; a new scale or size draws it whole.
class CFarViewPicture : public QObject
{
    Q_OBJECT

public:
    CFarViewPicture(QGraphicsView* view, CScene* scene);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void NoteChanged(const QList<QRectF>& sceneRects);
    // Brings the picture up to the view's transform and size; false while the view draws
    // itself.
    bool Follow();
    void Draw(const QRegion& region);

    QGraphicsView* m_view;
    QPointer<CScene> m_scene;
    QImage m_picture;
    QTransform m_drawnAt;
    QRegion m_stale;
};
