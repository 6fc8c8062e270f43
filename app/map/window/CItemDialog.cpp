/*
 * Edits one map item: the constructor copies its parameters into the controls, and the item stays
 * untouched until OK. OnOK checks the input, then writes in two passes through the item store,
 * with the confirmation of events between them. The picture and map paths are kept in
 * m_picturePath and m_mapFile, which the slots keep current for the second pass. Signals are
 * connected before the controls are filled, so filling runs slots too and the order of the steps
 * matters. The kernel may be null, the item and the store may not.
 */
#include "CItemDialog.h"

#include "COidTreeModel.h"
#include "HostAddressText.h"
#include "IItem.h"
#include "IItemStore.h"
#include "IKernel.h"
#include "ItemParams.h"
#include "RemoveContextHelpButton.h"
#include "SnmpV3Passwords.h"
#include "UserRole.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHostAddress>
#include <QIntValidator>
#include <QMessageBox>
#include <QPixmap>
#include <QStringList>

namespace {

constexpr int TypeDevice = 1;
constexpr int PollNone = 0;
constexpr int PortMax = 65535;
constexpr int PeriodMax = 9999;
constexpr int MapPreviewSide = 250;

void SetComboValue(QComboBox* combo, int value)
{
    // A value without an entry selects the first one, and OK then stores that entry's value in
    // place of the unknown one.
    const int index = combo->findData(value);
    combo->setCurrentIndex(index < 0 ? 0 : index);
}

// The value of the current entry; the first entry's when none is current.
int ComboValue(const QComboBox* combo)
{
    const int index = combo->currentIndex() < 0 ? 0 : combo->currentIndex();
    return combo->itemData(index).toInt();
}

int NumberOf(const QLineEdit* edit)
{
    // Empty or unreadable text gives 0, which lies below every range in CheckInput and is refused
    // there like any other wrong number.
    bool ok = false;
    const int value = edit->text().toInt(&ok);
    return ok ? value : 0;
}

QString AbsoluteFolder(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

} // namespace

CItemDialog::CItemDialog(QWidget* parent, IItem* item, IItemStore* store, IKernel* kernel)
    : QDialog(parent)
    , m_item(item)
    , m_store(store)
    , m_kernel(kernel)
{
    setupUi(this);
    RemoveContextHelpButton(this);
    ConnectControls();
    FillPictures();
    // Needs the entries of FillPictures, among which it looks for the item's picture.
    ShowItemPicture();

    m_mapFile = m_item->GetMapFile();
    if (!m_mapFile.isEmpty())
        m_lastMapFolder = AbsoluteFolder(m_mapFile);
    UpdateMapPreview();

    FillCombos();
    // Without a kernel the role counts as 0. Showing the credentials and enabling OK must use the
    // same limit: a role that sees blanks in their place could otherwise store the blanks over the
    // real values.
    const int role = m_kernel ? m_kernel->GetUserRole() : 0;
    // Comes after FillCombos, because values are selected by looking them up among the entries.
    FillFromItem(role >= UserRoleSeniorOperator);
    SetValidators();
    ShowOids();

    tabWidget->setCurrentIndex(0);
    OKBtn->setEnabled(role >= UserRoleSeniorOperator);
}

void CItemDialog::ConnectControls()
{
    connect(OKBtn, &QPushButton::clicked, this, &CItemDialog::OnOK);
    connect(loadPictureBtn, &QPushButton::clicked, this, &CItemDialog::slotLoadPicture);
    connect(loadMapBtn, &QPushButton::clicked, this, &CItemDialog::slotLoadMap);
    connect(cleanMapBtn, &QPushButton::clicked, this, &CItemDialog::slotCleanMap);
    connect(standartPicturesCombo, &QComboBox::currentIndexChanged, this, &CItemDialog::slotPreviewChange);
    connect(typeCombo, &QComboBox::currentIndexChanged, this, &CItemDialog::slotApparatureTypeChange);
    connect(isContainerCheck, &QCheckBox::stateChanged, this, &CItemDialog::slotContainerChanged);
    connect(addOidBtn, &QToolButton::clicked, this, &CItemDialog::slotAddOidToList);
    connect(removeOidBtn, &QToolButton::clicked, this, &CItemDialog::slotRemoveOidFromList);
    connect(oidTreeView, &QTreeView::doubleClicked, this, &CItemDialog::slotTreeOidDoubleClicked);
    connect(selectedOidListWidget, &QListWidget::itemDoubleClicked, this, &CItemDialog::slotSelectedOidDoubleClicked);
    connect(oidTreeView, &QTreeView::expanded, this, &CItemDialog::slotResizeWidth);
    connect(oidTreeView, &QTreeView::collapsed, this, &CItemDialog::slotResizeWidth);
}

// Each entry's data is what m_picturePath takes over: a resource path such as ":/defaultPC.png" or
// the name of a kernel pixmap. slotPreviewChange tells the two apart by the colon.
void CItemDialog::FillPictures()
{
    standartPicturesCombo->addItem(QIcon(QStringLiteral(":/defaultApparature.png")), tr("Устройство по умолчанию"),
                                   QStringLiteral(":/defaultApparature.png"));
    standartPicturesCombo->addItem(QIcon(QStringLiteral(":/defaultSubnet.png")), tr("Подсеть по умолчанию"),
                                   QStringLiteral(":/defaultSubnet.png"));
    standartPicturesCombo->addItem(QIcon(QStringLiteral(":/defaultPC.png")), tr("Компьютер по умолчанию"),
                                   QStringLiteral(":/defaultPC.png"));
    if (m_kernel) {
        // The prefix "App--" is five characters long and is cut from the caption alone:
        // "App--Router" is listed as "Router", while its data keeps the full name that GetPixmap
        // is asked for.
        QStringList names;
        m_kernel->EnumPixmapNames(QStringLiteral("App--*"), &names);
        for (const QString& name : names)
            standartPicturesCombo->addItem(QIcon(*m_kernel->GetPixmap(name)), name.mid(5), name);
    }
    // The layout may not squeeze it below its longest entry, icon included.
    standartPicturesCombo->setMinimumWidth(standartPicturesCombo->sizeHint().width());
}

void CItemDialog::ShowItemPicture()
{
    const QString itemPicture = m_item->GetPicturePath();
    const int pictureEntry = standartPicturesCombo->findData(itemPicture);
    // Selecting an entry sets the path and the preview through slotPreviewChange. For a picture
    // without an entry the index becomes -1 and the slot empties m_picturePath, so the item's own
    // file has to be set after this line.
    standartPicturesCombo->setCurrentIndex(pictureEntry);
    if (pictureEntry < 0) {
        m_picturePath = itemPicture;
        picturePreview->setPixmap(QPixmap(m_picturePath));
        m_lastPictureFolder = AbsoluteFolder(m_picturePath);
    }
}

void CItemDialog::SetValidators()
{
    // Validators limit typing, but an unfinished entry such as an empty field can still stand, so
    // CheckInput tests the same ranges again on OK.
    telnetLineEdit->setValidator(new QIntValidator(1, PortMax, this));
    sshLineEdit->setValidator(new QIntValidator(1, PortMax, this));
    sendPortLineEdit->setValidator(new QIntValidator(1, PortMax, this));
    pollPeriodLineEdit->setValidator(new QIntValidator(1, PeriodMax, this));
}

void CItemDialog::ShowOids()
{
    oidTreeView->header()->hide();
    int nodeCount = 0;
    // Without a kernel or a model the tree stays empty and the label counts 0 elements; the item's
    // own OIDs are listed all the same.
    if (COidTreeModel* model = m_kernel ? m_kernel->GetOidTreeModel() : nullptr) {
        oidTreeView->setModel(model);
        oidTreeView->expandToDepth(1);
        nodeCount = model->GetNodeCount();
    }
    mibTreeLabel->setText(tr("MIB-дерево (%1 элементов)").arg(nodeCount));

    QStringList oids;
    m_item->GetOIDs(&oids);
    selectedOidListWidget->addItems(oids);
}

CItemDialog::~CItemDialog()
{
    // The view does not own the kernel's model; it lets go of it before the child widgets are
    // destroyed.
    oidTreeView->setModel(nullptr);
}

void CItemDialog::FillCombos()
{
    // The item stores the data, not the position: the first entry carries 1, the second 0. Being
    // first, the device is also what an unknown type falls back to.
    typeCombo->addItem(tr("Устройство"), 1);
    typeCombo->addItem(tr("Контейнер"), 0);

    pollTypeCombo->addItem(tr("Не выполнять"), 0);
    pollTypeCombo->addItem(tr("ICMP ping"), 1);
    pollTypeCombo->addItem(tr("SNMP"), 2);

    // Both lists get the same entries, so reading and writing can use different versions, each
    // selected by the same values.
    for (QComboBox* versions : {snmpReadTypeCombo, snmpWriteTypeCombo}) {
        versions->addItem(tr("SNMP v1"), ItemParams::SnmpV1);
        versions->addItem(tr("SNMP v2c"), ItemParams::SnmpV2c);
        versions->addItem(tr("SNMP v3"), ItemParams::SnmpV3);
    }

    // In both protocol lists 0 has to mean none: CheckInput compares with 0 to refuse encryption
    // without authentication.
    snmpv3AuthTypeCombo->addItem(tr("Нет", "no protocol"), 0);
    snmpv3AuthTypeCombo->addItem(tr("MD5"), 1);
    snmpv3AuthTypeCombo->addItem(tr("SHA"), 2);

    snmpv3PrivTypeCombo->addItem(tr("Нет", "no protocol"), 0);
    snmpv3PrivTypeCombo->addItem(tr("DES"), 1);
    snmpv3PrivTypeCombo->addItem(tr("3DES EDE"), 2);
    snmpv3PrivTypeCombo->addItem(tr("IDEA"), 3);
    snmpv3PrivTypeCombo->addItem(tr("AES128"), 4);
    snmpv3PrivTypeCombo->addItem(tr("AES192"), 5);
    snmpv3PrivTypeCombo->addItem(tr("AES256"), 6);
}

void CItemDialog::FillFromItem(bool showCredentials)
{
    nameLineEdit->setText(m_item->GetName());

    SetComboValue(typeCombo, m_item->GetType());
    // Called by hand, since the combo sends no signal when the wanted entry is already current.
    slotApparatureTypeChange(typeCombo->currentIndex());
    // Taken from the combo rather than the item: if the item's type has no entry, the fallback
    // does not count as a change of type in OnOK.
    m_typeAtOpening = ComboValue(typeCombo);

    // Plain text both ways: a description is never interpreted as markup.
    descriptionTextEdit->setPlainText(m_item->GetDescription());

    isContainerCheck->setChecked(m_item->IsContainer());
    // Also by hand: an unchanged check box sends no signal, and the tabs must match it from the
    // start.
    slotContainerChanged(isContainerCheck->checkState());
    // An item with children keeps its type and its container flag. The lock comes after the type
    // slot, which enables the check box for a device.
    if (m_item->GetChildCount() > 0) {
        typeCombo->setEnabled(false);
        isContainerCheck->setEnabled(false);
    }

    ipLineEdit->setText(m_item->GetAddress().toString());
    macLineEdit->setText(m_item->GetMAC().toUpper());
    telnetLineEdit->setText(QString::number(m_item->GetTelnetPort()));
    sshLineEdit->setText(QString::number(m_item->GetSshPort()));
    sendPortLineEdit->setText(QString::number(m_item->GetSNMPPort()));
    isTrapCatchCheck->setChecked(m_item->GetCatchTraps());

    // A user who cannot store the item is not shown its credentials either.
    readCommunityLineEdit->setText(showCredentials ? m_item->GetReadCommunity() : QString());
    writeCommunityLineEdit->setText(showCredentials ? m_item->GetWriteCommunity() : QString());
    trapCommunityLineEdit->setText(showCredentials ? m_item->GetTrapCommunity() : QString());

    SetComboValue(snmpReadTypeCombo, m_item->GetReadVersion());
    SetComboValue(snmpWriteTypeCombo, m_item->GetWriteVersion());
    SetComboValue(snmpv3AuthTypeCombo, m_item->GetAuthProtocol());
    SetComboValue(snmpv3PrivTypeCombo, m_item->GetPrivProtocol());

    snmpV3NoAuthSecurityNameEdit->setText(m_item->GetNoAuthSecurityName());
    snmpV3AuthSecurityNameEdit->setText(m_item->GetAuthSecurityName());
    snmpV3AuthPasswordEdit->setText(showCredentials ? m_item->GetAuthPassword() : QString());
    snmpV3PrivPasswordEdit->setText(showCredentials ? m_item->GetPrivPassword() : QString());
    snmpV3EngineIDEdit->setText(m_item->GetContextEngineID());
    snmpV3ContextNameEdit->setText(m_item->GetContextName());

    SetComboValue(pollTypeCombo, m_item->GetPollType());
    // The item keeps milliseconds, the field whole seconds: 30000 shows as 30, and
    // StoreAfterConfirm multiplies it back.
    pollPeriodLineEdit->setText(QString::number(m_item->GetPollPeriod() / 1000));
}

void CItemDialog::OnOK()
{
    if (!CheckInput())
        return;

    // The first pass sets the type, container flag, description and address. The confirmation
    // below therefore meets an item with these already new, while its name, ports and polling are
    // still the old ones.
    m_store->StoreItemEdit([this] { StoreBeforeConfirm(); });
    // Events are confirmed when polling is off, whether or not it was off before, and when the
    // type was changed in either direction.
    if (ComboValue(pollTypeCombo) == PollNone || ComboValue(typeCombo) != m_typeAtOpening) {
        // Outside the item store: confirming events comes back into the container.
        if (m_kernel)
            m_kernel->ConfirmAllApparatEvents(m_item->GetUID(), true);
    }
    m_store->StoreItemEdit([this] { StoreAfterConfirm(); });
    accept();
}

bool CItemDialog::CheckInput()
{
    // Just a place for the parser's result: StoreBeforeConfirm reads the text again.
    QHostAddress address;
    struct Check
    {
        bool failed;
        QWidget* focus;
        QString message;
    };
    // Both ends belong to the range: for ports 1 and 65535 pass, 0 and 65536 do not.
    const auto outside = [](int value, int max) { return value < 1 || value > max; };
    // The check is told whether version 3 is used at all, which is so when reading or writing is
    // set to it.
    const SnmpV3Passwords::Problem password = SnmpV3Passwords::Check(
        ComboValue(snmpReadTypeCombo) == ItemParams::SnmpV3 || ComboValue(snmpWriteTypeCombo) == ItemParams::SnmpV3,
        ComboValue(snmpv3AuthTypeCombo), ComboValue(snmpv3PrivTypeCombo), snmpV3AuthPasswordEdit->text(),
        snmpV3PrivPasswordEdit->text());
    // All the conditions are worked out while the array is built; the order of its rows decides
    // which failure is reported. With an empty name and a Telnet port of 0 the operator hears
    // about the name first, and about the port on the next OK.
    const Check checks[] = {
        {nameLineEdit->text().isEmpty(), nameLineEdit, tr("Следует ввести имя устройства.")},
        {!HostAddressText::ParseDottedQuad(ipLineEdit->text(), &address), ipLineEdit, tr("Неверный IP-адрес.")},
        {outside(NumberOf(telnetLineEdit), PortMax), telnetLineEdit,
         tr("Порт Telnet должен лежать в диапазоне от %1 до %2").arg(1).arg(PortMax)},
        {outside(NumberOf(sshLineEdit), PortMax), sshLineEdit,
         tr("Порт SSH должен лежать в диапазоне от %1 до %2").arg(1).arg(PortMax)},
        {outside(NumberOf(sendPortLineEdit), PortMax), sendPortLineEdit,
         tr("Порт отправки должен лежать в диапазоне от %1 до %2").arg(1).arg(PortMax)},
        {readCommunityLineEdit->text().isEmpty(), readCommunityLineEdit,
         tr("Следует ввести имя сообщества для чтения.")},
        {writeCommunityLineEdit->text().isEmpty(), writeCommunityLineEdit,
         tr("Следует ввести имя сообщества для записи.")},
        {trapCommunityLineEdit->text().isEmpty(), trapCommunityLineEdit,
         tr("Следует ввести имя сообщества для SNMP-ловушек.")},
        {outside(NumberOf(pollPeriodLineEdit), PeriodMax), pollPeriodLineEdit,
         tr("Период опроса должен лежать в диапазоне от %1 до %2 с").arg(1).arg(PeriodMax)},
        {ComboValue(snmpv3AuthTypeCombo) == 0 && ComboValue(snmpv3PrivTypeCombo) != 0, snmpv3AuthTypeCombo,
         tr("Не допускается шифрование данных без аутентификации")},
        // Shorter passwords give the device no keys: every request would fail unexplained.
        {password == SnmpV3Passwords::AuthTooShort, snmpV3AuthPasswordEdit,
         tr("Пароль аутентификации SNMPv3 должен содержать не менее %1 символов.").arg(SnmpV3Passwords::MinLength)},
        {password == SnmpV3Passwords::PrivTooShort, snmpV3PrivPasswordEdit,
         tr("Пароль шифрования данных SNMPv3 должен содержать не менее %1 символов.").arg(SnmpV3Passwords::MinLength)},
    };
    for (const Check& check : checks) {
        if (!check.failed)
            continue;
        // A field on another tab can take the focus only once its tab is shown.
        for (int tab = 0; tab < tabWidget->count(); ++tab) {
            // The page is found by containment at any depth, so a field moved to another tab in
            // the form needs no change here.
            if (tabWidget->isTabEnabled(tab) && tabWidget->widget(tab)->isAncestorOf(check.focus))
                tabWidget->setCurrentIndex(tab);
        }
        check.focus->setFocus();
        QMessageBox::warning(this, tr("Ошибка ввода"), check.message, QMessageBox::Ok, QMessageBox::NoButton);
        return false;
    }
    return true;
}

void CItemDialog::StoreBeforeConfirm()
{
    // The type goes first, because it is read back below to decide on the address.
    m_item->SetType(ComboValue(typeCombo));
    m_item->SetContainer(isContainerCheck->isChecked());
    m_item->SetDescription(descriptionTextEdit->toPlainText());
    // An item of type 0 gets this address whatever the field says; for other types the text,
    // already checked by CheckInput, replaces it.
    QHostAddress address(QStringLiteral("0.0.0.0"));
    if (m_item->GetType() != 0)
        HostAddressText::ParseDottedQuad(ipLineEdit->text(), &address);
    m_item->SetAddress(address);
}

void CItemDialog::StoreAfterConfirm()
{
    m_item->SetMAC(macLineEdit->text().toUpper());
    m_item->SetTelnetPort(NumberOf(telnetLineEdit));
    m_item->SetSshPort(NumberOf(sshLineEdit));
    m_item->SetSNMPPort(NumberOf(sendPortLineEdit));
    m_item->SetCatchTraps(isTrapCatchCheck->isChecked());
    m_item->SetReadCommunity(readCommunityLineEdit->text());
    m_item->SetWriteCommunity(writeCommunityLineEdit->text());
    m_item->SetTrapCommunity(trapCommunityLineEdit->text());
    m_item->SetReadVersion(ComboValue(snmpReadTypeCombo));
    m_item->SetWriteVersion(ComboValue(snmpWriteTypeCombo));
    m_item->SetAuthProtocol(ComboValue(snmpv3AuthTypeCombo));
    m_item->SetPrivProtocol(ComboValue(snmpv3PrivTypeCombo));
    m_item->SetNoAuthSecurityName(snmpV3NoAuthSecurityNameEdit->text());
    m_item->SetAuthSecurityName(snmpV3AuthSecurityNameEdit->text());
    m_item->SetAuthPassword(snmpV3AuthPasswordEdit->text());
    m_item->SetPrivPassword(snmpV3PrivPasswordEdit->text());
    m_item->SetContextEngineID(snmpV3EngineIDEdit->text());
    m_item->SetContextName(snmpV3ContextNameEdit->text());
    m_item->SetPollType(ComboValue(pollTypeCombo));
    // The largest period allowed, 9999 seconds, gives 9999000, well within int.
    m_item->SetPollPeriod(NumberOf(pollPeriodLineEdit) * 1000);
    m_item->SetMapFile(m_mapFile);
    // After the address: the caption is built from the name and the address.
    m_item->SetName(nameLineEdit->text());
    m_item->SetPicturePath(m_picturePath);
    // The list is written anew, so OIDs removed in the dialog disappear from the item and the rest
    // follow the order shown.
    m_item->ClearOIDs();
    for (int row = 0; row < selectedOidListWidget->count(); ++row)
        m_item->AddOID(selectedOidListWidget->item(row)->text());
}

void CItemDialog::slotLoadPicture()
{
    const QString file = QFileDialog::getOpenFileName(this, tr("Загрузка файла картинки"), m_lastPictureFolder,
                                                      tr("Картинки (*.png *.xpm *.jpg *.gif *.bmp)"));
    // A cancelled file dialog gives an empty name and leaves the picture and the remembered folder
    // as they were.
    if (file.isEmpty())
        return;
    // The combo keeps its entry; m_picturePath is what gets stored, so the file takes precedence
    // until another entry is chosen.
    m_picturePath = file;
    picturePreview->setPixmap(QPixmap(file));
    m_lastPictureFolder = AbsoluteFolder(file);
}

void CItemDialog::slotLoadMap()
{
    const QString file = QFileDialog::getOpenFileName(this, tr("Загрузка файла карты"), m_lastMapFolder,
                                                      tr("Картинки (*.png *.xpm *.jpg *.gif *.bmp)"));
    if (file.isEmpty())
        return;
    m_mapFile = file;
    m_lastMapFolder = AbsoluteFolder(file);
    UpdateMapPreview();
}

void CItemDialog::slotCleanMap()
{
    // Clears the dialog's copy; the item loses its map when OK stores the empty path.
    m_mapFile.clear();
    UpdateMapPreview();
}

void CItemDialog::UpdateMapPreview()
{
    mapPreview->clear();
    if (m_mapFile.isEmpty()) {
        mapPreview->setText(tr("Образец карты"));
        return;
    }
    const QPixmap map(m_mapFile);
    const int w = map.width();
    const int h = map.height();
    // A file that cannot be read as a picture gives a size of 0 x 0. Leaving here keeps the
    // divisions below away from zero.
    if (w == 0 || h == 0) {
        mapPreview->setMaximumSize(MapPreviewSide, MapPreviewSide);
        return;
    }
    // The longer side gets 250 pixels and the other follows in proportion: a map of 1000 x 500 is
    // limited to 250 x 125, one of 500 x 1000 to 125 x 250.
    if (h > w)
        mapPreview->setMaximumSize(w * MapPreviewSide / h, MapPreviewSide);
    else
        mapPreview->setMaximumSize(MapPreviewSide, h * MapPreviewSide / w);
    mapPreview->setPixmap(map);
}

void CItemDialog::slotPreviewChange(int i)
{
    // An index outside the list, such as -1 when no entry is current, empties the path.
    m_picturePath =
        (i >= 0 && i < standartPicturesCombo->count()) ? standartPicturesCombo->itemData(i).toString() : QString();
    if (m_picturePath.contains(QLatin1Char(':')))
        picturePreview->setPixmap(QPixmap(m_picturePath));
    else if (m_kernel)
        picturePreview->setPixmap(*m_kernel->GetPixmap(m_picturePath));
}

void CItemDialog::slotApparatureTypeChange(int i)
{
    // A device may be a container or not, as the user chooses, and has no map to set. Everything
    // below is for the container type, where the check box is forced on and locked.
    if (typeCombo->itemData(i).toInt() == TypeDevice) {
        isContainerCheck->setEnabled(true);
        mapGroupBox->setEnabled(false);
        return;
    }
    // If this changes the box, slotContainerChanged runs at once and disables its tabs.
    isContainerCheck->setChecked(true);
    isContainerCheck->setEnabled(false);
    mapGroupBox->setEnabled(true);
    // The address and the poll type entered before are replaced, and switching back to a device
    // does not restore them. With polling off, OnOK also confirms the item's events.
    ipLineEdit->setText(QStringLiteral("0.0.0.0"));
    SetComboValue(pollTypeCombo, PollNone);
}

void CItemDialog::slotContainerChanged(int state)
{
    const bool enabled = state != Qt::Checked;
    // Tabs are addressed by position, so changing their order in the form changes which ones a
    // container loses.
    tabWidget->setTabEnabled(1, enabled);
    tabWidget->setTabEnabled(2, enabled);
}

void CItemDialog::AddOid(const QString& oid)
{
    if (oid.size() > 1 && selectedOidListWidget->findItems(oid, Qt::MatchFixedString).isEmpty())
        selectedOidListWidget->addItem(oid);
}

void CItemDialog::slotAddOidToList()
{
    // The button does what a double click on the current node does; with no current node the index
    // is invalid and nothing is added.
    slotTreeOidDoubleClicked(oidTreeView->currentIndex());
}

void CItemDialog::slotRemoveOidFromList()
{
    // takeItem hands the entry over to the caller, so it has to be deleted here; the same holds
    // for the double click below.
    if (selectedOidListWidget->currentItem())
        delete selectedOidListWidget->takeItem(selectedOidListWidget->currentRow());
}

void CItemDialog::slotTreeOidDoubleClicked(QModelIndex index)
{
    // Null when ShowOids found no model to set; the OID is then empty and AddOid ignores it.
    const auto* model = qobject_cast<const COidTreeModel*>(oidTreeView->model());
    AddOid(model && index.isValid() ? model->OidOfIndex(index) : QString());
}

void CItemDialog::slotSelectedOidDoubleClicked(QListWidgetItem* item)
{
    if (item)
        delete selectedOidListWidget->takeItem(selectedOidListWidget->row(item));
}

void CItemDialog::slotResizeWidth()
{
    // Deeper nodes are indented further, so the width needed changes with every branch opened or
    // closed.
    oidTreeView->resizeColumnToContents(0);
}
