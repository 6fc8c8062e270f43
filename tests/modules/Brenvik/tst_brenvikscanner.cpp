/*
 * Checks how the bytes of a definition file turn into tokens, from the reader that joins line ends
 * to the flex scanner and the error text it leaves for the parser. Most tests feed a byte array
 * through ScanBytes and ScanAll, which run the scanner to its end or to a refusal and return the
 * tokens as readable text with the count of line breaks. The scanner keeps its state in globals,
 * so a scan has to begin with Reset, and the tests must not interleave two scans. The reader is
 * also tested by itself, where a line end falls on the border between two chunks.
 */
#include "CViewDocument.h"
#include "DefinitionGrammar.hpp"
#include "DefinitionParser.h"
#include "DefinitionScanner.h"
#include "FailingDevice.h"
#include "ScannerInput.h"

#include <QBuffer>
#include <QtTest>

namespace {

// The token kinds in the order the language fixes their numbers from 258 on.
const QList<QPair<QByteArray, int>> Kinds = {
    {"NUMBER", NUMBER},
    {"CHAR_", CHAR_},
    {"SQSTRING", SQSTRING},
    {"DQSTRING", DQSTRING},
    {"LBRACKET", LBRACKET},
    {"RBRACKET", RBRACKET},
    {"DEBUG_", DEBUG_},
    {"ALIVE", ALIVE},
    {"BOTH", BOTH},
    {"VERSION", VERSION},
    {"USEID", USEID},
    {"FULLMENU", FULLMENU},
    {"NOCONFIRM", NOCONFIRM},
    {"NOTIMEOUT", NOTIMEOUT},
    {"RETRY", RETRY},
    {"LOADDLL", LOADDLL},
    {"LOADDLL32", LOADDLL32},
    {"APPNAME", APPNAME},
    {"ABOUT", ABOUT},
    {"INCLUDE", INCLUDE},
    {"MENUDEF", MENUDEF},
    {"POPUP", POPUP},
    {"SEPARATOR", SEPARATOR},
    {"GRAPH", GRAPH},
    {"CHART", CHART},
    {"TABLE", TABLE},
    {"EDIT", EDIT},
    {"LIST", LIST},
    {"HISTORY", HISTORY},
    {"RUN", RUN},
    {"WRUN", WRUN},
    {"MACRO", MACRO},
    {"SET", SET},
    {"SETNOW", SETNOW},
    {"RUNDLL", RUNDLL},
    {"HUBDEF", HUBDEF},
    {"USEGET", USEGET},
    {"USENEXT", USENEXT},
    {"CHASSIS", CHASSIS},
    {"HORIZONTAL", HORIZONTAL},
    {"VERTICAL", VERTICAL},
    {"BITMAP_", BITMAP_},
    {"POLLPERSEC", POLLPERSEC},
    {"POLLINT", POLLINT},
    {"MENUS", MENUS},
    {"LOAD", LOAD},
    {"PRINT", PRINT},
    {"SLOTGROUP", SLOTGROUP},
    {"NUMSLOTS", NUMSLOTS},
    {"COUNT", COUNT},
    {"STEP", STEP},
    {"SLOTPOS", SLOTPOS},
    {"SLOTTYPE", SLOTTYPE},
    {"USES", USES},
    {"SLOTDEF", SLOTDEF},
    {"COLOR", COLOR},
    {"DEFAULT", DEFAULT},
    {"FAIL", FAIL},
    {"HOTSPOT", HOTSPOT},
    {"AT", AT},
    {"SIZE_", SIZE_},
    {"SELECT", SELECT},
    {"BIT", BIT},
    {"LENGTH", LENGTH},
    {"SEQUENCE", SEQUENCE},
    {"SPACE", SPACE},
    {"PORTGROUP", PORTGROUP},
    {"NUMPORTS", NUMPORTS},
    {"PORTPOS", PORTPOS},
    {"PORTTYPE", PORTTYPE},
    {"PORTDEF", PORTDEF},
    {"MOUSE", MOUSE},
    {"LEFT", LEFT},
    {"RIGHT", RIGHT},
    {"CENTER", CENTER},
    {"VAR", VAR},
    {"VARPOS", VARPOS},
    {"CHANGE", CHANGE},
};

QByteArray KindName(int kind)
{
    // Kinds is ordered by number, so the distance from NUMBER is the index: 260 - 258 = 2 gives
    // "SQSTRING". Numbers outside the table are printed as they are, which keeps an unexpected
    // token readable in a failure message.
    const int index = kind - NUMBER;
    return index >= 0 && index < Kinds.size() ? Kinds.at(index).first : "kind " + QByteArray::number(kind);
}

struct Scan
{
    QList<QByteArray> tokens;
    // Counts line breaks, not lines: a single line without a break gives 0.
    int lines = 0;
    // Ended by a refusal rather than the end of the input.
    bool failed = false;
};

// Every token up to the end of the input as "KIND" or "KIND value".
Scan ScanAll(QIODevice* input)
{
    Scan scan;
    DefinitionScanner::Reset(input);
    // Zero is the end of the input and YYerror a refusal, so both end the loop and neither is
    // recorded as a token.
    int kind = yylex();
    for (; kind != 0 && kind != YYerror; kind = yylex()) {
        QByteArray token = KindName(kind);
        // Just numbers and strings carry a value in yylval; for other kinds it must not be read.
        if (kind == NUMBER)
            token += ' ' + QByteArray::number(yylval.number);
        // The scanner hands over a string as a QByteArray on the heap, and whoever takes the token
        // owns it. The text is copied before the delete.
        if (kind == SQSTRING || kind == DQSTRING) {
            token += ' ' + *yylval.bytes;
            delete yylval.bytes;
        }
        scan.tokens.append(token);
    }
    scan.lines = DefinitionScanner::LineCounter();
    scan.failed = kind == YYerror;
    // Ends the scanner's use of the device, which in ScanBytes is a local buffer about to be
    // destroyed.
    DefinitionScanner::Release();
    return scan;
}

Scan ScanBytes(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ScanAll(&buffer);
}

} // namespace

