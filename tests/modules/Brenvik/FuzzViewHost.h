#pragma once

#include "IViewHost.h"

#include <QApplication>
#include <QWidget>
#include <QtGlobal>

// What the fuzzers run in: an offscreen application (pictures and menus need one) and a
// window without kernel, so names resolve to their index parts and only the definition
// folder's pictures load. Log messages are dropped.
class FuzzViewHost : public IViewHost
{
public:
    IKernel* GetKernel() override { return nullptr; }
    quint64 GetDeviceUID() override { return 0; }
    QWidget* GetWindow() override { return &window; }
    void SetTitle(const QString&) override {}
    void ShowSwitchedMenus(const QStringList&) override {}
    void AskStopPolling(bool) override {}
    void ExecuteLater(Popup*) override {}
    quint64 Generation() override { return 0; }
    bool IsCurrent(quint64) override { return true; }

    static void StartApplication()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        // Lives as long as the process: the fonts it loads stay reachable to the end.
        static QApplication* application = new QApplication(argc, argv);
        Q_UNUSED(application);
    }

    // The parent of the menus that finishing a document builds.
    QWidget window;
};
