/*
 * Edits a working copy of the kernel's priority records and writes it back in one go on OK. The
 * constructor loads the copy, fills both lists and shows the first priority before it connects any
 * signal. After that, choosing a priority refreshes the shape list and both previews from the
 * copy, and each edit changes the chosen priority's record and redraws the preview it affects.
 */
#include "CEventPriorityPropertiesDlg.h"

#include "CItem.h"
#include "IEventTypes.h"
#include "IKernel.h"
#include "LogLineSample.h"
#include "RemoveContextHelpButton.h"

#include <QColorDialog>

namespace {

// Priorities run from 0 to 6, and the row in the priority list is the priority itself.
const int kPriorityCount = 7;

} // namespace

CEventPriorityPropertiesDlg::CEventPriorityPropertiesDlg(IKernel* kernel, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_kernel(kernel)
{
    setupUi(this);
    RemoveContextHelpButton(this);
    // Must precede the first OnPrioritySelectionChanged call below, which reads the working copy.
    LoadPriorities();
    // Without event types the list stays empty and its index is -1; the edit slots then do
    // nothing.
    if (const IEventTypes* types = m_kernel->GetEventTypes()) {
        for (int priority = 0; priority < kPriorityCount; ++priority)
            m_Combo_Priority->addItem(types->GetPriorityName(priority));
    }
    // The row index is the marker code.
    m_Combo_Shapes->addItem(tr("Нет", "no marker"));
    m_Combo_Shapes->addItem(tr("Квадрат"));
    m_Combo_Shapes->addItem(tr("Окружность"));
    m_Combo_Shapes->addItem(tr("Ромб"));
    m_Combo_Shapes->addItem(tr("Треугольник"));
    m_Combo_Shapes->addItem(tr("Перечеркнутый квадрат"));
    // Called by hand because nothing is connected yet. The argument is ignored: the slot reads the
    // list's current row.
    OnPrioritySelectionChanged(0);

    connect(m_Combo_Priority, &QComboBox::currentIndexChanged, this,
            &CEventPriorityPropertiesDlg::OnPrioritySelectionChanged);
    connect(m_Combo_Shapes, &QComboBox::currentIndexChanged, this,
            &CEventPriorityPropertiesDlg::OnShapeSelectionChanged);
    connect(m_Button_ItemColor, &QPushButton::clicked, this, &CEventPriorityPropertiesDlg::OnSelectItemColor);
    connect(m_Button_LogLineColor, &QPushButton::clicked, this, &CEventPriorityPropertiesDlg::OnSelectLogLineColor);
    connect(m_Button_OK, &QPushButton::clicked, this, &CEventPriorityPropertiesDlg::accept);
}

void CEventPriorityPropertiesDlg::accept()
{
    // The whole map goes over, untouched priorities included.
    m_kernel->SetPriorityProperties(m_properties);
    QDialog::accept();
}

void CEventPriorityPropertiesDlg::OnPrioritySelectionChanged(int)
{
    // Moving the shape list emits currentIndexChanged, which lands in OnShapeSelectionChanged; the
    // flag makes that slot return at once.
    m_updating = true;
    m_Combo_Shapes->setCurrentIndex(CurrentProperties().markerShape);
    m_updating = false;
    UpdateLogLinePreview();
    UpdateItemPreview();
}

void CEventPriorityPropertiesDlg::OnShapeSelectionChanged(int NewIndex)
{
    // Without a chosen priority there is no record to edit.
    const int priority = m_Combo_Priority->currentIndex();
    if (m_updating || priority < 0)
        return;
    m_properties[priority].markerShape = NewIndex;
    UpdateItemPreview();
}

void CEventPriorityPropertiesDlg::OnSelectItemColor()
{
    const int priority = m_Combo_Priority->currentIndex();
    if (priority < 0)
        return;
    const QColor initial = CurrentProperties().itemColour;
    const QColor chosen = QColorDialog::getColor(initial);
    // A cancelled colour dialog returns an invalid colour, which must not replace the stored one.
    if (!chosen.isValid() || chosen == initial)
        return;
    m_properties[priority].itemColour = chosen;
    UpdateItemPreview();
}

void CEventPriorityPropertiesDlg::OnSelectLogLineColor()
{
    const int priority = m_Combo_Priority->currentIndex();
    if (priority < 0)
        return;
    const QColor initial = CurrentProperties().logLineColour;
    const QColor chosen = QColorDialog::getColor(initial);
    if (!chosen.isValid() || chosen == initial)
        return;
    m_properties[priority].logLineColour = chosen;
    UpdateLogLinePreview();
}

EventPriorityProperties CEventPriorityPropertiesDlg::CurrentProperties() const
{
    // value() gives a default record for a missing key, such as -1, and adds nothing to the map,
    // so accept never hands over a stray entry.
    return m_properties.value(m_Combo_Priority->currentIndex());
}

void CEventPriorityPropertiesDlg::LoadPriorities()
{
    for (int priority = 0; priority < kPriorityCount; ++priority)
        m_properties.insert(priority, m_kernel->GetPriorityProperties(priority));
}

void CEventPriorityPropertiesDlg::UpdateItemPreview()
{
    const EventPriorityProperties properties = CurrentProperties();
    m_Label_ItemPicture->setPixmap(CItem::MakePreviewPixmap(m_kernel, QStringLiteral(":/defaultApparature.png"),
                                                            properties.itemColour, properties.markerShape));
}

void CEventPriorityPropertiesDlg::UpdateLogLinePreview()
{
    ShowLogLineColour(m_Edit_LogLine, CurrentProperties().logLineColour);
}
