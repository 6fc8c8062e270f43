/*
 * Compares two log rows by texts borrowed from the log model, leaving the rest to the base class.
 */
#include "CLogProxyModel.h"

#include "CChrondaModel.h"

CLogProxyModel::CLogProxyModel(CChrondaModel* log, QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_log(log)
{
    setSourceModel(log);
}

bool CLogProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // Stored texts match the display role only; another sort role, or the priority column, yields
    // null and goes to the base class.
    const QString* leftText = sortRole() == Qt::DisplayRole ? m_log->ShownText(left) : nullptr;
    const QString* rightText = leftText ? m_log->ShownText(right) : nullptr;
    if (!rightText)
        return QSortFilterProxyModel::lessThan(left, right);
    if (isSortLocaleAware())
        return leftText->localeAwareCompare(*rightText) < 0;
    return leftText->compare(*rightText, sortCaseSensitivity()) < 0;
}