class TestBrenvikScanner : public QObject
{
    Q_OBJECT
private slots:
    void kindNumbers();
    void tokens_data();
    void tokens();
    void keywordsIgnoreLatinCase();
    void longTokenGrowsTheBuffer();
    void limits_data();
    void limits();
    void inputChunks_data();
    void inputChunks();
    void readErrorEndsTheParse();
    void resetStartsAfresh();
};

void TestBrenvikScanner::kindNumbers()
{
    // 78 kinds numbered without a gap run from 258 to 335. A token inserted in the middle of the
    // grammar shifts those after it and shows up here.
    QCOMPARE(Kinds.size(), 78);
    for (int i = 0; i < Kinds.size(); ++i)
        QVERIFY2(Kinds.at(i).second == 258 + i, Kinds.at(i).first.constData());
}

void TestBrenvikScanner::tokens_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QList<QByteArray>>("tokens");
    // The line breaks expected in the whole input, including those inside strings and comments.
    QTest::addColumn<int>("lines");
    using Tokens = QList<QByteArray>;

    QTest::newRow("empty") << QByteArray() << Tokens{} << 0;
    // Words need no separator; a keyword ends where its longest match ends.
    QTest::newRow("AT5") << QByteArray("AT5") << Tokens{"AT", "NUMBER 5"} << 0;
    // The longest match wins: without the 2 this is LOADDLL and a number, with it, in the next
    // row, a keyword of its own.
    QTest::newRow("LOADDLL3") << QByteArray("LOADDLL3") << Tokens{"LOADDLL", "NUMBER 3"} << 0;
    QTest::newRow("LOADDLL32") << QByteArray("LOADDLL32") << Tokens{"LOADDLL32"} << 0;
    QTest::newRow("BITMAP") << QByteArray("BITMAP BIT") << Tokens{"BITMAP_", "BIT"} << 0;
    QTest::newRow("SETNOWX") << QByteArray("SETNOWX") << Tokens{"SETNOW", "CHAR_"} << 0;
    // BEGIN is another spelling of the opening brace, and the remaining N, I, N, G come out as
    // single characters.
    QTest::newRow("BEGINNING") << QByteArray("BEGINNING") << Tokens{"LBRACKET", "CHAR_", "CHAR_", "CHAR_", "CHAR_"}
                               << 0;
    QTest::newRow("begin End braces") << QByteArray("begin End{}")
                                      << Tokens{"LBRACKET", "RBRACKET", "LBRACKET", "RBRACKET"} << 0;
    QTest::newRow("+12") << QByteArray("+12") << Tokens{"NUMBER 12"} << 0;
    // A sign belongs to a number when a digit follows at once, so the plus stands alone and the
    // minus joins the 3.
    QTest::newRow("+-3") << QByteArray("+-3") << Tokens{"CHAR_", "NUMBER -3"} << 0;
    QTest::newRow("lone signs") << QByteArray("+ -") << Tokens{"CHAR_", "CHAR_"} << 0;
    QTest::newRow("-5") << QByteArray("-5") << Tokens{"NUMBER -5"} << 0;
    QTest::newRow("007") << QByteArray("007") << Tokens{"NUMBER 7"} << 0;
    // The comment is longer than any other match here and so wins over the number -5.
    QTest::newRow("--5 is a comment") << QByteArray("--5\nAT") << Tokens{"AT"} << 1;
    // A "--" comment needs its line break. At the end of the input without one, the dashes fall
    // back to ordinary tokens, and in the next row the second dash joins the 5.
    QTest::newRow("-- on the last line") << QByteArray("AT\n--") << Tokens{"AT", "CHAR_", "CHAR_"} << 1;
    QTest::newRow("--5 on the last line") << QByteArray("AT\n--5") << Tokens{"AT", "CHAR_", "NUMBER -5"} << 1;
    // Numbers beyond the 32-bit range are held at its nearest end instead of wrapping round.
    QTest::newRow("number above 32 bits")
        << QByteArray("99999999999 2147483647") << Tokens{"NUMBER 2147483647", "NUMBER 2147483647"} << 0;
    QTest::newRow("number below 32 bits")
        << QByteArray("-99999999999 -2147483648") << Tokens{"NUMBER -2147483648", "NUMBER -2147483648"} << 0;
    QTest::newRow("strings keep both quotes")
        << QByteArray("\"a'b\" 'c\"d'") << Tokens{"DQSTRING \"a'b\"", "SQSTRING 'c\"d'"} << 0;
    QTest::newRow("empty strings") << QByteArray("\"\"''") << Tokens{"DQSTRING \"\"", "SQSTRING ''"} << 0;
    // The line break closes the string, becomes its last byte and is counted as a line.
    QTest::newRow("string ended by a line break") << QByteArray("'abc\nAT") << Tokens{"SQSTRING 'abc\n", "AT"} << 1;
    // With neither a quote nor a line break to close it, the string falls apart into the quote, a
    // and b.
    QTest::newRow("unclosed string at the end") << QByteArray("\"ab") << Tokens{"CHAR_", "CHAR_", "CHAR_"} << 0;
    QTest::newRow("CR LF ends a line once") << QByteArray("AT\r\n\r\nBIT") << Tokens{"AT", "BIT"} << 2;
    // The reader has already turned CR LF into LF, so no CR is left in the string.
    QTest::newRow("CR LF ending a string") << QByteArray("\"ab\r\nAT") << Tokens{"DQSTRING \"ab\n", "AT"} << 1;
    QTest::newRow("lone CR inside a string") << QByteArray("'a\rb'") << Tokens{"SQSTRING 'a\rb'"} << 0;
    // Two breaks lie inside the comment and one follows AT, which makes three.
    QTest::newRow("at-sign comment over lines") << QByteArray("@one\ntwo\n@AT\n") << Tokens{"AT"} << 3;
    QTest::newRow("empty at-sign comment") << QByteArray("@@AT") << Tokens{"AT"} << 0;
    QTest::newRow("unclosed at-sign") << QByteArray("@ x") << Tokens{"CHAR_", "CHAR_"} << 0;
    QTest::newRow("bytes above 127") << QByteArray("\xC0\xFF '\xCF\xF0'")
                                     << Tokens{"CHAR_", "CHAR_", "SQSTRING '\xCF\xF0'"} << 0;
    // The length is given because the constructor would otherwise stop at the NUL; the scanner
    // itself reads past it.
    QTest::newRow("NUL byte") << QByteArray("AT\0BIT", 6) << Tokens{"AT", "CHAR_", "BIT"} << 0;
    // Form feed and vertical tab are not skipped as blanks, unlike spaces, tabs and line breaks.
    QTest::newRow("form feed, vertical tab, punctuation")
        << QByteArray("\f\v;") << Tokens{"CHAR_", "CHAR_", "CHAR_"} << 0;
    QTest::newRow("blank lines and tabs") << QByteArray("\n\n\t \n") << Tokens{} << 3;
    QTest::newRow("word that is no keyword") << QByteArray("xy") << Tokens{"CHAR_", "CHAR_"} << 0;
}

