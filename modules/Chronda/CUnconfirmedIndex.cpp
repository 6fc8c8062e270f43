/*
 * Keeps unconfirmed rows in doubly linked chains, found by identifier and then by device, so
 * lookups need not scan the log. The links live in the rows, and a non-null links.chain marks
 * membership. Rows point at their chain's map entry, which unordered_map keeps in place as it
 * grows; Remove therefore only unlinks and leaves an emptied chain in the map.
 */
#include "CUnconfirmedIndex.h"

#include "LogRecord.h"

void CUnconfirmedIndex::Insert(LogRecord* record)
{
    if (record->links.chain)
        return;
    UnconfirmedChain& chain = m_byIdentifier[record->identifier][record->apparatUID];
    record->links = {chain.last, nullptr, &chain};
    if (chain.last)
        chain.last->links.next = record;
    else
        chain.first = record;
    chain.last = record;
    m_steps += 2;
}

void CUnconfirmedIndex::Remove(LogRecord* record)
{
    UnconfirmedLinks& links = record->links;
    if (!links.chain)
        return;
    // In a chain A, B, C, removing B joins A to C; removing A makes B the chain's first, and
    // removing C makes B its last.
    if (links.previous)
        links.previous->links.next = links.next;
    else
        links.chain->first = links.next;
    if (links.next)
        links.next->links.previous = links.previous;
    else
        links.chain->last = links.previous;
    links = {};
    ++m_steps;
}

bool CUnconfirmedIndex::Contains(const QString& identifier, quint64 uid) const
{
    ++m_steps;
    const auto byUid = m_byIdentifier.constFind(identifier);
    if (byUid == m_byIdentifier.cend())
        return false;
    const auto chain = byUid->find(uid);
    // A chain emptied by Remove is still found here, so its first row decides.
    return chain != byUid->cend() && chain->second.first;
}

void CUnconfirmedIndex::AppendChain(const UnconfirmedChain& chain, QList<LogRecord*>* rows) const
{
    for (LogRecord* record = chain.first; record; record = record->links.next) {
        rows->append(record);
        ++m_steps;
    }
}

void CUnconfirmedIndex::AppendOfApparat(quint64 uid, QList<LogRecord*>* rows) const
{
    for (const Chains& chains : m_byIdentifier) {
        ++m_steps;
        const auto chain = chains.find(uid);
        if (chain != chains.cend())
            AppendChain(chain->second, rows);
    }
}

void CUnconfirmedIndex::AppendOfIdentifier(const QString& identifier, std::optional<quint64> uid,
                                           QList<LogRecord*>* rows) const
{
    ++m_steps;
    const auto byUid = m_byIdentifier.constFind(identifier);
    if (byUid == m_byIdentifier.cend())
        return;
    if (!uid) {
        for (const auto& [source, chain] : *byUid)
            AppendChain(chain, rows);
        return;
    }
    const auto chain = byUid->find(*uid);
    if (chain != byUid->cend())
        AppendChain(chain->second, rows);
}

QStringList CUnconfirmedIndex::Identifiers() const
{
    return m_byIdentifier.keys();
}

void CUnconfirmedIndex::Clear()
{
    for (Chains& chains : m_byIdentifier) {
        for (auto& [uid, chain] : chains) {
            for (LogRecord* record = chain.first; record;) {
                // Read before the links are reset, or the rest of the chain would be out of reach.
                // The rows must still exist at this point.
                LogRecord* next = record->links.next;
                record->links = {};
                record = next;
            }
        }
        // A fresh map also releases the bucket table, which clear() may keep.
        chains = Chains();
    }
}
