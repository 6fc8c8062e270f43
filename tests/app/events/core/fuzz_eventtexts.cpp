// Event texts built from outside data: a template and trap values in, a description and a
// syslog line out. Input: the template, then the parameters, separated by NUL bytes.
#include "CSyslogSender.h"
#include "FormatEventDescription.h"

#include <QByteArrayList>
#include <QDateTime>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayList pieces =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0');
    QList<QVariant> parameters;
    for (qsizetype i = 1; i < pieces.size(); ++i)
        parameters.append(QString::fromUtf8(pieces.at(i)));
    const QString description = FormatEventDescription(QString::fromUtf8(pieces.at(0)), parameters);
    const QByteArray line = CSyslogSender::FormatLine(QStringLiteral("fuzz"),
                                                      QDateTime(QDate(2026, 3, 5), QTime(9, 4, 7)), description, 1, 6);
    if (line.size() > 1024 || line.contains('\n') || line.contains('\r'))
        std::abort();
    return 0;
}
