#pragma once

#include <QList>
#include <QStringList>

class QAction;
class QWidget;

// What an English interface still shows in Russian. Each finding reads
// "<class> <object name> <what>: <text>" for a text that holds a Cyrillic letter.
class RussianLeft
{
public:
    // Installs the English translation that the environment variable ENGLISH_QM names;
    // false when it cannot be loaded.
    static bool InstallEnglish();

    // The window and every widget in it: window titles, labels, buttons, check boxes,
    // group boxes, tabs, combo entries, view headers, placeholders, tips and the actions
    // of widgets and menus. Widgets whose object name is in `dataNames` hold the
    // operator's data and are left out.
    static QStringList InWindow(const QWidget* window, const QStringList& dataNames = {});
    // Action texts, tool tips and status tips, with the menus the actions open.
    static QStringList InActions(const QList<QAction*>& actions);
    // Texts shown elsewhere (message boxes, status lines), described by `what`.
    static QStringList InTexts(const QString& what, const QStringList& texts);

    static bool HasCyrillic(const QString& text);
};
