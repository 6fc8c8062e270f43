#include "HostileText.h"

#include <QTextDocument>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

HostileText::HostileText()
{
    m_pipe = m_dir.filePath(QStringLiteral("fifo"));
    m_valid = m_dir.isValid() && ::mkfifo(m_pipe.toLocal8Bit().constData(), 0600) == 0;
    if (m_valid)
        m_watch = std::thread([this] { Watch(); });
}

HostileText::~HostileText()
{
    if (!m_valid)
        return;
    m_ending = true;
    // A reader of our own lets the waiting writer's open() return.
    const int reader = ::open(m_pipe.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK);
    m_watch.join();
    if (reader >= 0)
        ::close(reader);
}

void HostileText::Watch()
{
    const QByteArray path = m_pipe.toLocal8Bit();
    while (!m_ending) {
        // Blocks until a reader opens the pipe; the reader's read() ends at the close.
        const int writer = ::open(path.constData(), O_WRONLY);
        if (!m_ending)
            m_opened = true;
        if (writer >= 0)
            ::close(writer);
    }
}

QStringList HostileText::Texts(const QString& name) const
{
    return {QStringLiteral("<img src=\"%1\">").arg(m_pipe) + name, QStringLiteral("<img src=\"/dev/zero\">") + name};
}

QString HostileText::Shown(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}
