/*
 * Collects a device's parameters in m_params and adds the device to the items container. The
 * constructor takes the container's defaults, lists the catalogue's models and applies the first.
 * Choosing a model then replaces the OID list and picture, and the add button checks the
 * operator's fields before it copies them in and calls AddItem.
 */
#include "CGravostDialog.h"

#include "GravostCatalogue.h"
#include "HostAddressText.h"
#include "IItemsContainer.h"
#include "IKernel.h"
#include "RemoveContextHelpButton.h"

#include <QMessageBox>
#include <QPixmap>

CGravostDialog::CGravostDialog(IKernel* kernel, QWidget* parent)
    : QDialog(parent, Qt::Dialog)
    , m_kernel(kernel)
{
    setupUi(this);
    RemoveContextHelpButton(this);
    connect(addApparatureBtn, SIGNAL(clicked()), this, SLOT(slotAddApparature()));
    connect(modelCombo, SIGNAL(currentIndexChanged(int)), this, SLOT(slotModelChanged(int)));

    if (IItemsContainer* container = m_kernel->GetItemsContainer())
        container->InitItemParams(&m_params, 1);
    const QList<CatalogueEntry>& entries = GravostCatalogue::Entries();
    // The catalogue position travels as item data, from which slotModelChanged finds the entry
    // again.
    for (qsizetype i = 0; i < entries.size(); ++i)
        modelCombo->addItem(tr(entries.at(i).displayName), int(i));
    modelCombo->setCurrentIndex(0);
    // Setting an index that is already current emits no signal, so the first model is applied by a
    // direct call.
    slotModelChanged(0);
    setModal(true);
}

void CGravostDialog::slotModelChanged(int index)
{
    // Assigned, not appended: each choice starts the list over, so the subtrees of a model chosen
    // before do not pile up.
    m_params.oids = GravostCatalogue::CommonSubtrees();
    // Only an empty field takes the model's name; text already there, even an earlier model's
    // name, survives a change of model.
    if (nameLineEdit->text().isEmpty())
        nameLineEdit->setText(modelCombo->currentText());

    const QList<CatalogueEntry>& entries = GravostCatalogue::Entries();
    const int entry = modelCombo->itemData(index, Qt::UserRole).toInt();
    if (entry < 0 || entry >= entries.size())
        return;
    m_params.oids += entries.at(entry).ownSubtrees;
    m_params.picturePath = entries.at(entry).pictureName;
    picturePreview->setPixmap(*m_kernel->GetPixmap(m_params.picturePath));
}

void CGravostDialog::slotAddApparature()
{
    const QString name = nameLineEdit->text();
    if (name.isEmpty()) {
        nameLineEdit->setFocus();
        QMessageBox::warning(m_kernel->GetMainWindow(), tr("Ошибка ввода"), tr("Следует ввести имя устройства."),
                             QMessageBox::Ok);
        return;
    }
    QHostAddress address;
    if (!HostAddressText::ParseDottedQuad(ipLineEdit->text(), &address)) {
        ipLineEdit->setFocus();
        QMessageBox::warning(m_kernel->GetMainWindow(), tr("Ошибка ввода"), tr("Неверный IP-адрес."), QMessageBox::Ok);
        return;
    }

    IItemsContainer* container = m_kernel->GetItemsContainer();
    if (!container)
        return;
    // The operator's fields reach m_params only after both checks have passed and a container is
    // there to take the device.
    m_params.name = name;
    m_params.address = address;
    m_params.description = descriptionTextEdit->toPlainText();
    m_params.position = container->GetViewCenter();
    container->AddItem(&m_params);
}
