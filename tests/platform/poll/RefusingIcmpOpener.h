#pragma once

#include "IIcmpSocketOpener.h"

#include <cerrno>

// A system where neither kind of ICMP socket may be opened.
class RefusingIcmpOpener : public IIcmpSocketOpener
{
public:
    int Open(bool*) override
    {
        ++attempts;
        errno = EPERM;
        return -1;
    }

    int attempts = 0;
};
