#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <vector>

class CDef;
class CViewDocument;
struct CViewPosition;
struct CViewResponse;

// A slot group, a port group or a variable group: where its elements stand, what it shows
// for each value of its selector, and the definitions its responses use. Owns its
// positions, responses and definitions; a response or definition that a later one of the
// same key replaces stays owned (hot spots may still name a replaced definition).
class CViewGroup
{
public:
    enum
    {
        DeclaredNone = 0,
        DeclaredNumber = 1,
        DeclaredText = 2,
        DeclaredCountText = 3
    };
    enum
    {
        SelectorSlot = 0,
        SelectorPort = 1,
        SelectorVariable = 2
    };

    CViewGroup(CViewDocument* document, CDef* owner);
    ~CViewGroup();
    CViewGroup(const CViewGroup&) = delete;
    CViewGroup& operator=(const CViewGroup&) = delete;

    // The declared NUMSLOTS or NUMPORTS count; only kept. The texts are raw.
    void SetCount(int kind, int number, const QString& text);
    int CountKind() const { return m_countKind; }
    int CountNumber() const { return m_countNumber; }
    QString CountText() const { return m_countText; }
    QString CountCountText() const { return m_countCountText; }

    // In file order; takes the position.
    const QList<CViewPosition*>& Positions() const { return m_positions; }
    void AddPosition(CViewPosition* position);

    // Value to response; takes the response and keys it under each of its values.
    const QMap<QString, CViewResponse*>& Responses() const { return m_responses; }
    void AddResponse(CViewResponse* response);

    // Name to definition; takes the definition.
    const QMap<QString, CDef*>& Definitions() const { return m_definitions; }
    void AddDefinition(CDef* definition);

    CDef* Owner() const { return m_owner; }

    // The raw selector text, quotes included; it is literal when it begins with a single quote.
    void SetSelector(const QString& raw, int kind);
    QString Selector() const { return m_selector; }
    bool IsLiteralSelector() const { return m_literalSelector; }
    int SelectorKind() const { return m_selectorKind; }
    // The selector unquoted, with $slotport, $slot and $port filled from (slot, port) for
    // slot and port groups and from (slot, positionNumber) for variable groups, then the
    // owner's variables substituted.
    QString SelectorText(int slot, int port, int positionNumber) const;

    CViewDocument* Document() const { return m_document; }

private:
    int m_countKind = DeclaredNone;
    int m_countNumber = 0;
    QString m_countText;
    QString m_countCountText;
    QList<CViewPosition*> m_positions;
    QMap<QString, CViewResponse*> m_responses;
    QMap<QString, CDef*> m_definitions;
    CDef* m_owner;
    QString m_selector;
    bool m_literalSelector = false;
    int m_selectorKind = SelectorSlot;
    CViewDocument* m_document;
    std::vector<std::unique_ptr<CViewResponse>> m_ownedResponses;
    std::vector<std::unique_ptr<CDef>> m_ownedDefinitions;
};
