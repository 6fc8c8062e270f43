#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <functional>

class QPainter;

// A label's plain text, laid out and drawn as the text document of a
// QGraphicsTextItem lays it out and draws it, without a document of its own:
// a document costs about 19 KB, the glyphs kept here a few hundred bytes. Text
// in one direction, left to right, is laid out line by line as the document
// lays out its blocks; any other text is laid out by one text item shared
// while any such text exists (GUI thread only). Font and text colour are the
// ones a new document takes, read when the text is made.
class PlainLabelText
{
public:
    PlainLabelText();
    ~PlainLabelText();
    PlainLabelText(const PlainLabelText&) = delete;
    PlainLabelText& operator=(const PlainLabelText&) = delete;

    // As the document gives it back (non-breaking spaces as spaces, every line
    // end as a line feed).
    QString Text() const;
    bool IsEmpty() const;
    // As it was given.
    const QString& Source() const;
    // beforeResize runs when the rectangle changes, while the old one holds.
    void SetText(const QString& text, const std::function<void()>& beforeResize = {});
    // The document's rectangle; empty until a text is set.
    QRectF BoundingRect() const;
    // The height of the first line, as the document spaces its lines.
    qreal LineHeight() const;
    const QFont& Font() const;
    const QColor& Colour() const;
    // Within clip, when it is valid.
    void Draw(QPainter* painter, const QRectF& clip) const;
    // Whether a text was set since the last Clear.
    bool IsLaidOut() const;
    // Drops the text, its rectangle and its glyphs.
    void Clear();

private:
    QString m_source;
    QRectF m_bounds;
    // The glyph runs of every line, packed (see PlainLabelText.cpp).
    QByteArray m_glyphs;
    QFont m_font;
    QColor m_colour;
    float m_lineHeight = 0.0f;
    bool m_laidOut = false;
};