void TestBrenvikScanner::tokens()
{
    QFETCH(QByteArray, input);
    QFETCH(QList<QByteArray>, tokens);
    QFETCH(int, lines);
    const Scan scan = ScanBytes(input);
    QCOMPARE(scan.tokens, tokens);
    QCOMPARE(scan.lines, lines);
}

void TestBrenvikScanner::keywordsIgnoreLatinCase()
{
    QByteArray input;
    QList<QByteArray> expected;
    for (const auto& [name, kind] : Kinds) {
        // The first six kinds, up to RBRACKET, are not named after a keyword of the language.
        if (kind <= RBRACKET)
            continue;
        // Some token names end in an underscore that the word in the file does not have: BITMAP_
        // is written BITMAP, and the loop below makes it "bItMaP".
        QByteArray word = name.endsWith('_') ? name.chopped(1) : name;
        for (int i = 0; i < word.size(); i += 2)
            word[i] = char(std::tolower(static_cast<unsigned char>(word[i])));
        input += word + ' ';
        expected.append(name);
    }
    QCOMPARE(ScanBytes(input).tokens, expected);
}

void TestBrenvikScanner::longTokenGrowsTheBuffer()
{
    // With its quotes the string takes 20482 bytes, more than flex's default buffer of 16 KB but
    // below the token limit. The AT after it shows that scanning goes on at the right place.
    const QByteArray text = '\'' + QByteArray(20 * 1024, 'a') + '\'';
    const Scan scan = ScanBytes(text + " AT");
    QCOMPARE(scan.tokens, (QList<QByteArray>{"SQSTRING " + text, "AT"}));
}

