#pragma once

#include "ModuleExports.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QPaintDevice;
class QPixmap;

// Pictures by name from the picture containers in Modules/Pictures, cached for the life of
// the kernel. A name no container knows gets a placeholder picture showing the name.
class CPixmapManager
{
public:
    CPixmapManager();
    ~CPixmapManager();
    Q_DISABLE_COPY_MOVE(CPixmapManager)

    // `device` (the main window, may be null) bounds the placeholders' text layout.
    void Load(QPaintDevice* device);
    // Never null; the picture stays owned here.
    QPixmap* GetPixmap(const QString& name);
    // Every container's names matching the wildcard pattern, container by container in
    // load order; duplicates between containers stay.
    void EnumPixmapNames(const QString& pattern, QStringList* out);

private:
    QPixmap* MakePlaceholder(const QString& name);

    QList<CreatePixmapFn> m_creators;
    QHash<QString, QPixmap*> m_cache;
    QPaintDevice* m_device = nullptr;
    QList<EnumPixmapNamesFn> m_enumerators;
    // Handed out for a name that yields no picture at all (the empty name); never cached.
    std::unique_ptr<QPixmap> m_nullPicture;
};
