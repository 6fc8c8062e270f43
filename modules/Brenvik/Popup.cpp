#include "Popup.h"

Popup::Popup(CViewDocument* document, const QString& caption, int kind, int code)
    : caption(caption)
    , kind(kind)
    , code(code)
    , document(document)
{
}

Popup::~Popup()
{
    qDeleteAll(children);
}
