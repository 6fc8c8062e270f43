#pragma once

#include <QLocale>

// The locale of the interface's language, for dates and numbers written into texts that
// the operator reads (the translation of the interface names it).
QLocale InterfaceLocale();
