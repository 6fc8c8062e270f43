#pragma once

#include "EventPriorityProperties.h"
#include "ui_EventPriorityPropertiesDlg.h"

#include <QDialog>
#include <QMap>

class IKernel;

// Edits the marker shape and the two colours of all seven event priorities at once; the
// kernel receives every record on OK and nothing otherwise.
class CEventPriorityPropertiesDlg : public QDialog, public Ui_EventPriorityPropertiesDlg
{
    Q_OBJECT

public:
    CEventPriorityPropertiesDlg(IKernel* kernel, QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    void accept() override;

public slots:
    void OnPrioritySelectionChanged(int NewIndex);
    void OnShapeSelectionChanged(int NewIndex);
    void OnSelectItemColor();
    void OnSelectLogLineColor();

private:
    // The working record of the chosen priority; shape 0 and invalid colours when none.
    EventPriorityProperties CurrentProperties() const;
    void LoadPriorities();
    void UpdateItemPreview();
    void UpdateLogLinePreview();

    IKernel* m_kernel;
    QMap<int, EventPriorityProperties> m_properties;
    // Set while the shape list follows a newly chosen priority, so that the move is not
    // taken for an edit.
    bool m_updating = false;
};
