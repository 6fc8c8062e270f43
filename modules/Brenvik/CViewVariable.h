#pragma once

#include <QCoreApplication>
#include <QMutex>
#include <QString>
#include <QVariant>

#include <atomic>

class CViewDocument;

// One value of the device that the view polls, named by a variable reference
// "[word@][word:][MODULE|]name[.index]".
class CViewVariable
{
    Q_DECLARE_TR_FUNCTIONS(CViewVariable)

public:
    // Splits the reference and resolves its OID through the document.
    CViewVariable(CViewDocument* document, const QString& reference);
    CViewVariable(const CViewVariable&) = delete;
    CViewVariable& operator=(const CViewVariable&) = delete;

    CViewDocument* Document() const { return m_document; }
    QString Reference() const { return m_reference; }
    // The text before the first at-sign; empty without one.
    QString AtSignPart() const { return m_atSignPart; }
    // The text before the first colon after the at-sign part; empty without one.
    QString ColonPart() const { return m_colonPart; }
    QString Oid() const { return m_oid; }

    QString Value() const;
    bool IsFailed() const;
    // Read without the lock.
    bool IsChanged() const { return m_changed.load(std::memory_order_relaxed); }
    void SetFailed();
    // Asks the SNMP service for the value of the document's device, quietly on session 0;
    // the outcome arrives as a read result of the device.
    void StartRead();
    // Clears failed; the value's text, or the label the OID's enumeration gives the value
    // when the value is an integer; changed tells whether the text differs from the last.
    void SetValue(const QVariant& value);

private:
    CViewDocument* m_document;
    QString m_reference;
    QString m_atSignPart;
    QString m_colonPart;
    QString m_oid;
    QString m_value;
    bool m_failed = false;
    std::atomic<bool> m_changed = false;
    mutable QMutex m_lock;
};