void TestBrenvikScanner::limits_data()
{
    // The input; every token it gives, or the first ones before a refusal; the refusal.
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QList<QByteArray>>("tokens");
    QTest::addColumn<QString>("error");

    const QString longToken = QStringLiteral("строка в кавычках или комментарий длиннее 64 КБ (или не закрыт знак @). "
                                             "Проверьте файл в этом месте: в файлах определений таких длинных строк "
                                             "не бывает.");
    const QString longLine = QStringLiteral("строка длиннее 64 КБ. Проверьте, что выбран файл определений "
                                            "устройства: в них таких длинных строк не бывает.");
    const QString large = QStringLiteral("файл больше 4 МБ. Проверьте, что выбран файл определений устройства: они "
                                         "не бывают такими большими.");
    const QByteArray limitLine(ScannerInput::MaxLineBytes, 'a');
    // Lines of 1024 bytes: the byte past the size limit opens line 4097.
    const QByteArray kibLine = "AT" + QByteArray(1021, ' ') + '\n';

    QTest::newRow("string of 5 MB") << "AT\n\n'" + QByteArray(5 * 1024 * 1024, 'x') + "'\nBIT"
                                    << QList<QByteArray>{"AT"} << "Ошибка (строка 3): " + longLine;
    QTest::newRow("comment over many short lines") << "AT\n@" + QByteArray("comment\n").repeated(10000) + "@\nBIT"
                                                   << QList<QByteArray>{"AT"} << "Ошибка (строка 2): " + longToken;
    QTest::newRow("at-sign never closed") << "SIZE\n\n\n@" + QByteArray("x y\n").repeated(20000)
                                          << QList<QByteArray>{"SIZE_"} << "Ошибка (строка 4): " + longToken;
    // The reverse case: short tokens, but 17000 times 4 bytes is 68000 in one line.
    QTest::newRow("line of short tokens")
        << "AT\n" + QByteArray("BIT ").repeated(17000) << QList<QByteArray>{"AT"} << "Ошибка (строка 2): " + longLine;
    // Just the first 4000 tokens are asked for, since those in the chunk that breaks the limit may
    // be lost with it.
    QTest::newRow("file of 4 MB and a byte")
        << kibLine.repeated(4096) + "AT" << QList<QByteArray>(4000, "AT") << "Ошибка (строка 4097): " + large;
    // At the limits everything is read.
    QTest::newRow("line of 64 KB") << "'" + limitLine.left(limitLine.size() - 2) + "'\nAT"
                                   << QList<QByteArray>{"SQSTRING '" + limitLine.left(limitLine.size() - 2) + "'", "AT"}
                                   << QString();
    // One byte for the opening sign, the limit less two for the text and one for the closing sign
    // make exactly the token limit.
    QTest::newRow("comment of 64 KB") << "@" + QByteArray("x\n").repeated(ScannerInput::MaxTokenBytes / 2 - 1) + "@AT"
                                      << QList<QByteArray>{"AT"} << QString();
    QTest::newRow("file of 4 MB") << kibLine.repeated(4096) << QList<QByteArray>(4096, "AT") << QString();
}

