/*
 * Copies the state of one link into the dialog's widgets and fields, redraws a small preview after
 * each change and writes the result back only when OK is pressed. The change slots follow one
 * path: they take the new value into a field, then call DrawPreview, which builds the picture from
 * the fields alone. OnOK reads the name, label segment, width, style and label position from the
 * widgets, and the colour from m_colour, which has no widget of its own. Closing the dialog any
 * other way leaves the link as it was.
 */
#include "CLinkDialog.h"

#include "IEditableLink.h"
#include "IKernel.h"
#include "RemoveContextHelpButton.h"
#include "SegmentRecord.h"
#include "UserRole.h"

#include <QColorDialog>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsTextItem>
#include <QList>
#include <QPen>

namespace {

constexpr int PositionMin = 30;
constexpr int PositionMax = 70;

// Picks the entry whose data equals value. A value the list lacks falls back to the first entry: a
// width of 12, with entries for 1 to 9, selects width 1.
void SelectData(QComboBox* combo, int value)
{
    const int index = combo->findData(value);
    combo->setCurrentIndex(index < 0 ? 0 : index);
}

} // namespace

CLinkDialog::CLinkDialog(QWidget* parent, IEditableLink* link, IKernel* kernel)
    : QDialog(parent)
    , m_link(link)
{
    setupUi(this);
    RemoveContextHelpButton(this);
    graphicsView->setScene(&m_previewScene);

    // The preview is two boxes with a gap of 70 between them, joined by the line. The label's Z
    // value of 3 keeps it above the line's 2.
    m_upperRect = new QGraphicsRectItem(0, 0, 100, 30);
    m_lowerRect = new QGraphicsRectItem(0, 100, 100, 30);
    for (QGraphicsRectItem* rect : {m_upperRect, m_lowerRect}) {
        rect->setBrush(Qt::NoBrush);
        rect->setZValue(10.0);
        m_previewScene.addItem(rect);
    }
    m_previewLine = new QGraphicsLineItem(50, 30, 50, 100);
    m_previewLine->setZValue(2.0);
    m_previewScene.addItem(m_previewLine);
    m_previewText = new QGraphicsTextItem(QStringLiteral("text"));
    m_previewText->setPos(50, 50);
    m_previewText->setZValue(3.0);
    m_previewScene.addItem(m_previewText);

    // The lists are filled before the signals are connected, so the first addItem, which makes
    // entry 0 current, does not overwrite m_width or m_style.
    for (int width = 1; width <= 9; ++width)
        linkWidthCombo->addItem(QString::number(width), width);
    linkStyleCombo->addItem(tr("Сплошная"), int(Qt::SolidLine));
    linkStyleCombo->addItem(tr("Пунктир"), int(Qt::DashLine));
    linkStyleCombo->addItem(tr("Точки"), int(Qt::DotLine));
    linkStyleCombo->addItem(tr("Штрих-пунктир"), int(Qt::DashDotLine));

    // From here on, setting a widget below can run a slot and so DrawPreview; the preview items
    // must already exist.
    connect(OKBtn, &QPushButton::clicked, this, &CLinkDialog::OnOK);
    connect(linkColorBtn, &QPushButton::clicked, this, &CLinkDialog::slotLinkColor);
    connect(linkWidthCombo, &QComboBox::currentIndexChanged, this, &CLinkDialog::slotLinkWidthChange);
    connect(linkStyleCombo, &QComboBox::currentIndexChanged, this, &CLinkDialog::slotLinkStyleChange);
    connect(linkPosSlider, &QSlider::valueChanged, this, &CLinkDialog::slotLinkPosChanged);
    connect(linkNameEdit, &QLineEdit::textChanged, this, &CLinkDialog::slotLinkNameChanged);

    m_name = m_link->GetName();
    linkNameEdit->setText(m_name);

    QList<SegmentRecord> segments;
    m_link->GetSegmentRecords(&segments);
    const int labelSegment = m_link->GetLabelSegmentIndex();
    // The link may report an index outside its segments, for example with no segments at all. The
    // dialog then starts from default parameters and the middle position.
    const bool hasLabelSegment = labelSegment >= 0 && labelSegment < segments.size();
    const LinkParams labelParams = hasLabelSegment ? segments.at(labelSegment).params : LinkParams();

    const float labelPosition = hasLabelSegment ? labelParams.labelPosition : 0.5f;
    // The link keeps the position as a fraction and the slider as a percentage: 0.5 becomes 50. A
    // stored 0.25 becomes 25, which ClampSlider raises to 30.
    linkPosSlider->setValue(static_cast<int>(labelPosition * 100));
    ClampSlider();
    m_position = linkPosSlider->value();

    // The maximum first, so that the index is not clamped by the default one.
    textPositionSpinBox->setMaximum(segments.size() - 1);
    textPositionSpinBox->setValue(labelSegment);
    // With one segment the maximum is 0, so there is nothing to choose.
    textPositionSpinBox->setEnabled(textPositionSpinBox->maximum() > 0);

    m_colour = hasLabelSegment ? labelParams.colour : QColor();
    m_width = hasLabelSegment ? labelParams.width : 0;
    m_style = hasLabelSegment ? labelParams.style : int(Qt::SolidLine);
    SelectData(linkWidthCombo, m_width);
    SelectData(linkStyleCombo, m_style);

    DrawPreview();

    // Lower roles can open the dialog and try the preview but cannot apply it. A null kernel
    // counts as no rights.
    OKBtn->setEnabled(kernel && kernel->GetUserRole() >= UserRoleSeniorOperator);
}

