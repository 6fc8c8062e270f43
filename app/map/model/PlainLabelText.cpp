#include "PlainLabelText.h"

#include <QGraphicsTextItem>
#include <QPainter>
#include <QPalette>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// The text item that lays the texts out, made for the first text and deleted
// with the last, so that it never outlives the application.
int g_texts = 0;
QGraphicsTextItem* g_typesetter = nullptr;

QGraphicsTextItem* Typesetter(const QFont& font)
{
    if (!g_typesetter)
        g_typesetter = new QGraphicsTextItem;
    // A document takes the application's font when it is made; a text made
    // under another font keeps that one.
    if (g_typesetter->font() != font)
        g_typesetter->setFont(font);
    return g_typesetter;
}

} // namespace

PlainLabelText::PlainLabelText()
    : m_colour(QPalette().color(QPalette::Text))
{
    ++g_texts;
}

PlainLabelText::~PlainLabelText()
{
    if (--g_texts == 0) {
        delete g_typesetter;
        g_typesetter = nullptr;
    }
}

const QString& PlainLabelText::Text() const
{
    return m_text;
}

const QString& PlainLabelText::Source() const
{
    return m_source;
}

void PlainLabelText::SetText(const QString& text, const std::function<void()>& beforeResize)
{
    QGraphicsTextItem* typesetter = Typesetter(m_font);
    typesetter->setPlainText(text);
    m_source = text;
    const QString shown = typesetter->toPlainText();
    // Mostly the same text, then shared.
    m_text = shown == text ? text : shown;
    const QRectF bounds = typesetter->boundingRect();
    if (bounds != m_bounds) {
        if (beforeResize)
            beforeResize();
        m_bounds = bounds;
    }
    m_runs.clear();
    // The document draws each block's lines from the block's place.
    for (QTextBlock block = typesetter->document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QList<QGlyphRun> runs = layout->lineAt(i).glyphRuns();
            for (const QGlyphRun& run : runs)
                m_runs.append(Run{layout->position(), run});
        }
    }
    m_runs.squeeze();
    m_laidOut = true;
}

bool PlainLabelText::IsLaidOut() const
{
    return m_laidOut;
}

QRectF PlainLabelText::BoundingRect() const
{
    return m_bounds;
}

const QFont& PlainLabelText::Font() const
{
    return m_font;
}

const QColor& PlainLabelText::Colour() const
{
    return m_colour;
}

void PlainLabelText::Draw(QPainter* painter, const QRectF& clip) const
{
    if (m_runs.isEmpty())
        return;
    painter->save();
    if (clip.isValid())
        painter->setClipRect(clip, Qt::IntersectClip);
    painter->setPen(m_colour);
    for (const Run& run : m_runs)
        painter->drawGlyphRun(run.origin, run.glyphs);
    painter->restore();
}

void PlainLabelText::Clear()
{
    m_source.clear();
    m_text.clear();
    m_bounds = QRectF();
    m_runs.clear();
    m_laidOut = false;
}
