#include "CViewGroup.h"

#include "CDef.h"
#include "CViewDocument.h"
#include "CViewElement.h"
#include "CViewHotSpot.h"
#include "CViewPosition.h"
#include "CViewResponse.h"
#include "CViewVariable.h"
#include "DefinitionText.h"
#include "SubstitutePortSlot.h"
#include "ViewCoordinates.h"

#include <QPainter>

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
        text = SubstitutePortSlot(text, slot, positionNumber);
        break;
    default:
        return QString();
    }
    return m_document->SubstituteVariables(text, m_owner);
}

QList<CDef*> CViewGroup::ResponseDefinitions() const
{
    QList<CDef*> definitions;
    for (const CViewResponse* response : m_responses) {
        CDef* definition = m_definitions.value(response->definitionName);
        if (definition && !definitions.contains(definition))
            definitions.append(definition);
    }
    return definitions;
}

void CViewGroup::DefineVariables()
{
    for (CDef* definition : ResponseDefinitions())
        definition->DefineVariables();
}

void CViewGroup::TakeNumbers(const CViewPosition* position, int* slot, int* port, int* variableNumber) const
{
    switch (m_selectorKind) {
    case SelectorSlot:
        *slot = position->number;
        break;
    case SelectorPort:
        *port = position->number;
        break;
    case SelectorVariable:
        *variableNumber = position->number;
        break;
    default:
        break;
    }
}

bool CViewGroup::Layout(int slot, int port, int x0, int y0)
{
    using ViewCoordinates::Rect;
    const QList<CDef*> definitions = ResponseDefinitions();
    int variableNumber = 0;
    for (CViewPosition* position : std::as_const(m_positions)) {
        if (!m_document->TakeLayoutStep())
            return false;
        TakeNumbers(position, &slot, &port, &variableNumber);
        const CViewPosition& p = *position;
        const bool sized = p.width > 0 && p.height > 0;
        const bool selectionSized = p.selectionWidth > 0 && p.selectionHeight > 0;
        auto* element = new CViewElement;
        bool placed = false;
        if (m_selectorKind == SelectorSlot) {
            x0 = p.x;
            y0 = p.y;
            if (p.selectionGiven && selectionSized) {
                element->rect = Rect(p.selectionX, p.selectionY, p.selectionWidth, p.selectionHeight);
                placed = true;
            } else if (!p.selectionGiven && sized) {
                element->rect = Rect(p.x, p.y, p.width, p.height);
                placed = true;
            }
        } else if (m_selectorKind == SelectorPort) {
            if (p.selectionGiven) {
                if (selectionSized) {
                    element->rect =
                        Rect(qint64(x0) + p.selectionX, qint64(y0) + p.selectionY, p.selectionWidth, p.selectionHeight);
                    placed = true;
                }
            } else if (sized) {
                element->rect = Rect(qint64(x0) + p.x, qint64(y0) + p.y, p.width, p.height);
                placed = true;
            } else if (p.width == 0 || p.height == 0) {
                // Its size follows the picture drawn there.
                element->rect = Rect(qint64(x0) + p.x, qint64(y0) + p.y, 0, 0);
                position->placedElement = element;
                placed = true;
            }
        }
        if (placed) {
            element->slot = slot;
            element->port = port;
            element->position = position;
            m_document->AddPlacedElement(element);
        } else {
            delete element;
        }

        const QString name = SelectorText(slot, port, variableNumber);
        if (name.isEmpty())
            continue;
        if (!m_literalSelector)
            m_document->AddVariable(name);
        for (CDef* definition : definitions) {
            if (!definition->Layout(slot, port, x0, y0))
                return false;
        }
    }
    return true;
}

CViewResponse* CViewGroup::ResponseFor(const QString& value) const
{
    for (const QString& key : {value, QStringLiteral("*"), QStringLiteral("default")}) {
        if (CViewResponse* response = m_responses.value(key))
            return response;
    }
    return nullptr;
}

CViewResponse* CViewGroup::ChooseResponse(const QString& name) const
{
    if (m_literalSelector)
        return ResponseFor(name);
    const CViewVariable* variable = m_document->Variables().value(name);
    if (!variable || variable->IsFailed())
        return m_responses.value(QStringLiteral("fail"));
    if (variable->IsChanged())
        return m_responses.value(QStringLiteral("changed"));
    return ResponseFor(variable->Value());
}

void CViewGroup::Paint(int slot, int port, QPainter* painter, int x0, int y0)
{
    using ViewCoordinates::Add;
    int variableNumber = 0;
    for (CViewPosition* position : std::as_const(m_positions)) {
        TakeNumbers(position, &slot, &port, &variableNumber);
        const QString name = SelectorText(slot, port, variableNumber);
        if (name.isEmpty())
            continue;
        CViewResponse* response = ChooseResponse(name);
        position->currentResponse = response;
        if (!response) {
            position->currentDefinition = nullptr;
            continue;
        }
        CDef* definition = m_definitions.value(response->definitionName);
        position->currentDefinition = definition;
        const QSize pictureSize = response->picture.size();
        if (position->placedElement)
            position->placedElement->rect.setSize(pictureSize);

        // A slot's picture stands at the slot position, which becomes the origin of what the
        // slot holds; ports and variables stand relative to the slot's origin.
        const QPoint at = m_selectorKind == SelectorSlot
                              ? QPoint(ViewCoordinates::Clamp(position->x), ViewCoordinates::Clamp(position->y))
                              : QPoint(Add(x0, position->x), Add(y0, position->y));
        if (definition) {
            for (const CViewHotSpot* command : m_document->MouseCommandsOf(definition))
                m_document->AddPlacedMouseCommand(
                    new CViewHotSpot{command->button, QRect(at, pictureSize), command->command, command->owner});
        }
        if (!response->picture.isNull())
            painter->drawPixmap(at, response->picture);
        if (m_selectorKind == SelectorSlot) {
            x0 = at.x();
            y0 = at.y();
        }
        if (definition)
            definition->Paint(slot, port, painter, x0, y0);
    }
}
