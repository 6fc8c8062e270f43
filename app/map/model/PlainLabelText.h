#pragma once

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>

class QPainter;

// A label's plain text, laid out and drawn as the text document of a
// QGraphicsTextItem lays it out and draws it, without a document of its own:
// a document costs about 19 KB, the glyphs kept here under one. The layout is
// made by one text item shared while any such text exists (GUI thread only).
// Font and text colour are the ones a new document takes, read when the text
// is made.
class PlainLabelText
{
public:
    PlainLabelText();
    ~PlainLabelText();
    PlainLabelText(const PlainLabelText&) = delete;
    PlainLabelText& operator=(const PlainLabelText&) = delete;

    // As the document gives it back (non-breaking spaces as spaces, every line
    // end as a line feed).
    const QString& Text() const;
    // As it was given.
    const QString& Source() const;
    // beforeResize runs when the rectangle changes, while the old one holds.
    void SetText(const QString& text, const std::function<void()>& beforeResize = {});
    // The document's rectangle; empty until a text is set.
    QRectF BoundingRect() const;
    const QFont& Font() const;
    const QColor& Colour() const;
    // Within clip, when it is valid.
    void Draw(QPainter* painter, const QRectF& clip) const;
    // Whether a text was set since the last Clear.
    bool IsLaidOut() const;
    // Drops the text, its rectangle and its glyphs.
    void Clear();

private:
    struct Run
    {
        QPointF origin;
        QGlyphRun glyphs;
    };

    QString m_source;
    QString m_text;
    QRectF m_bounds;
    QList<Run> m_runs;
    QFont m_font;
    QColor m_colour;
    bool m_laidOut = false;
};
