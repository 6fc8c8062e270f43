/*
 * Carries out an event's local notifications without making the calling thread wait for them to
 * finish. A command line is started directly as a detached process, while sound and beep are
 * posted to the application's thread, so their outcome never reaches the caller.
 */
#include "NotificationActions.h"

#include "EventsLogging.h"

#include <QApplication>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QProcess>
#include <QSoundEffect>
#include <QStringList>
#include <QUrl>

namespace {

// Queues the call on the application's thread even when already there, so a dispatching
// thread never waits for it.
template <typename Function>
void PostToGuiThread(Function function)
{
    // With no application object there is no event loop to post to, and the call is dropped.
    QCoreApplication* app = QCoreApplication::instance();
    if (app)
        QMetaObject::invokeMethod(app, std::move(function), Qt::QueuedConnection);
}

} // namespace

bool RunCommandLine(const QString& commandLine)
{
    // An empty or blank line splits into no parts, so first() below always has an element.
    const QStringList parts = QProcess::splitCommand(commandLine);
    if (parts.isEmpty())
        return false;
    if (QProcess::startDetached(parts.first(), parts.mid(1)))
        return true;
    // The arguments may hold what the operator keeps to himself; the program is enough.
    qCWarning(lcEvents, "Event command %s did not start", qPrintable(parts.first()));
    return false;
}

bool IsSoundPlaybackAvailable()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

void PlaySoundFile(const QString& fileName)
{
    PostToGuiThread([fileName] {
        if (!IsSoundPlaybackAvailable())
            return;
        auto* effect = new QSoundEffect(QCoreApplication::instance());
        // Connected before setSource, so that a loading error cannot slip by before anyone
        // listens.
        QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect, fileName] {
            if (effect->status() != QSoundEffect::Error)
                return;
            qCWarning(lcEvents, "Sound file %s could not be played", qPrintable(fileName));
            effect->deleteLater();
        });
        // The signal also fires when playback starts; only the stop may delete the effect.
        QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect] {
            if (!effect->isPlaying())
                effect->deleteLater();
        });
        effect->setSource(QUrl::fromLocalFile(fileName));
        effect->play();
    });
}

void SoundBeep()
{
    PostToGuiThread([] {
        // A program without widgets has no QApplication and stays silent.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QApplication::beep();
    });
}
