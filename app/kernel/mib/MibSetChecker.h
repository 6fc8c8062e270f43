#pragma once

#include "MibLoadPlan.h"

#include <QObject>
#include <QProcess>
#include <QSet>
#include <QTimer>

// Runs a load's libsmi calls in a child process (quaxel-mibcheck) before the program
// makes them itself. Files are accepted in load order as the child survives them; a
// file on which the child crashes or runs out of time is left out by the child itself,
// which goes on with the next file from a copy of its state made before the fatal one.
// libsmi crashes on some files only after certain others: a file it crashed on is first
// tried again right after the files it imports, ahead of the rest, and left out only
// when it crashes there too.
// A failure in the walk of the tree after the loads names the file whose definition
// was being read: the set is checked once more without it. A failure that names no file
// is traced to one by halving the set.
class MibSetChecker : public QObject
{
    Q_OBJECT

public:
    // `stepLimitMs`: the most CPU time the child may use for one file (four times as
    // much for the walk).
    MibSetChecker(const QString& program, const QByteArray& libsmiPath, const QList<MibLoadPlan::Entry>& entries,
                  int stepLimitMs, QObject* parent = nullptr);
    ~MibSetChecker() override;

    // Checks the entries of `order` in that order; those of `context` were checked
    // before and are loaded for what the others import. `firstJob`, when given, is
    // that job, written beforehand elsewhere.
    void Start(const QList<int>& order, const QSet<int>& context, const QByteArray& firstJob = QByteArray());
    // Stops the child; nothing more is signalled.
    void Cancel();

signals:
    // The entry (an index into the given entries) is safe to load after the ones
    // accepted before it.
    void Accepted(int entry);
    void LeftOut(int entry, const QString& reason);
    // What was accepted so far no longer holds: acceptance starts again from the first.
    void Restarted();
    // Every entry is accepted or left out.
    void Finished();
    // The check cannot run at all; nothing more is accepted.
    void Unusable(const QString& reason);
    // The check program does not start; nothing more is signalled.
    void NotStarted();

private:
    enum class Mode
    {
        Main,
        // One run of the halving: does the set up to `m_probeLength` fail?
        Probe,
    };

    void DropProcess();
    void RunMain();
    void RunProbe();
    void Run(qsizetype length, const QByteArray& job = QByteArray());
    void OnOutput();
    void OnLine(const QList<QByteArray>& parts);
    void OnFinished();
    // The run ended: the child exited, after its word or without it.
    void Conclude();
    void OnFailure();
    void LeaveOut(qsizetype position, const QString& reason);
    // Moves the entry at `position`, after the entries it imports from, to the front
    // and checks again from there; false when it was tried so before or the files
    // before it would stay the same.
    bool Retry(qsizetype position);
    // The active entries that the one at `position` imports from, directly or not, in
    // load order.
    QList<int> ImportedBy(qsizetype position) const;
    // Takes the entry's file off libsmi's search path.
    void Drop(int entry);
    QString ReasonText(const QByteArray& reason) const;

    QString m_program;
    QByteArray m_libsmiPath;
    QList<MibLoadPlan::Entry> m_entries;
    QSet<int> m_context;
    int m_stepLimitMs;
    QProcess* m_process = nullptr;
    // Kills a child whose own time limits failed.
    QTimer m_safetyTimer;
    Mode m_mode = Mode::Main;
    // Entries not left out, in load order; the first `m_accepted` of them are accepted.
    QList<int> m_active;
    qsizetype m_accepted = 0;
    // Entries tried again after a crash.
    QSet<int> m_retried;
    // The current run's steps, by entry.
    QByteArray m_output;
    QByteArray m_firstJob;
    int m_started = -1;
    int m_ended = -1;
    bool m_walking = false;
    bool m_survived = false;
    bool m_timedOut = false;
    // The walk failed: on the definitions of this entry, or of none known (-1).
    bool m_walkFailed = false;
    int m_walkEntry = -1;
    // A probe run left a file out: the halving starts over from a main run.
    bool m_probeSpoilt = false;
    // The halving: a set of `m_good` entries passes, one of `m_bad` fails.
    qsizetype m_good = 0;
    qsizetype m_bad = 0;
    qsizetype m_probeLength = 0;
    bool m_stopped = false;
};
