#pragma once

#include "CSceneMode.h"
#include "IItem.h"
#include "ILink.h"
#include "IScene.h"
#include "KnobRecord.h"
#include "SegmentRecord.h"

#include <QAtomicInt>
#include <QGraphicsScene>
#include <QList>
#include <QPointer>

class CSceneBounds;
class IEditState;
class IItemsContainer;
class QGraphicsLineItem;
class QGraphicsPathItem;
class QGraphicsPixmapItem;
class QMenu;

// The one scene of the network map: selection, moving, rubber band, panning
// with the right or middle button, the scene's context menu, and drawing a
// new link with Ctrl-placed bend points while the link mode is on.
class CScene : public QGraphicsScene, public IScene
{
    Q_OBJECT

public:
    CScene(IItemsContainer* container, IEditState* editState, QMenu* sceneMenu, QObject* parent = nullptr);
    ~CScene() override;

    virtual void SetMode(int mode);
    virtual void ClearSelection();
    virtual QGraphicsPixmapItem* GetBackgroundItem();

    int GetMode() const;
    void UpdateSceneRect();
    // The scene's rectangle follows its items again, every one of which lies within
    // itemsBounds; it grows as they come and move, as Qt's own would.
    void FollowItems(const QRectF& itemsBounds);
    void SetBackgroundPixmap(const QPixmap* pixmap);
    void LoadBackground(const QString& fileName);
    void ScrollViewBy(int dx, int dy);
    void RemoveAllItems();
    // Takes off the scene those of items that stand on it, labels aside. The scene keeps
    // its top-level items in the order they came and finds each one it removes by a pass
    // from the front of that list: given in that order, each is found at once.
    void RemoveItems(const QList<QGraphicsItem*>& inSceneOrder);
    // What taking every item off the scene would undo and putting them back would not:
    // the mouse grab and the keyboard focus.
    void ReleaseGrabs();
    // Whether a link being drawn or a rubber band has items on the scene.
    bool HasTemporaryItems() const;
    void PrepareIndexFor(int graphicsItemCount);
    // Holds back the repaints of the scene's views, as many items are put on the
    // scene and scrolled into view: a view on the screen copies its whole picture
    // at every scroll. Each held view repaints whole when released.
    QList<QPointer<QWidget>> HoldViewUpdates();
    static void ReleaseViewUpdates(const QList<QPointer<QWidget>>& held);
    // Scrolls item into each of views with margins of 50, as ensureVisible(item, 50, 50).
    static void EnsureVisible(const QList<QGraphicsView*>& views, const QGraphicsItem* item);
    // The scene rectangle that ensureVisible scrolls into view for item; null for an item
    // that is clipped or more than moved, which only ensureVisible itself handles.
    static QRectF VisibleRect(const QGraphicsItem* item);
    // Leaves each of views scrolled as ensureVisible(rect, 50, 50) for every rectangle in
    // turn would, with one scroll.
    static void EnsureVisible(const QList<QGraphicsView*>& views, const QList<QRectF>& rects);
    static constexpr int VisibleMargin = 50;
    // Gives every view of the scene that rectangle of its own; a null one makes them follow
    // the scene's again (the map's views never have one of their own otherwise).
    void SetViewsSceneRect(const QRectF& rect);
    void ResetLinkDrawing();
    void SelectInRubberBand(const QPainterPath& path);

    // The scale the scene's views show it at: while the labels cannot be read at it, the
    // scene's drawing passes over them (see MyGraphicsTextItem).
    void SetViewScale(qreal scale);
    bool LabelsReadable() const;

    // While this lives, the scene draws everything at any scale, labels and bend points too
    // small to be read or seen included: for a drawing that must show the whole map (a
    // printed page). Nothing for another scene.
    class FullDetail
    {
    public:
        explicit FullDetail(QGraphicsScene* scene);
        ~FullDetail();
        FullDetail(const FullDetail&) = delete;
        FullDetail& operator=(const FullDetail&) = delete;

    private:
        CScene* m_scene;
    };
    // Whether scene is a map scene drawing everything now (FullDetail).
    static bool DrawsFullDetail(const QGraphicsScene* scene);

    // Moves whenever the map's content may differ from what a showing put on a scene:
    // items entering or leaving a container, links made, changed or deleted, and map
    // graphics put on or taken off any scene.
    static quint64 ContentGeneration();
    static void NoteContentChanged();

    // The map's graphics items raise the scene's signals through these, by
    // name, on the scene they stand on (nothing without a scene).
    static void RaiseItemDblClicked(QObject* scene, IItem* item);
    static void RaiseLinkDblClicked(QObject* scene, ILink* link);
    static void RaiseItemsSelectionChanged(QObject* scene, const QList<IItem*>& selected,
                                           const QList<IItem*>& deselected, IItem* current, bool fromScene);
    // An item picture on scene is about to move (nothing off a map scene).
    static void NoteItemMoving(const QGraphicsScene* scene);

signals:
    void itemDblClicked(IItem* item);
    void linkDblClicked(ILink* link);
    void itemsSelectionChanged(QList<IItem*> selected, QList<IItem*> deselected, IItem* currentIndexItem,
                               bool fromScene);

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void EndPanning();
    void SetLabelsDrawn(bool drawn);
    QGraphicsLineItem* AddTemporaryLine(const QPointF& from);
    void FinishLinkDrawing(const QPointF& at);
    void PlaceDrawnKnob();
    // The menu of what stands at scenePos (less the background), else the
    // scene menu.
    void ShowContextMenu(const QPointF& scenePos, const QPoint& screenPos, QWidget* widget,
                         QGraphicsSceneContextMenuEvent* event);

    QAtomicInt m_panningGuard;
    int m_mode = ModeNormal;
    QPointF m_pressPoint;
    IItem* m_startItem = nullptr;
    QGraphicsPathItem* m_rubberBand = nullptr;
    QGraphicsLineItem* m_temporaryLine = nullptr;
    QPointF m_lastScreenPoint;
    IItemsContainer* m_container;
    IEditState* m_editState;
    QMenu* m_sceneMenu;
    QGraphicsPixmapItem* m_background = nullptr;
    CSceneBounds* m_bounds;
    qint64 m_currentEndId = 0;
    qint64 m_nextKnobId = -1;
    QList<KnobRecord> m_knobRecords;
    QList<SegmentRecord> m_segmentRecords;
    QList<QGraphicsItem*> m_temporaryItems;
    bool m_itemPressed = false;
    bool m_moved = false;
    bool m_labelsReadable = true;
    bool m_fullDetail = false;

    // X11 delivers the context menu on the right button's press, before it is
    // known whether the press starts a pan: the menu waits for the release.
    bool m_rightButtonDown = false;
    bool m_menuPending = false;
    QPointF m_pendingScenePos;
    QPoint m_pendingScreenPos;
    QPointer<QWidget> m_pendingWidget;
};
