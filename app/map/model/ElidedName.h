#pragma once

#include <QFont>
#include <QString>

// A name as a map label shows it: cut with an ellipsis where it would be wider than
// MaxWidth pixels in the font, so that one long name does not run across the map (the
// label's tool tip then gives it whole).
class ElidedName
{
public:
    static constexpr int MaxWidth = 320;

    static QString Of(const QString& name, const QFont& font = QFont());
};
