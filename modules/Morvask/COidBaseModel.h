#pragma once

#include "DeviceRef.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

class IKernel;
class ISMIData;

// What the two OID models share: the fixed list of instance OIDs they show, the
// OIDs edited and not yet written, and the colours and edit rules of a cell. Values
// are read from the device at every request.
class COidBaseModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    COidBaseModel(IKernel* kernel, quint64 uid, bool writable);

    int OidCount() const;
    // "" outside the list.
    QString OidAt(int position) const;
    // The OID a cell shows; "" for an invalid index or a cell without an entry.
    QString OidOf(const QModelIndex& index) const;
    void SetChanged(const QString& oid, bool changed);
    void GetChangedOids(QStringList* out) const;
    // Values that the last read did not refresh: grey, italic, with a tool tip saying so.
    void SetNotRefreshed(const QSet<QString>& oids);
    QStringList Oids() const { return m_oids; }

    // The OIDs a model shows, out of the device's keys in SortedOids order: without
    // restrict every key; else, pattern by pattern, every key in which the pattern
    // followed by a dot occurs or that is the pattern itself (wildcards allowed), so a
    // key appears once per pattern it matches.
    static QStringList SelectOids(const QStringList& keys, bool restrict, const QStringList& patterns,
                                  bool skipEmptyPatterns);
    // The OIDs ordered by OidLess, texts equal as numbers in text order.
    static QStringList SortedOids(const QStringList& oids);
    // Dotted OIDs compared part by part as numbers (a part that is no number counts as 0);
    // of two OIDs equal as far as the shorter goes, the shorter comes first. A strict order:
    // an OID is never less than itself.
    static bool OidLess(const QString& a, const QString& b);

    QModelIndex parent(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

protected:
    // A cell's index that carries no entry of the OID list.
    static constexpr quintptr NoEntry = ~quintptr(0);

    // The key OidLess compares: each part of the dotted OID as eight big-endian bytes, so
    // that the keys' byte order is the order of the numbers.
    static QByteArray OidKey(const QString& oid);
    // Sets the OID list and indexes each OID's first position in it.
    void SetOids(const QStringList& oids);
    // The first position of oid in the OID list; -1 when it is not there.
    qsizetype PositionOf(const QString& oid) const;

    ISMIData* Smi() const;
    bool IsOidWritable(const QString& oid) const;
    QVariant ValueText(const QString& oid) const;
    // The display text of a cell that shows oid.
    virtual QVariant DisplayText(const QModelIndex& index, const QString& oid) const = 0;
    // Whether the column shows values, the only cells that may be edited.
    virtual bool IsValueColumn(int column) const = 0;

    IKernel* m_kernel;
    DeviceRef m_device;
    bool m_writable;
    QStringList m_oids;
    QHash<QString, qsizetype> m_positions;
    QStringList m_changed;
    QSet<QString> m_notRefreshed;
    const QColor m_changedColour = Qt::red;
    const QColor m_writableColour = Qt::blue;
    const QColor m_plainColour = Qt::black;
    const QColor m_notRefreshedColour = Qt::gray;
};
