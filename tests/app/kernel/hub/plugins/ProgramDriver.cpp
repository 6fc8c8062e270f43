// Preloaded into the real program by its tests: answers what the program shows and writes
// a journal of it to QUAXEL_TEST_JOURNAL, one line each.
// - A message box: "box <icon> <title> | <text with line feeds as \n>", answered by its
//   default button.
// - The login dialog: filled with QUAXEL_TEST_LOGIN ("name:password") and confirmed.
// - The main window, once shown and logged in: "window maximized=<0|1>" and the status
//   labels; then it is closed. With QUAXEL_TEST_SCREENSHOT set, a picture of it is saved
//   there first.
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace {

bool g_loggedIn = false;
bool g_closed = false;

void Journal(const QString& line)
{
    QFile file(qEnvironmentVariable("QUAXEL_TEST_JOURNAL"));
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write(line.toUtf8() + '\n');
}

void AnswerModal(QWidget* modal)
{
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        Journal(QStringLiteral("box %1 %2 | %3")
                    .arg(int(box->icon()))
                    .arg(box->windowTitle(), box->text().replace(QLatin1Char('\n'), QLatin1String("\\n"))));
        if (QPushButton* button = box->defaultButton())
            button->click();
        else
            box->accept();
        return;
    }
    if (modal->objectName() == QLatin1String("LoginDialog")) {
        const QStringList login = qEnvironmentVariable("QUAXEL_TEST_LOGIN").split(QLatin1Char(':'));
        modal->findChild<QComboBox*>(QStringLiteral("loginCombo"))->setCurrentText(login.value(0));
        modal->findChild<QLineEdit*>(QStringLiteral("passwordEdit"))->setText(login.value(1));
        Journal(QStringLiteral("login ") + login.value(0));
        g_loggedIn = true;
        modal->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        return;
    }
    Journal(QStringLiteral("dialog ") + modal->objectName());
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
}

void Poll()
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        AnswerModal(modal);
        return;
    }
    if (!g_loggedIn || g_closed)
        return;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<QMainWindow*>(widget);
        if (!window || !window->isVisible())
            continue;
        g_closed = true;
        Journal(QStringLiteral("window maximized=%1").arg(int(window->isMaximized())));
        QStringList labels;
        for (QLabel* label : window->statusBar()->findChildren<QLabel*>())
            labels << label->text();
        Journal(QStringLiteral("status ") + labels.join(QLatin1Char('|')));
        const QString screenshot = qEnvironmentVariable("QUAXEL_TEST_SCREENSHOT");
        if (!screenshot.isEmpty())
            window->grab().save(screenshot);
        window->close();
        return;
    }
}

void StartDriver()
{
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, &Poll);
    timer->start(50);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartDriver)
