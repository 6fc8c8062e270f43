#pragma once

#include "CPrinting.h"
#include "ui_Dialog_Printing.h"

#include <QDialog>

class QPrinter;

// The choices of one print of the map, the page count and scale they give, and the way
// to Qt's page set-up, preview and print dialogs.
class CDialog_Printing : public QDialog
{
    Q_OBJECT

public:
    CDialog_Printing(CPrinting* printing, QWidget* parent = nullptr);

public slots:
    void OnPrint();
    void OnPageSetup();
    void slotPaintPreview(QPrinter* printer);
    void slotPreviewClicked();
    void ShowRealPaging();
    void reject() override;

private:
    void StoreParams();
    bool ReadVisibleAreaOnly() const;
    int ReadPaging() const;
    // True when printed; otherwise the operator is told why.
    bool Reported(CPrinting::Result result);

    Ui_Dialog_Printing m_ui;
    CPrinting* m_printing;
};
