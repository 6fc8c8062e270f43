#pragma once

#include "ui_SelectNamesDlg.h"

#include <QDialog>
#include <QStringList>

class IKernel;

// Offers the names of all event types but one and returns those the operator picked.
class CSelectNamesDlg : public QDialog, public Ui_SelectNamesDlg
{
    Q_OBJECT

public:
    // excludedName is left out of the list (exact comparison). Without event types the
    // list is empty.
    CSelectNamesDlg(IKernel* kernel, const QString& excludedName, QWidget* parent = nullptr);

    void accept() override;

    // The selected names in the list's report order; empty unless closed with OK.
    QStringList GetSelectedNames() const;

private:
    bool m_accepted = false;
};
