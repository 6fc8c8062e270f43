#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// A benchmark whose runs are processes of their own: each run prints its figures as
// "figure <key> <value>" lines, and the benchmark runs them in alternating rounds and
// takes the median of each figure, so that the load of a shared machine falls on every
// kind of run alike and one disturbed run does not decide a figure.
namespace BenchRounds {

// Every value each figure took, in the order of the runs.
class Samples
{
public:
    void Add(const QByteArray& key, double value);
    // The median of the figure's values; 0 when it has none.
    double Median(const QByteArray& key) const;
    int Count(const QByteArray& key) const;

private:
    QMap<QByteArray, QList<double>> m_values;
};

// Prints one figure of this run.
void Print(const QByteArray& key, double value);
// Runs program with arguments and adds the figures it prints (a figure may be printed
// more than once) to out; false when it did not finish with 0.
bool Run(const QString& program, const QStringList& arguments, Samples* out);
// The machine's load averages over 1, 5 and 15 minutes.
QByteArray LoadAverage();
// The rounds asked for on the command line as "--rounds N", else fallback; never fewer
// than 5.
int RoundsFromArguments(const QStringList& arguments, int fallback);

} // namespace BenchRounds
