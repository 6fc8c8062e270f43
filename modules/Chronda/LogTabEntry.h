#pragma once

#include <QPointer>
#include <QTableView>

class CLogViewFitter;
class QSortFilterProxyModel;

// One log page in the bottom tab widget.
struct LogTabEntry
{
    // The page's index in the tab widget when it was added.
    int tabIndex = -1;
    // Owned by the module object.
    QSortFilterProxyModel* proxy = nullptr;
    // Children of the tab widget's page, which may be gone before the module.
    QPointer<QTableView> view;
    QPointer<QWidget> frame;
    // Owned by the module object.
    CLogViewFitter* fitter = nullptr;
};
