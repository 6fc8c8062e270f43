/*
 * Keeps a definition's bindings and answers their values, either a stored literal or the current
 * value of a document variable. A definition reaches its parent through the group that holds it,
 * and CViewDocument climbs this chain for names not bound here.
 */
#include "CDef.h"

#include "CViewDocument.h"
#include "CViewGroup.h"
#include "DefinitionText.h"

CDef::CDef(CViewDocument* document, CViewGroup* parentGroup)
    : m_parentGroup(parentGroup)
    , m_document(document)
{
}

CDef::~CDef()
{
    qDeleteAll(m_groups);
}

void CDef::AddPrintEntry(int x, int y, const QString& text)
{
    m_printEntries.append(CViewPrintItem{x, y, text});
}

void CDef::BindVariable(const QString& name, const QString& rawValue)
{
    // Names bound before CViewDocument::FinishLoad therefore win over the predefined ones that it
    // adds.
    if (m_bindings.contains(name))
        return;
    CViewBinding binding;
    binding.name = name;
    if (rawValue.startsWith(u'"')) {
        binding.kind = CViewBinding::Expression;
        binding.expression = DefinitionText::Unquoted(rawValue);
    } else {
        binding.kind = CViewBinding::Literal;
        binding.literal = DefinitionText::Unquoted(rawValue);
    }
    m_bindings.insert(name, binding);
}

QString CDef::BindingValue(const QString& name) const
{
    const auto it = m_bindings.constFind(name);
    if (it == m_bindings.cend())
        return QString();
    // Looked up at each call, so the result follows polling.
    if (it->kind == CViewBinding::Expression)
        return m_document->VariableValue(it->expression);
    return it->literal;
}

CDef* CDef::ParentDefinition() const
{
    return m_parentGroup ? m_parentGroup->Owner() : nullptr;
}
