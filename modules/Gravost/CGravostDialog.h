#pragma once

#include "ItemParams.h"
#include "ui_GravostDialog.h"

#include <QDialog>

class IKernel;

// Adds devices of the catalogue's models to the shown map: the chosen model gives the
// picture and the OID list, the operator the name, address and description; every other
// parameter is the items container's default for a device. Stays open after each addition.
class CGravostDialog : public QDialog, public Ui_GravostDialog
{
    Q_OBJECT

public:
    CGravostDialog(IKernel* kernel, QWidget* parent);

public slots:
    void slotAddApparature();
    void slotModelChanged(int index);

private:
    IKernel* m_kernel;
    // Filled step by step: the defaults, then the model's, then the operator's fields.
    ItemParams m_params;
};
