/*
 * Builds the widgets and menus that an items container asks its host for, and records which menus
 * were shown. The host's window and the fixture's container are published in the kernel and taken
 * out again on destruction.
 */
#include "TestMapHost.h"

#include "CItem.h"
#include "ItemParams.h"

#include <QTimer>
#include <QVBoxLayout>

TestMapHost::TestMapHost(FakeKernel* fakeKernel)
    : kernel(fakeKernel)
{
    auto* layout = new QVBoxLayout(&window);
    tree = new CItemsTreeView(&window);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view = new QGraphicsView(&window);
    layout->addWidget(tree);
    layout->addWidget(view);
    window.resize(400, 600);
    for (const char* name : {"apparatContextMenu", "containerContextMenu", "sceneContextMenu", "itemTreeContextMenu",
                             "linkContextMenu", "knobContextMenu"}) {
        auto* menu = new QMenu(&window);
        menu->setObjectName(QLatin1String(name));
        menu->addAction(QStringLiteral("entry"));
        QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] {
            shownMenus.append(menu->objectName());
            // The zero timer fires once events are processed after the menu is shown, so a
            // blocking exec returns without a user.
            QTimer::singleShot(0, menu, &QMenu::close);
        });
        menus.insert(menu->objectName(), menu);
    }
    kernel->mainWindow = &window;
}

TestMapHost::~TestMapHost()
{
    kernel->mainWindow = nullptr;
}

MapFixture::MapFixture()
    : container(std::make_unique<CItemsContainer>(&host))
{
    kernel.itemsContainer = container.get();
}

MapFixture::~MapFixture()
{
    // The container is destroyed while the host and the kernel still exist, and the kernel's
    // pointer to it is cleared only afterwards.
    container.reset();
    kernel.itemsContainer = nullptr;
}

CItem* MapFixture::Add(IItem* parent, int type, const QString& name, QPointF position)
{
    ItemParams params;
    container->InitItemParams(&params, type);
    params.name = name;
    params.position = position;
    container->CreateItem(parent, &params, true, true);
    // The new item is taken to be the parent's last child, so this relies on CreateItem appending.
    return static_cast<CItem*>(parent->GetChild(parent->GetChildCount() - 1));
}
