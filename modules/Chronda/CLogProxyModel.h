#pragma once

#include <QSortFilterProxyModel>

class CChrondaModel;

// A log page's sort and filter proxy. It sorts by the display texts as QSortFilterProxyModel
// does, but reads the texts of the log's rows directly instead of through QVariant: every
// turn of a flood of events sorts its new rows in, thousands of comparisons.
class CLogProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit CLogProxyModel(CChrondaModel* log, QObject* parent = nullptr);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    CChrondaModel* m_log;
};
