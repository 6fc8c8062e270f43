#include "PlainLabelText.h"

#include <QGlyphRun>
#include <QGraphicsTextItem>
#include <QList>
#include <QPainter>
#include <QPalette>
#include <QRawFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cstring>

namespace {

// Line ends of plain text as a document takes them: each starts a block.
constexpr char16_t ParagraphSeparator = 0x2029;
constexpr char16_t LineSeparator = 0x2028;
constexpr char16_t FrameStart = 0xfdd0;
constexpr char16_t FrameEnd = 0xfdd1;
constexpr char16_t NoBreakSpace = 0x00a0;
// Wider than any line: text laid out by hand is never wrapped.
constexpr qreal UnboundedWidth = 8388607.0;

// The text item that lays out the texts the document must lay out itself, made for
// the first text and deleted with the last, so that it never outlives the application;
// and the fonts of the glyphs kept, which the texts share.
int g_texts = 0;
QGraphicsTextItem* g_typesetter = nullptr;
QList<QRawFont>* g_fonts = nullptr;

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

quint16 FontIndex(const QRawFont& font)
{
    if (!g_fonts)
        g_fonts = new QList<QRawFont>;
    qsizetype at = g_fonts->indexOf(font);
    if (at < 0) {
        at = g_fonts->size();
        g_fonts->append(font);
    }
    return quint16(at);
}

// The packed glyphs: per run a header, then its glyph indexes, then its glyph positions
// as pairs of floats (the layout's positions are multiples of 1/64: floats hold them exactly).
struct RunHeader
{
    float originX;
    float originY;
    quint32 count;
    quint16 font;
    quint16 flags;
};

void AppendRun(QByteArray* packed, const QPointF& origin, const QGlyphRun& run)
{
    const QList<quint32> indexes = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    const RunHeader header{float(origin.x()), float(origin.y()), quint32(indexes.size()), FontIndex(run.rawFont()),
                           quint16(run.flags().toInt())};
    packed->append(reinterpret_cast<const char*>(&header), sizeof(header));
    packed->append(reinterpret_cast<const char*>(indexes.constData()), indexes.size() * qsizetype(sizeof(quint32)));
    for (const QPointF& position : positions) {
        const float xy[2]{float(position.x()), float(position.y())};
        packed->append(reinterpret_cast<const char*>(xy), sizeof(xy));
    }
}

bool IsBlockEnd(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == ParagraphSeparator || c == FrameStart || c == FrameEnd;
}

// Whether the document would lay the text out as lines from left to right, one per
// block, in the order of the text: no character of another direction, no embedding,
// and no line break inside a block.
bool RunsLeftToRight(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode()))
            c = QChar::surrogateToUcs4(char16_t(c), text.at(++i).unicode());
        if (IsBlockEnd(char16_t(c)) && c <= 0xffff)
            continue;
        switch (QChar::direction(c)) {
        case QChar::DirL:
        case QChar::DirEN:
        case QChar::DirES:
        case QChar::DirET:
        case QChar::DirCS:
        case QChar::DirWS:
        case QChar::DirON:
        case QChar::DirNSM:
        case QChar::DirBN:
            break;
        case QChar::DirS:
            if (c != u'\t')
                return false;
            break;
        default:
            return false;
        }
        if (c == LineSeparator)
            return false;
    }
    return true;
}

// What the document's toPlainText gives for the text.
QString ShownText(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            continue;
        if (IsBlockEnd(c) || c == LineSeparator)
            shown.append(u'\n');
        else if (c == NoBreakSpace)
            shown.append(u' ');
        else
            shown.append(QChar(c));
    }
    return shown;
}

bool NeedsShownText(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u != u'\n' && IsBlockEnd(u)) || u == LineSeparator || u == NoBreakSpace;
    });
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
        delete g_fonts;
        g_fonts = nullptr;
    }
}

QString PlainLabelText::Text() const
{
    return NeedsShownText(m_source) ? ShownText(m_source) : m_source;
}

bool PlainLabelText::IsEmpty() const
{
    return m_source.isEmpty();
}

