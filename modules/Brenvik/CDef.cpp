#include "CDef.h"

#include "CViewDocument.h"
#include "CViewGroup.h"
#include "DefinitionText.h"
#include "SubstitutePortSlot.h"
#include "ViewCoordinates.h"

#include <QPainter>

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
    if (it->kind == CViewBinding::Expression)
        return m_document->VariableValue(it->expression);
    return it->literal;
}

void CDef::DefineVariables()
{
    for (const CViewBinding& binding : std::as_const(m_bindings)) {
        if (binding.kind == CViewBinding::Expression)
            m_document->AddVariable(binding.expression);
    }
    for (CViewGroup* group : std::as_const(m_groups))
        group->DefineVariables();
}

bool CDef::Layout(int slot, int port, int x0, int y0)
{
    for (CViewGroup* group : std::as_const(m_groups)) {
        if (!group->Layout(slot, port, x0, y0))
            return false;
    }
    return true;
}

void CDef::Paint(int slot, int port, QPainter* painter, int x0, int y0)
{
    for (const CViewPrintItem& entry : std::as_const(m_printEntries)) {
        const QString text = m_document->SubstituteVariables(SubstitutePortSlot(entry.text, slot, port), this);
        painter->drawText(ViewCoordinates::Add(x0, entry.x), ViewCoordinates::Add(y0, entry.y), text);
    }
    for (CViewGroup* group : std::as_const(m_groups))
        group->Paint(slot, port, painter, x0, y0);
}

CDef* CDef::ParentDefinition() const
{
    return m_parentGroup ? m_parentGroup->Owner() : nullptr;
}
