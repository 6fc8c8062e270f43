#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

// Names and texts that a hostile file, device, trap or server may bring, and a watch on
// the named pipe they point at. Shown as rich text, such a text makes Qt load its image:
// the pipe blocks the GUI thread for good in open(), /dev/zero is read until memory runs
// out. Here the pipe has a writer in waiting, so a reader that opens it is let through
// (it reads an empty image) and recorded instead of hanging the test.
class HostileText
{
public:
    HostileText();
    ~HostileText();
    HostileText(const HostileText&) = delete;
    HostileText& operator=(const HostileText&) = delete;

    // False when the pipe could not be made.
    bool IsValid() const { return m_valid; }
    // The texts with `name` after the markup: the pipe's first, so that a fault shows as a
    // failure before /dev/zero is tried.
    QStringList Texts(const QString& name) const;
    QString PipePath() const { return m_pipe; }
    // Whether anything opened the pipe for reading since the watch began.
    bool PipeOpened() const { return m_opened.load(); }
    // What Qt shows for a tool tip or a label of automatic format: rich text as its
    // document's plain text, anything else as it is. Ask only once nothing opened the pipe.
    static QString Shown(const QString& text);

private:
    void Watch();

    QTemporaryDir m_dir;
    QString m_pipe;
    bool m_valid = false;
    std::atomic<bool> m_opened{false};
    std::atomic<bool> m_ending{false};
    std::thread m_watch;
};
