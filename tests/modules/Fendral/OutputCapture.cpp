/*
 * Redirects at descriptor level with dup2, keeping duplicates of the originals for Finish to
 * restore.
 */
#include "OutputCapture.h"

#include <unistd.h>

#include <cstdio>

OutputCapture::OutputCapture()
{
    if (!m_file.open())
        return;
    // Text buffered before the capture must still reach the old output.
    std::fflush(stdout);
    std::fflush(stderr);
    m_savedOut = ::dup(STDOUT_FILENO);
    m_savedErr = ::dup(STDERR_FILENO);
    ::dup2(m_file.handle(), STDOUT_FILENO);
    ::dup2(m_file.handle(), STDERR_FILENO);
}

OutputCapture::~OutputCapture()
{
    Finish();
}

QByteArray OutputCapture::Finish()
{
    if (m_savedOut < 0)
        return QByteArray();
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(m_savedOut, STDOUT_FILENO);
    ::dup2(m_savedErr, STDERR_FILENO);
    ::close(m_savedOut);
    ::close(m_savedErr);
    m_savedOut = m_savedErr = -1;
    // The redirected descriptors shared this file's offset, so their writes moved it.
    m_file.seek(0);
    return m_file.readAll();
}