// Deleting an item takes it out of its scene. This body runs before m_previewScene is destroyed,
// so the scene does not delete the items again.
CLinkDialog::~CLinkDialog()
{
    delete m_upperRect;
    delete m_lowerRect;
    delete m_previewLine;
    delete m_previewText;
}

void CLinkDialog::ClampSlider()
{
    if (linkPosSlider->value() < PositionMin)
        linkPosSlider->setValue(PositionMin);
    else if (linkPosSlider->value() > PositionMax)
        linkPosSlider->setValue(PositionMax);
}

void CLinkDialog::OnOK()
{
    ClampSlider();
    m_link->SetName(linkNameEdit->text());
    m_link->SetLabelSegmentIndex(textPositionSpinBox->value());
    const bool all = applyToAllSegmentsCheck->isChecked();
    m_link->ApplyColor(m_colour, all);
    m_link->ApplyWidth(linkWidthCombo->currentData().toInt(), all);
    m_link->ApplyStyle(linkStyleCombo->currentData().toInt(), all);
    // The clamped slider gives a fraction from 0.3 to 0.7.
    m_link->ApplyLabelPosition(static_cast<float>(linkPosSlider->value()) / 100.0f);
    accept();
}

void CLinkDialog::slotLinkColor()
{
    const QColor colour = QColorDialog::getColor(m_colour, this);
    // A cancelled colour dialog returns an invalid colour, and the present one is kept.
    if (colour.isValid())
        m_colour = colour;
    DrawPreview();
}

void CLinkDialog::slotLinkWidthChange(int i)
{
    m_width = linkWidthCombo->itemData(i, Qt::UserRole).toInt();
    DrawPreview();
}

void CLinkDialog::slotLinkStyleChange(int i)
{
    m_style = linkStyleCombo->itemData(i, Qt::UserRole).toInt();
    DrawPreview();
}

void CLinkDialog::slotLinkPosChanged(int)
{
    // Clamping may set the slider again and re-enter this slot once; the nested call finds the
    // value in range and goes no deeper.
    ClampSlider();
    m_position = linkPosSlider->value();
    DrawPreview();
}

void CLinkDialog::slotLinkNameChanged(QString text)
{
    m_name = text;
    DrawPreview();
}

void CLinkDialog::DrawPreview()
{
    m_previewLine->setPen(QPen(QBrush(m_colour, Qt::SolidPattern), m_width, static_cast<Qt::PenStyle>(m_style),
                               Qt::RoundCap, Qt::RoundJoin));
    const QRectF upper = m_upperRect->rect();
    const QRectF lower = m_lowerRect->rect();
    const QLineF line(QPointF(upper.center().x(), upper.bottom()), QPointF(lower.center().x(), lower.top()));
    m_previewLine->setLine(line);
    m_previewText->setPlainText(m_name);
    // The line runs from (50, 30) to (50, 100), so position 50 gives (50, 65) and position 30
    // gives (50, 51). The label is then shifted by half its size to centre it there.
    const QPointF anchor = line.pointAt(m_position / 100.0);
    m_previewText->setPos(anchor - m_previewText->boundingRect().center());
    // The scene is fitted again because a longer name widens the label.
    m_previewScene.setSceneRect(m_previewScene.itemsBoundingRect());
}
