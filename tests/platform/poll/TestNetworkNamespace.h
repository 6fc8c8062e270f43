#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>

// A host of its own for tests: a network namespace joined to ours by a veth pair, with
// addresses of a private /30. Removed on destruction. Needs root.
class TestNetworkNamespace
{
public:
    TestNetworkNamespace() = default;
    ~TestNetworkNamespace();
    TestNetworkNamespace(const TestNetworkNamespace&) = delete;
    TestNetworkNamespace& operator=(const TestNetworkNamespace&) = delete;

    bool Create(QString* error);
    // The far end's link goes down: its address stops answering.
    bool TakeDownFarEnd(QString* error);
    void Remove();
    QHostAddress FarAddress() const { return m_farAddress; }
    // Who inside may open unprivileged ICMP sockets ("first last" group ids).
    bool SetPingGroupRange(const QString& range, QString* error);
    // The namespace's file, for setns.
    QString Path() const;

private:
    static bool Ip(const QStringList& arguments, QString* error);

    QString m_name;
    QString m_nearLink;
    QString m_farLink;
    QHostAddress m_farAddress;
    bool m_created = false;
};