void TestBrenvikScanner::limits()
{
    QFETCH(QByteArray, input);
    QFETCH(QList<QByteArray>, tokens);
    QFETCH(QString, error);
    const Scan scan = ScanBytes(input);
    // An empty error text in the row means that the input has to be read to its end.
    QCOMPARE(scan.failed, !error.isEmpty());
    if (!scan.failed) {
        QCOMPARE(scan.tokens, tokens);
        return;
    }
    // The text is still there after the scan has released its input.
    QCOMPARE(DefinitionParser::ErrorText(), error);
    // Tokens of the chunks read before the one that broke the limit came out already.
    QCOMPARE(scan.tokens.mid(0, tokens.size()), tokens);
}

void TestBrenvikScanner::inputChunks_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("read");

    // One byte short of a chunk, so the CR after it is the last byte of the first chunk and what
    // follows opens the second. The reader can tell whether to drop the CR just by looking past
    // that border.
    const QByteArray filler(ScannerInput::ChunkSize - 1, 'a');
    // A CR goes when an LF follows it; the ones before c and at the end of the input stay.
    QTest::newRow("CR LF inside a chunk") << QByteArray("a\r\nb\rc\r") << QByteArray("a\nb\rc\r");
    QTest::newRow("CR LF across chunks") << filler + "\r\nz" << filler + "\nz";
    QTest::newRow("CR at a chunk end without LF") << filler + "\rz" << filler + "\rz";
    QTest::newRow("chunk of only CR before LF") << QByteArray("\r\n") << QByteArray("\n");
}

void TestBrenvikScanner::inputChunks()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, read);
    QBuffer buffer(&input);
    buffer.open(QIODevice::ReadOnly);
    ScannerInput reader;
    reader.SetDevice(&buffer);
    QByteArray all;
    // Offers room for three chunks, to show that one Read returns at most ChunkSize bytes whatever
    // the caller allows.
    QByteArray chunk(3 * ScannerInput::ChunkSize, '\0');
    // Zero or less ends the loop, so a Read that returned 0 in the middle of the input would show
    // up as missing bytes in the comparison below.
    for (qint64 got; (got = reader.Read(chunk.data(), chunk.size())) > 0;) {
        QVERIFY(got <= ScannerInput::ChunkSize);
        all += chunk.left(got);
    }
    QCOMPARE(all, read);
}

void TestBrenvikScanner::readErrorEndsTheParse()
{
    // The failure comes while a string is still open. At a normal end of input its bytes would
    // come out as CHAR_ tokens; after a read error nothing of it may.
    FailingDevice device("AT\n\n'ab");
    const Scan scan = ScanAll(&device);
    QCOMPARE(scan.tokens, QList<QByteArray>{"AT"});
    QCOMPARE(DefinitionParser::ErrorText(), QStringLiteral("Ошибка (строка 3): input in flex scanner failed"));

    FailingDevice parsed("HUBDEF {\nUSEGET ");
    CViewDocument document(nullptr);
    // Through the parser the same failure is reported by a return value of 1, and the text names
    // the line reached, after one line break.
    QCOMPARE(DefinitionParser::Parse(&document, &parsed), 1);
    QCOMPARE(DefinitionParser::ErrorText(), QStringLiteral("Ошибка (строка 2): input in flex scanner failed"));
}

void TestBrenvikScanner::resetStartsAfresh()
{
    // A scan that stopped halfway leaves nothing behind for the next one.
    QBuffer first;
    // Just AT is taken from this input, so two line breaks and two words are still pending when
    // the next scan begins.
    first.setData("AT\n\nBIT LENGTH");
    first.open(QIODevice::ReadOnly);
    DefinitionScanner::Reset(&first);
    QCOMPARE(yylex(), int(AT));
    QCOMPARE(ScanBytes("\nSIZE").tokens, QList<QByteArray>{"SIZE_"});
    // Counts the second input's one break alone: the counter started again from zero, and it can
    // still be read after Release.
    QCOMPARE(DefinitionScanner::LineCounter(), 1);
}

// No widgets are used, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestBrenvikScanner)
#include "tst_brenvikscanner.moc"
