#include "CViewDocument.h"

#include "CViewHotSpot.h"
#include "CViewVariable.h"
#include "DefinitionParser.h"
#include "IKernel.h"
#include "ISMIData.h"
#include "ISNMPcHubnames.h"
#include "IViewHost.h"
#include "NameSpec.h"
#include "Popup.h"
#include "StandardDefinitions.h"
#include "ViewPictureLoader.h"

#include <QRegularExpression>

namespace {

// A value may refer to itself, directly or through others: the substitution must end.
constexpr int MaxSubstitutionRounds = 1000;
constexpr qsizetype MaxSubstitutedLength = 65536;

void DeleteWithCommands(const QList<CViewHotSpot*>& hotSpots)
{
    for (CViewHotSpot* hotSpot : hotSpots) {
        delete hotSpot->command;
        delete hotSpot;
    }
}

} // namespace

CViewDocument::CViewDocument(IViewHost* host)
    : m_host(host)
    , m_hub(this)
{
}

CViewDocument::~CViewDocument()
{
    if (DefinitionParser::CurrentDocument() == this)
        DefinitionParser::SetCurrentDocument(nullptr);
    qDeleteAll(m_menuDefinitions);
    qDeleteAll(m_variables);
    DeleteWithCommands(m_hotSpots);
    DeleteWithCommands(m_mouseCommands);
    ClearPlacedMouseCommands();
}

IKernel* CViewDocument::Kernel() const
{
    return m_host ? m_host->GetKernel() : nullptr;
}

ViewPictureLoader CViewDocument::Pictures() const
{
    IKernel* kernel = Kernel();
    ISNMPcHubnames* hubnames = kernel ? kernel->GetSNMPcHubnames() : nullptr;
    return ViewPictureLoader(m_definitionFolder, hubnames ? hubnames->GetFolder() : QString());
}

QList<CViewHotSpot*> CViewDocument::MouseCommandsOf(const CDef* definition) const
{
    QList<CViewHotSpot*> commands;
    for (CViewHotSpot* command : m_mouseCommands) {
        if (command->owner == definition)
            commands.append(command);
    }
    return commands;
}

void CViewDocument::ClearPlacedMouseCommands()
{
    qDeleteAll(m_placedMouseCommands);
    m_placedMouseCommands.clear();
}

QString CViewDocument::VariableValue(const QString& spec) const
{
    const CViewVariable* variable = m_variables.value(spec);
    return variable ? variable->Value() : QString();
}

bool CViewDocument::VariableFailed(const QString& spec) const
{
    const CViewVariable* variable = m_variables.value(spec);
    return !variable || variable->IsFailed();
}

bool CViewDocument::VariableChanged(const QString& spec) const
{
    const CViewVariable* variable = m_variables.value(spec);
    return variable && variable->IsChanged();
}

void CViewDocument::AddVariable(const QString& spec)
{
    if (!m_variables.contains(spec))
        m_variables.insert(spec, new CViewVariable(this, spec));
}

QString CViewDocument::ResolveName(const QString& spec) const
{
    NameSpec parts = NameSpec::Split(spec);
    if (!parts.name.isEmpty())
        parts.name[0] = parts.name.at(0).toLower();
    IKernel* kernel = Kernel();
    ISMIData* mib = kernel ? kernel->GetSMIData() : nullptr;
    return (mib ? mib->ResolveOid(parts.name, parts.module) : QString()) + parts.suffix;
}

QStringList CViewDocument::StandardVariables(const QString& spec) const
{
    const QString text = StandardDefinitions::ReadText();
    if (text.isEmpty())
        return {};
    const NameSpec parts = NameSpec::Split(spec);
    IKernel* kernel = Kernel();
    ISMIData* mib = kernel ? kernel->GetSMIData() : nullptr;
    QStringList oids;
    for (const QString& item : StandardDefinitions::ItemNames(text, parts.name)) {
        const QString oid = mib ? mib->ResolveOid(item, parts.module) : QString();
        if (!oid.isEmpty())
            oids.append(oid);
    }
    return oids;
}

QString CViewDocument::SubstituteVariables(QString text, const CDef* definition) const
{
    static const QRegularExpression nonWord(QStringLiteral("[\\W]"), QRegularExpression::UseUnicodePropertiesOption);
    for (int round = 0;; ++round) {
        const qsizetype dollar = text.indexOf(u'$');
        if (dollar < 0)
            return text;
        qsizetype end = text.indexOf(nonWord, dollar + 1);
        if (end < 0)
            end = text.size();
        const QString name = text.mid(dollar + 1, end - dollar - 1);
        if (name.isEmpty()) {
            qWarning("******** var.isEmpty()");
            return text;
        }
        const CDef* binder = definition;
        while (binder && !binder->Binds(name))
            binder = binder->ParentDefinition();
        if (!binder) {
            qWarning("***** !replaceDone");
            return text;
        }
        if (round == MaxSubstitutionRounds) {
            qWarning("Variable substitution stopped after %d rounds at $%s", MaxSubstitutionRounds,
                     qUtf8Printable(name));
            return text;
        }
        const QString value = binder->BindingValue(name);
        const QString reference = u'$' + name;
        const qsizetype grownLength = text.size() + text.count(reference) * (value.size() - reference.size());
        if (grownLength > MaxSubstitutedLength) {
            qWarning("Variable substitution stopped before $%s made the text %lld characters long",
                     qUtf8Printable(name), static_cast<long long>(grownLength));
            return text;
        }
        text.replace(reference, value);
    }
}
