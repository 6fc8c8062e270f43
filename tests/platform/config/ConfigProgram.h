#pragma once

#include "ModalBoxAnswerer.h"

#include <QString>
#include <QStringList>

#include <memory>

class CMainWindow;
class IKernel;
class QAction;

// A field of a consent dialog as it is shown: between a first-strong isolate and its end.
inline QString ConsentField(const QString& text)
{
    return QChar(0x2068) + text + QChar(0x2069);
}

// The real main window and kernel on a program folder of their own that holds the
// staged configuration plug-in, the shipped MIBs and hub-names, and a user file with
// a guest ("guest", no password), a senior operator and root. Boxes are answered OK.
class ConfigProgram
{
public:
    // A fresh program folder and an empty settings store.
    static void PrepareFolder(const QString& tag);
    // Secret store's fallback file of this user.
    static QString FallbackFile();

    ConfigProgram();
    ~ConfigProgram();

    IKernel* Kernel() const;
    CMainWindow* Window() const { return m_window.get(); }
    ModalBoxAnswerer& Boxes() { return m_boxes; }
    struct Consent;
    // "guest", "senior" or "root". With a consent, a consent dialog that the login brings
    // up is answered (AnswerConsent).
    void Login(const QString& user, Consent* consent = nullptr, bool allow = false);
    // Sets the action's text when one is given, then triggers it.
    void Trigger(const QString& objectName, const QString& text = QString());
    // Closes the window (the kernel's shutdown) and destroys it.
    void Close();
    // Every message box text seen so far, joined.
    QString BoxTexts() const;

    // What a consent dialog showed: its title, its text, each row's cells joined by " | ".
    struct Consent
    {
        QString title;
        QString text;
        QStringList rows;
        int shown = 0;
    };
    // Drops the dialog handlers not used yet; message boxes are still answered OK.
    void ForgetDialogHandlers();
    // The next modal dialog is taken for a consent dialog, read into *seen (its count of
    // showings raised) and answered.
    void AnswerConsent(bool allow, Consent* seen);

    // A map with nested containers, devices with every parameter and secrets, links with
    // bend points and pens, and placeholders moved on two maps.
    void BuildSampleMap();
    // Everything a configuration holds, one line per fact, for comparing two states.
    QStringList Describe() const;

private:
    ModalBoxAnswerer m_boxes;
    std::unique_ptr<CMainWindow> m_window;
};
