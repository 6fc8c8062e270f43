/*
 * Stores one group's positions, responses, definitions and count, and works out its selector text
 * for a given place. Responses and definitions are held once for ownership and indexed separately
 * for lookup by value or name.
 */
#include "CViewGroup.h"

#include "CDef.h"
#include "CViewDocument.h"
#include "CViewPosition.h"
#include "CViewResponse.h"
#include "DefinitionText.h"
#include "SubstitutePortSlot.h"

CViewGroup::CViewGroup(CViewDocument* document, CDef* owner)
    : m_owner(owner)
    , m_document(document)
{
}

CViewGroup::~CViewGroup()
{
    qDeleteAll(m_positions);
}

void CViewGroup::SetCount(int kind, int number, const QString& text)
{
    // Only the field matching the kind keeps its argument; the others are reset, so a repeated
    // declaration leaves nothing behind.
    m_countKind = kind;
    m_countNumber = kind == DeclaredNumber ? number : 0;
    m_countText = kind == DeclaredText ? text : QString();
    m_countCountText = kind == DeclaredCountText ? text : QString();
}

void CViewGroup::AddPosition(CViewPosition* position)
{
    m_positions.append(position);
}

void CViewGroup::AddResponse(CViewResponse* response)
{
    m_ownedResponses.emplace_back(response);
    for (const QString& value : std::as_const(response->values))
        m_responses.insert(value, response);
}

void CViewGroup::AddDefinition(CDef* definition)
{
    m_ownedDefinitions.emplace_back(definition);
    m_definitions.insert(definition->Name(), definition);
}

void CViewGroup::SetSelector(const QString& raw, int kind)
{
    m_selector = raw;
    m_selectorKind = kind;
    m_literalSelector = raw.startsWith(u'\'');
}

QString CViewGroup::SelectorText(int slot, int port, int positionNumber) const
{
    QString text = DefinitionText::Unquoted(m_selector);
    switch (m_selectorKind) {
    case SelectorSlot:
    case SelectorPort:
        text = SubstitutePortSlot(text, slot, port);
        break;
    case SelectorVariable:
        // A variable's selector takes the position number where the others take the port.
        text = SubstitutePortSlot(text, slot, positionNumber);
        break;
    default:
        return QString();
    }
    // Runs last, so text coming from bound variables does not pass through the port and slot
    // substitution above.
    return m_document->SubstituteVariables(text, m_owner);
}
