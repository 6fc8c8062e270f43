/*
 * Takes a cell through editing in three steps: createEditor picks a widget by the MIB kind of the
 * cell's OID, setEditorData fills it from the device, and setModelData hands the value to the
 * model. The last two recover the widget's type with qobject_cast, as EditorText does, so a new
 * editor type needs a branch in all three. The steps share m_loadedText, the text the editor
 * showed right after loading, which decides whether there is anything to write.
 */
#include "COidDelegate.h"

#include "COidBaseModel.h"
#include "CUnsignedValidator.h"
#include "IKernel.h"
#include "ISMIData.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// Must agree with the codes that ISMIData::GetValueKind returns; a code not listed here gets a
// plain line edit.
enum ValueKindCode
{
    Integer = 0,
    OctetString = 1,
    IpAddress = 2,
    Enumeration = 3
};

// The text as the operator sees it, so that loading and committing compare the same form for each
// editor type; an editor of another type gives an empty text.
QString EditorText(QWidget* editor)
{
    if (auto* spin = qobject_cast<QSpinBox*>(editor))
        return spin->text();
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        return combo->currentText();
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        return line->text();
    return {};
}

} // namespace

COidDelegate::COidDelegate(IKernel* kernel, quint64 uid, QObject* parent)
    : QItemDelegate(parent)
    , m_kernel(kernel)
    , m_device(kernel, uid)
{
}

// An index of a model that is not a COidBaseModel gives "", which the callers treat as a cell
// without an OID: a plain line edit that is neither filled nor written back.
QString COidDelegate::OidOf(const QModelIndex& index)
{
    const auto* model = qobject_cast<const COidBaseModel*>(index.model());
    return model ? model->OidOf(index) : QString();
}

QStyleOptionViewItem COidDelegate::Styled(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem styled(option);
    const QString oid = OidOf(index);
    ISMIData* smi = m_kernel ? m_kernel->GetSMIData() : nullptr;
    if (!oid.isEmpty() && smi && smi->IsWritable(oid))
        styled.font.setBold(true);
    return styled;
}

void COidDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QItemDelegate::paint(painter, Styled(option, index), index);
}

QSize COidDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Bold text is wider: measured in the normal font, a writable name would lose its end.
    return QItemDelegate::sizeHint(Styled(option, index), index);
}

QWidget* COidDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const QString oid = OidOf(index);
    ISMIData* smi = m_kernel ? m_kernel->GetSMIData() : nullptr;
    if (oid.isEmpty() || !smi)
        return new QLineEdit(parent);
    switch (smi->GetValueKind(oid)) {
    case Integer: {
        int min = 0;
        int max = 0;
        smi->GetRange(oid, &min, &max);
        // The MIB database gives an unsigned range beyond the signed one (without a range
        // of its own, the whole Unsigned32 range) as a maximum below the minimum.
        if (max < min) {
            auto* edit = new QLineEdit(parent);
            // The casts undo the wrap into int: a range from 0 to 4294967295 arrives as min 0 and
            // max -1, and quint32(-1) is 4294967295 again.
            edit->setValidator(new CUnsignedValidator(quint32(min), quint32(max), edit));
            return edit;
        }
        auto* spin = new QSpinBox(parent);
        // setRange comes before any value is loaded, because QSpinBox clamps what it is given to
        // the range in force.
        spin->setRange(min, max);
        return spin;
    }
    case OctetString: {
        int min = 0;
        int max = 0;
        smi->GetRange(oid, &min, &max);
        auto* edit = new QLineEdit(parent);
        // A size of 0 would forbid every character: an unsized string stays unlimited.
        if (max > 0)
            edit->setMaxLength(max);
        return edit;
    }
    case IpAddress: {
        auto* edit = new QLineEdit(parent);
        edit->setInputMask(QStringLiteral("900.900.900.900"));
        return edit;
    }
    case Enumeration: {
        auto* combo = new QComboBox(parent);
        QMap<int, QString> values;
        smi->GetEnumValues(oid, &values);
        // The map runs in ascending order of the numbers. Each number goes in as the item's user
        // data, from which setEditorData finds the item and setModelData takes the value.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            combo->addItem(it.value(), it.key());
        return combo;
    }
    default:
        return new QLineEdit(parent);
    }
}

void COidDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    m_loadedText.clear();
    const QString oid = OidOf(index);
    if (oid.isEmpty())
        return;
    const QVariant value = m_device.Property(oid);
    if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        spin->setValue(value.toInt());
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // A number that the enumeration lacks gives index -1 and an empty text; left untouched,
        // such a combo box counts as unchanged and writes nothing.
        combo->setCurrentIndex(
            combo->findData(QVariant(value.toInt()), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(value.toString());
    }
    // Read back from the editor, not taken from the value, because the editor may alter it: in a
    // range of 1 to 10 a stored 0 shows as 1. With "1" remembered, leaving the cell untouched does
    // not write that 1.
    m_loadedText = EditorText(editor);
}

void COidDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QString oid = OidOf(index);
    if (oid.isEmpty() || EditorText(editor) == m_loadedText)
        return;
    QVariant value;
    if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        value = spin->value();
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        value = combo->currentData(Qt::UserRole);
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // The validator tells an unsigned number from a string, since both use a line edit. An
        // empty or too small number is dropped and the model keeps its value.
        if (qobject_cast<const CUnsignedValidator*>(line->validator())) {
            if (!line->hasAcceptableInput())
                return;
            value = line->text().toUInt();
        } else {
            value = line->text();
        }
    }
    // The value goes first, then the changed mark under UserRole, then the signal, so a listener
    // finds both already handed to the model.
    model->setData(index, value, Qt::EditRole);
    model->setData(index, QVariant(true), Qt::UserRole);
    emit const_cast<COidDelegate*>(this)->dataChanged();
}

void COidDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}
