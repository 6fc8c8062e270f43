/*
 * Runs the generated parser over one file, with the target document and the error text in statics
 * that the grammar reaches. Parse clears the old error and resets the scanner before yyparse.
 */
#include "DefinitionParser.h"

#include "DefinitionGrammar.hpp"
#include "DefinitionScanner.h"

#include <QObject>

namespace {

CViewDocument* s_currentDocument = nullptr;
QString s_errorText;

} // namespace

CViewDocument* DefinitionParser::CurrentDocument()
{
    return s_currentDocument;
}

void DefinitionParser::SetCurrentDocument(CViewDocument* document)
{
    s_currentDocument = document;
}

int DefinitionParser::Parse(CViewDocument* document, QIODevice* input)
{
    SetCurrentDocument(document);
    s_errorText.clear();
    DefinitionScanner::Reset(input);
    const int result = yyparse();
    DefinitionScanner::Release();
    return result;
}

QString DefinitionParser::ErrorText()
{
    return s_errorText;
}

void DefinitionParser::ReportError(const char* message)
{
    ReportError(QString::fromLatin1(message), DefinitionScanner::LineCounter() + 1);
}

void DefinitionParser::ReportError(const QString& message, int line)
{
    s_errorText = QObject::tr("Ошибка (строка %1): %2").arg(line).arg(message);
}
