#pragma once

#include "CSMIData.h"
#include "CSNMPcHubnames.h"
#include "FakeKernel.h"
#include "IViewHost.h"

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>

class CViewDocument;

// The window's part for device-view documents in tests: a kernel with the real MIB
// database (the shipped modules and the test modules) and a hub-names table whose
// folder a test chooses.
class BrenvikHost : public IViewHost
{
public:
    BrenvikHost();

    IKernel* GetKernel() override { return &kernel; }
    IItem* GetDevice() override { return nullptr; }
    QWidget* GetMenuParent() override { return nullptr; }
    void SetTitle(const QString& text) override { title = text; }

    // Parses the bytes into the document as the window parses a file.
    static int Parse(CViewDocument* document, const QByteArray& bytes);
    // Writes the file, making its folder; false on failure.
    static bool WriteFile(const QString& path, const QByteArray& bytes);
    // A BMP file of the size in one colour.
    static bool WriteBitmap(const QString& path, QSize size, QColor colour);

    CSMIData smi;
    CSNMPcHubnames hubnames;
    FakeKernel kernel;
    QString title;
};
