#pragma once

#include "ui_ItemDialog.h"

#include <QDialog>
#include <QModelIndex>
#include <QString>

class IItem;
class IKernel;
class QComboBox;
class QListWidgetItem;
class QMutex;

// Shows every parameter of one map item and stores them into it on OK.
class CItemDialog : public QDialog, public Ui_ItemDialog
{
    Q_OBJECT

public:
    // parent is the main window: its kernel gives the role, pictures and MIB tree.
    CItemDialog(QWidget* parent, IItem* item);
    ~CItemDialog() override;

private slots:
    void OnOK();
    void slotLoadPicture();
    void slotLoadMap();
    void slotCleanMap();
    void slotPreviewChange(int i);
    void slotApparatureTypeChange(int i);
    void slotContainerChanged(int state);
    void slotAddOidToList();
    void slotRemoveOidFromList();
    void slotTreeOidDoubleClicked(QModelIndex index);
    void slotSelectedOidDoubleClicked(QListWidgetItem* item);
    void slotResizeWidth();

private:
    void UpdateMapPreview();
    void FillCombos();
    void FillFromItem(bool showCredentials);
    // False after the first failed check, whose field then has the focus.
    bool CheckInput();
    void StoreBeforeConfirm();
    void StoreAfterConfirm();
    void AddOid(const QString& oid);
    // The registry lock of the items container, under which the SNMP threads
    // read items; null when the kernel has no such container.
    QMutex* RegistryMutex() const;

    QWidget* m_mainWindow;
    IItem* m_item;
    IKernel* m_kernel;
    int m_typeAtOpening = 1;
    QString m_picturePath;
    QString m_mapFile;
    QString m_lastPictureFolder;
    QString m_lastMapFolder;
};
