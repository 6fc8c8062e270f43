#pragma once

#include <QCoreApplication>
#include <QStringList>

class QWidget;

// Tells the operator which MIB files were set aside and why, in a warning box of a
// bounded size however many they are: the box names the first few, and its details,
// which scroll, hold them all. Its text can also go into another report.
class MibSetAsideBox
{
    Q_DECLARE_TR_FUNCTIONS(MibSetAsideBox)

public:
    // Files named in the box's own text.
    static constexpr int ShownLines = 8;
    // Longer lines of the box's text are cut in the middle.
    static constexpr int LineLength = 160;

    // The box's text: the intro, the first lines (shortened), how many more there are, and
    // the advice. `lines`: one "file: reason" per file.
    static QString Text(const QString& intro, const QStringList& lines, const QString& advice);
    // True when the text leaves lines out: the details then hold them all.
    static bool NeedsDetails(const QStringList& lines) { return lines.size() > ShownLines; }
    static void Show(QWidget* parent, const QString& title, const QString& intro, const QString& advice,
                     const QStringList& lines);
};