const QString& PlainLabelText::Source() const
{
    return m_source;
}

void PlainLabelText::SetText(const QString& text, const std::function<void()>& beforeResize)
{
    QGraphicsTextItem* typesetter = Typesetter(m_font);
    const qreal margin = typesetter->document()->documentMargin();
    QByteArray packed;
    QRectF bounds;
    qreal lineHeight = 0.0;
    if (RunsLeftToRight(text)) {
        // Block by block, as the document does it: each one a single line from the left,
        // below the one before it, inside the document's margin.
        QTextOption option;
        option.setWrapMode(QTextOption::ManualWrap);
        option.setTextDirection(Qt::LeftToRight);
        option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        qreal y = margin;
        qreal width = 0.0;
        qsizetype start = 0;
        for (qsizetype i = 0; i <= text.size(); ++i) {
            if (i < text.size() && !IsBlockEnd(text.at(i).unicode()))
                continue;
            QTextLayout layout(text.mid(start, i - start), m_font);
            layout.setTextOption(option);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            line.setLeadingIncluded(true);
            line.setLineWidth(UnboundedWidth);
            line.setPosition(QPointF());
            layout.endLayout();
            const QList<QGlyphRun> runs = line.glyphRuns();
            for (const QGlyphRun& run : runs)
                AppendRun(&packed, QPointF(margin, y), run);
            width = std::max(width, layout.maximumWidth());
            if (lineHeight == 0.0)
                lineHeight = line.height();
            y += line.height();
            if (i + 1 < text.size() && text.at(i) == u'\r' && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
        bounds = QRectF(0.0, 0.0, width + 2.0 * margin, y + margin);
    } else {
        typesetter->setPlainText(text);
        bounds = typesetter->boundingRect();
        // The document draws each block's lines from the block's place.
        for (QTextBlock block = typesetter->document()->begin(); block.isValid(); block = block.next()) {
            const QTextLayout* layout = block.layout();
            for (int i = 0; i < layout->lineCount(); ++i) {
                if (lineHeight == 0.0)
                    lineHeight = layout->lineAt(i).height();
                const QList<QGlyphRun> runs = layout->lineAt(i).glyphRuns();
                for (const QGlyphRun& run : runs)
                    AppendRun(&packed, layout->position(), run);
            }
        }
    }
    m_source = text;
    if (bounds != m_bounds) {
        if (beforeResize)
            beforeResize();
        m_bounds = bounds;
    }
    packed.squeeze();
    m_glyphs = packed;
    m_lineHeight = float(lineHeight);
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

qreal PlainLabelText::LineHeight() const
{
    return m_lineHeight;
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
    if (m_glyphs.isEmpty())
        return;
    painter->save();
    if (clip.isValid())
        painter->setClipRect(clip, Qt::IntersectClip);
    painter->setPen(m_colour);
    const char* at = m_glyphs.constData();
    const char* end = at + m_glyphs.size();
    while (at < end) {
        RunHeader header;
        std::memcpy(&header, at, sizeof(header));
        at += sizeof(header);
        QList<quint32> indexes(header.count);
        std::memcpy(indexes.data(), at, header.count * sizeof(quint32));
        at += header.count * sizeof(quint32);
        QList<QPointF> positions;
        positions.reserve(header.count);
        for (quint32 i = 0; i < header.count; ++i) {
            float xy[2];
            std::memcpy(xy, at, sizeof(xy));
            at += sizeof(xy);
            positions.append(QPointF(xy[0], xy[1]));
        }
        QGlyphRun run;
        run.setRawFont(g_fonts->at(header.font));
        run.setGlyphIndexes(indexes);
        run.setPositions(positions);
        run.setFlags(QGlyphRun::GlyphRunFlags::fromInt(header.flags));
        painter->drawGlyphRun(QPointF(header.originX, header.originY), run);
    }
    painter->restore();
}

void PlainLabelText::Clear()
{
    m_source.clear();
    m_bounds = QRectF();
    m_glyphs.clear();
    m_lineHeight = 0.0f;
    m_laidOut = false;
}
