/*
 * Lets the operator choose the area, paging and scale of a print and hands them to CPrinting,
 * which computes the paging and prints. While the dialog is open the widgets hold the choices: the
 * constructor fills them from the stored parameters, ShowRealPaging works out the hint from them,
 * and StoreParams hands them back before a preview is painted, before printing and on reject.
 */
#include "CDialog_Printing.h"

#include "RemoveContextHelpButton.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>

CDialog_Printing::CDialog_Printing(CPrinting* printing, QWidget* parent)
    : QDialog(parent)
    , m_printing(printing)
{
    m_ui.setupUi(this);
    RemoveContextHelpButton(this);

    const PrintingParams params = m_printing->GetParams();
    (params.visibleAreaOnly != 0 ? m_ui.m_Radio_ViewPort : m_ui.m_Radio_WholeScene)->setChecked(true);
    QRadioButton* paging[] = {m_ui.m_Radio_OnePage, m_ui.m_Radio_AspectRatio, m_ui.m_Radio_PageCounts};
    // The array order matches the codes of ReadPaging. A stored value out of range goes to the
    // nearest choice: -1 to one page, 5 to page counts.
    paging[std::clamp(params.paging, 0, 2)]->setChecked(true);
    // Rounded: a chosen percent comes back from its stored hundredth a hair below itself.
    m_ui.m_Spin_AspectRatio->setValue(qRound(params.scale * 100.0));
    m_ui.m_Spin_PagesX->setValue(params.pagesX);
    m_ui.m_Spin_PagesY->setValue(params.pagesY);

    // Called once by hand before the signals are connected, so filling the widgets above does not
    // compute the paging again and again.
    ShowRealPaging();
    for (QRadioButton* radio :
         {m_ui.m_Radio_WholeScene, m_ui.m_Radio_OnePage, m_ui.m_Radio_AspectRatio, m_ui.m_Radio_PageCounts})
        connect(radio, &QRadioButton::toggled, this, &CDialog_Printing::ShowRealPaging);
    for (QSpinBox* spin : {m_ui.m_Spin_AspectRatio, m_ui.m_Spin_PagesX, m_ui.m_Spin_PagesY})
        connect(spin, &QSpinBox::valueChanged, this, &CDialog_Printing::ShowRealPaging);
    connect(m_ui.m_Button_PageSetup, &QPushButton::clicked, this, &CDialog_Printing::OnPageSetup);
    connect(m_ui.previewBtn, &QPushButton::clicked, this, &CDialog_Printing::slotPreviewClicked);
    connect(m_ui.m_Button_Print, &QPushButton::clicked, this, &CDialog_Printing::OnPrint);
    connect(m_ui.pushButton, &QPushButton::clicked, this, &CDialog_Printing::reject);
}

bool CDialog_Printing::ReadVisibleAreaOnly() const
{
    return !m_ui.m_Radio_WholeScene->isChecked();
}

int CDialog_Printing::ReadPaging() const
{
    if (m_ui.m_Radio_OnePage->isChecked())
        return 0;
    return m_ui.m_Radio_AspectRatio->isChecked() ? 1 : 2;
}

void CDialog_Printing::StoreParams()
{
    PrintingParams params;
    params.visibleAreaOnly = ReadVisibleAreaOnly() ? 1 : 0;
    params.paging = ReadPaging();
    params.scale = m_ui.m_Spin_AspectRatio->value() / 100.0;
    params.pagesX = m_ui.m_Spin_PagesX->value();
    params.pagesY = m_ui.m_Spin_PagesY->value();
    m_printing->SetParams(params);
}

void CDialog_Printing::ShowRealPaging()
{
    const bool onePage = m_ui.m_Radio_OnePage->isChecked();
    int pagesX = onePage ? 1 : m_ui.m_Spin_PagesX->value();
    int pagesY = onePage ? 1 : m_ui.m_Spin_PagesY->value();
    double scale = m_ui.m_Spin_AspectRatio->value() / 100.0;
    // One page is asked for as paging 2 with 1 x 1 pages, so code 0 is not passed on. The counts
    // and the scale go in by pointer and are shown as the call leaves them. The limit of 1.0e9
    // below keeps a huge scale within the range of int.
    m_printing->ComputePaging(ReadVisibleAreaOnly(), onePage ? 2 : ReadPaging(), &pagesX, &pagesY, &scale);
    // A given scale is shown as chosen; a computed one is cut to whole percents.
    int percent = ReadPaging() == 1 ? m_ui.m_Spin_AspectRatio->value() : int(std::min(scale * 100.0, 1.0e9));
    // For one page the hint stops at 100: a computed scale of 2.5 shows as 100%, one of 0.4 as
    // 40%.
    if (onePage)
        percent = std::min(percent, 100);
    m_ui.m_Label_Hint->setText(tr("Фактические параметры: %1 x %2 страниц, %3%").arg(pagesX).arg(pagesY).arg(percent));
}

bool CDialog_Printing::Reported(CPrinting::Result result)
{
    if (result == CPrinting::Result::Printed)
        return true;
    QMessageBox::warning(this, tr("Печать"), CPrinting::ResultText(result), QMessageBox::Ok);
    return false;
}

void CDialog_Printing::OnPageSetup()
{
    QPageSetupDialog dialog(CPrinting::ProgramPrinter(), this);
    dialog.exec();
    // The paper may have changed, and the page count with it.
    ShowRealPaging();
}

void CDialog_Printing::slotPaintPreview(QPrinter* printer)
{
    // The preview asks for painting again when its page settings change, so each time the hint is
    // renewed and the choices are stored before the pages are drawn.
    ShowRealPaging();
    StoreParams();
    Reported(m_printing->PrintTo(printer));
}

void CDialog_Printing::slotPreviewClicked()
{
    QPrintPreviewDialog preview(CPrinting::ProgramPrinter(), this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, &CDialog_Printing::slotPaintPreview);
    preview.exec();
}

void CDialog_Printing::OnPrint()
{
    QPrintDialog dialog(CPrinting::ProgramPrinter(), this);
    // Replaces the default options as a whole, so page ranges are not offered.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    ShowRealPaging();
    if (!accepted)
        return;

    // Remembers just the widgets switched off here, so those disabled earlier stay disabled after
    // a failed print. A child whose parent was switched off first already reads as disabled; it is
    // not listed and comes back with its parent.
    QList<QWidget*> disabled;
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child->isEnabled()) {
            child->setEnabled(false);
            disabled.append(child);
        }
    }
    // Lets the disabled look be painted before printing starts, while clicks and keys are held
    // back.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    StoreParams();
    if (Reported(m_printing->Print())) {
        accept();
        return;
    }
    // Not printed: the choices stay open for another try.
    for (QWidget* child : std::as_const(disabled))
        child->setEnabled(true);
}

void CDialog_Printing::reject()
{
    // Escape and the window's close button also end here, so the choices are kept without
    // printing.
    StoreParams();
    QDialog::reject();
}
