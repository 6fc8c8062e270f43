#pragma once

#include "IViewHost.h"

#include <QGuiApplication>
#include <QtGlobal>

// What the fuzzers run in: an offscreen application (pictures need one) and a window
// without kernel, so names resolve to their index parts and only the definition folder's
// pictures load. Log messages are dropped.
class FuzzViewHost : public IViewHost
{
public:
    IKernel* GetKernel() override { return nullptr; }
    IItem* GetDevice() override { return nullptr; }
    QWidget* GetMenuParent() override { return nullptr; }
    void SetTitle(const QString&) override {}

    static void StartApplication()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        static QGuiApplication application(argc, argv);
    }
};
