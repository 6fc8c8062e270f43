#pragma once

#include "ui_ItemDialog.h"

#include <QDialog>
#include <QModelIndex>
#include <QString>

class IItem;
class IItemStore;
class IKernel;
class QComboBox;
class QListWidgetItem;

// Shows every parameter of one map item and stores them into it on OK.
class CItemDialog : public QDialog, public Ui_ItemDialog
{
    Q_OBJECT

public:
    // kernel gives the role, pictures and MIB tree.
    // OK stores the item's parameters through store, the container of item.
    CItemDialog(QWidget* parent, IItem* item, IItemStore* store, IKernel* kernel);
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
    void ConnectControls();
    // The built-in pictures and the kernel's device pictures.
    void FillPictures();
    // The item's picture: its entry, or a file of its own in the preview.
    void ShowItemPicture();
    void SetValidators();
    // The MIB tree to pick from and the item's own OIDs.
    void ShowOids();
    void UpdateMapPreview();
    void FillCombos();
    void FillFromItem(bool showCredentials);
    // False after the first failed check, whose field then has the focus.
    bool CheckInput();
    // Each runs inside the item store.
    void StoreBeforeConfirm();
    void StoreAfterConfirm();
    void AddOid(const QString& oid);

    IItem* m_item;
    IItemStore* m_store;
    IKernel* m_kernel;
    int m_typeAtOpening = 1;
    QString m_picturePath;
    QString m_mapFile;
    QString m_lastPictureFolder;
    QString m_lastMapFolder;
};
