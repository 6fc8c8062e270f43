#pragma once

#include "ui_LinkDialog.h"

#include <QColor>
#include <QDialog>
#include <QGraphicsScene>
#include <QString>

class IEditableLink;
class IKernel;
class QGraphicsLineItem;
class QGraphicsRectItem;
class QGraphicsTextItem;

// Edits one link: its name, the segment and place of its label, and the pen
// of the whole link or of its selected segments, with a preview.
class CLinkDialog : public QDialog, public Ui_LinkDialog
{
    Q_OBJECT

public:
    // kernel gives the user's role.
    CLinkDialog(QWidget* parent, IEditableLink* link, IKernel* kernel);
    ~CLinkDialog() override;

private slots:
    void OnOK();
    void slotLinkColor();
    void slotLinkWidthChange(int i);
    void slotLinkStyleChange(int i);
    void slotLinkPosChanged(int value);
    void slotLinkNameChanged(QString text);

private:
    void DrawPreview();
    // Keeps the slider within the label positions the link accepts.
    void ClampSlider();

    IEditableLink* m_link;
    QGraphicsScene m_previewScene;
    QGraphicsRectItem* m_upperRect = nullptr;
    QGraphicsRectItem* m_lowerRect = nullptr;
    QGraphicsLineItem* m_previewLine = nullptr;
    QGraphicsTextItem* m_previewText = nullptr;
    QString m_name;
    QColor m_colour;
    int m_width = 1;
    int m_position = 50;
    int m_style = Qt::SolidLine;
};
