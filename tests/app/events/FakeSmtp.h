#pragma once

#include "SendMailParams.h"

#include <QFile>
#include <QLibrary>
#include <QList>

// The test-side handle of FakeSmtpLibrary once it sits in a program folder: the program's
// sender and the test load the same file, so they share its record.
class FakeSmtp
{
public:
    // Copies the fake library (FAKE_SMTP_LIBRARY) into the folder under the name the sender
    // loads, unless it is there already.
    static bool PutInto(const QString& programFolder)
    {
        const QString target = programFolder + QStringLiteral("/libSMTP.so");
        return QFile::exists(target) || QFile::copy(qEnvironmentVariable("FAKE_SMTP_LIBRARY"), target);
    }

    explicit FakeSmtp(const QString& programFolder)
        : m_library(programFolder + QStringLiteral("/SMTP"))
    {
        m_calls = reinterpret_cast<CallsFn>(m_library.resolve("FakeSmtp_Calls"));
        m_hold = reinterpret_cast<HoldFn>(m_library.resolve("FakeSmtp_Hold"));
        m_waitInside = reinterpret_cast<WaitInsideFn>(m_library.resolve("FakeSmtp_WaitInside"));
    }

    bool IsLoaded() const { return m_calls && m_hold && m_waitInside; }
    QList<SendMailParams> Calls() const
    {
        QList<SendMailParams> calls;
        m_calls(&calls);
        return calls;
    }
    void Hold(bool hold) { m_hold(hold); }
    bool WaitInside(int timeoutMs = 5000) { return m_waitInside(timeoutMs); }

private:
    using CallsFn = void (*)(QList<SendMailParams>*);
    using HoldFn = void (*)(bool);
    using WaitInsideFn = bool (*)(int);

    QLibrary m_library;
    CallsFn m_calls = nullptr;
    HoldFn m_hold = nullptr;
    WaitInsideFn m_waitInside = nullptr;
};
