#pragma once

#include "ModalBoxAnswerer.h"

#include <QTemporaryDir>

#include <memory>

class CMainWindow;
class IItem;
class IItemsContainer;

// The real main window with every staged plug-in, MIB and picture, on a program folder
// and settings folder of its own (users guest and root), its boxes answered OK; with no
// session bus the secrets go to the fallback file there.
class BenchProgram
{
public:
    // Before the application object: keeps the user's keyring and settings out of it.
    static void PrepareProcess();

    BenchProgram();
    ~BenchProgram();
    BenchProgram(const BenchProgram&) = delete;
    BenchProgram& operator=(const BenchProgram&) = delete;

    // Null when the folder or the window could not be made.
    CMainWindow* Window() const { return m_window.get(); }
    IItemsContainer* Items() const;
    QString FilePath(const QString& name) const;
    // Shows the window sized so that its map view has this size.
    bool ShowWithMapView(const QSize& size);

    // A network below the root with count devices on a grid, each linked to its right
    // neighbour (the last of a row to the one below) by a link with one bend point, and
    // a small network beside them that holds one device; the devices' addresses differ.
    // The device network becomes the shown map while it is empty; the caller shows it
    // once it is built. Returns it, and *inner, when given, the small network.
    static IItem* BuildNetwork(IItemsContainer* items, int count, IItem** inner = nullptr);

private:
    bool PrepareFolder();

    QTemporaryDir m_dir;
    ModalBoxAnswerer m_boxes;
    std::unique_ptr<CMainWindow> m_window;
};
