/*
 * Carries figures from a child process to the benchmark that started it. The child writes them
 * with Print, Run picks those lines out of its standard output and Samples gathers them by key
 * until a median is asked for. Both ends share FigurePrefix, so the two formats must change
 * together.
 */
#include "BenchRounds.h"

#include "ProcessFigures.h"

#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>

namespace BenchRounds {

namespace {

const QByteArray FigurePrefix = QByteArrayLiteral("figure ");
constexpr int MinRounds = 5;

} // namespace

void Samples::Add(const QByteArray& key, double value)
{
    m_values[key].append(value);
}

double Samples::Median(const QByteArray& key) const
{
    // Looking up with value() gives an empty list for an unknown key and does not add the key.
    return ProcessFigures::Median(m_values.value(key));
}

int Samples::Count(const QByteArray& key) const
{
    return int(m_values.value(key).size());
}

void Print(const QByteArray& key, double value)
{
    std::printf("%s%s %.6f\n", FigurePrefix.constData(), key.constData(), value);
    std::fflush(stdout);
}

bool Run(const QString& program, const QStringList& arguments, Samples* out)
{
    QProcess run;
    run.setProcessChannelMode(QProcess::SeparateChannels);
    run.setReadChannel(QProcess::StandardOutput);
    run.start(program, arguments);
    // Waits without a time limit. Output is parsed only after a clean exit, so a failed run adds
    // no figures to out.
    if (!run.waitForFinished(-1) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
        std::fprintf(stderr, "%s %s failed:\n%s\n", qPrintable(program), qPrintable(arguments.join(u' ')),
                     run.readAllStandardError().constData());
        return false;
    }
    for (const QByteArray& line : run.readAllStandardOutput().split('\n')) {
        if (!line.startsWith(FigurePrefix))
            continue;
        // A key must hold no space: "figure walk 12.5" gives walk and 12.5, while a line with a
        // third part is passed over.
        const QList<QByteArray> parts = line.mid(FigurePrefix.size()).split(' ');
        if (parts.size() == 2)
            out->Add(parts.at(0), parts.at(1).toDouble());
    }
    return true;
}

QByteArray LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("unknown");
    return file.readLine().split(' ').mid(0, 3).join(' ');
}

int RoundsFromArguments(const QStringList& arguments, int fallback)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--rounds"));
    const int asked = at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1).toInt() : fallback;
    // The minimum holds for fallback too, and text that is no number reads as 0 and so gives 5.
    return std::max(asked, MinRounds);
}

} // namespace BenchRounds
