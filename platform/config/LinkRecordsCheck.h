#pragma once

#include <QCoreApplication>
#include <QString>

struct StoredLink;

// The shape the items container demands of a stored link before it builds one:
// one chain of segments from one end item through every bend point to the other.
// A link it would refuse must stop the whole load instead of vanishing from it.
class LinkRecordsCheck
{
    Q_DECLARE_TR_FUNCTIONS(LinkRecordsCheck)
public:
    // Empty when the link can be built; otherwise what is wrong with it.
    static QString Fault(const StoredLink& link);
};
