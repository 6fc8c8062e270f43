#pragma once

#include <QString>

class CViewDocument;
class QIODevice;

// Runs the definition grammar over one open file into a document. GUI thread only.
class DefinitionParser
{
public:
    // The document the grammar's actions fill; cleared when that document is deleted.
    static CViewDocument* CurrentDocument();
    static void SetCurrentDocument(CViewDocument* document);

    // Makes the document current and parses the device's bytes into it: 0 when the whole
    // file was accepted, 1 after a syntax error or a failed read, 2 when memory is
    // exhausted (the parse stack or a bound on positions). On failure the error text is set
    // and the document keeps what was built before the error.
    static int Parse(CViewDocument* document, QIODevice* input);
    // The report of the last failed parse: "Ошибка (строка N): message".
    static QString ErrorText();

    // The error routine of the grammar: formats the message with the scanner's line number.
    static void ReportError(const char* message);
    // The scanner's: a message for the operator at a line (from 1).
    static void ReportError(const QString& message, int line);
};
