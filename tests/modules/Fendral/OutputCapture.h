#pragma once

#include <QByteArray>
#include <QTemporaryFile>

// Sends this process's standard output and error to a file while it lives, so a test can
// look at everything the code under test printed, Qt's messages and libraries' included.
class OutputCapture
{
public:
    OutputCapture();
    ~OutputCapture();

    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    // Ends the capture (once) and returns what was written.
    QByteArray Finish();

private:
    QTemporaryFile m_file;
    int m_savedOut = -1;
    int m_savedErr = -1;
};
