/*
 * Keeps one polled value of the device as display text under a mutex. The constructor splits the
 * reference and resolves the OID that StartRead asks for; the outcome comes back later through
 * SetValue or SetFailed. SetFailed leaves the last text in place, and the next SetValue clears the
 * failure.
 */
#include "CViewVariable.h"

#include "CViewDocument.h"
#include "IKernel.h"
#include "ISMIData.h"
#include "ISNMP.h"
#include "IViewHost.h"

#include <QMap>
#include <QMutexLocker>

CViewVariable::CViewVariable(CViewDocument* document, const QString& reference)
    : m_document(document)
    , m_reference(reference)
    , m_value(tr("<Пустая переменная>"))
{
    // "a@b:M|n.1" gives "a", "b" and the OID of "M|n.1". The at-sign is cut first, so a colon
    // before it stays in that part.
    QString rest = reference;
    const qsizetype atSign = rest.indexOf(u'@');
    if (atSign >= 0) {
        m_atSignPart = rest.left(atSign);
        rest = rest.mid(atSign + 1);
    }
    const qsizetype colon = rest.indexOf(u':');
    if (colon >= 0) {
        m_colonPart = rest.left(colon);
        rest = rest.mid(colon + 1);
    }
    m_oid = document->ResolveName(rest);
}

QString CViewVariable::Value() const
{
    QMutexLocker lock(&m_lock);
    return m_value;
}

bool CViewVariable::IsFailed() const
{
    QMutexLocker lock(&m_lock);
    return m_failed;
}

void CViewVariable::SetFailed()
{
    QMutexLocker lock(&m_lock);
    m_failed = true;
}

void CViewVariable::StartRead()
{
    IKernel* kernel = m_document->Kernel();
    ISNMP* snmp = kernel ? kernel->GetSNMP() : nullptr;
    IViewHost* host = m_document->Host();
    if (snmp && host)
        snmp->StartAsyncRead(host->GetDeviceUID(), m_oid, 0, true);
}

void CViewVariable::SetValue(const QVariant& value)
{
    QString text = value.toString();
    bool isInteger = false;
    const int number = value.toInt(&isInteger);
    if (isInteger) {
        IKernel* kernel = m_document->Kernel();
        if (ISMIData* mib = kernel ? kernel->GetSMIData() : nullptr) {
            QMap<int, QString> labels;
            mib->GetEnumValues(m_oid, &labels);
            text = labels.value(number, text);
        }
    }
    // Taken after the MIB lookup, so readers do not wait for it. A 1 labelled "up" after "down"
    // sets changed; a second 1 clears it.
    QMutexLocker lock(&m_lock);
    m_failed = false;
    m_changed.store(text != m_value, std::memory_order_relaxed);
    m_value = text;
}
