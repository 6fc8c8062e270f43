/*
 * Checks how a map is paged, cut into pages and printed, and how the printing dialog shows and
 * stores the choices behind that. Most tests put one probe item on the scene of a PrintFixture,
 * make a CPrinting on its kernel, and either print to a PDF file that is read back as raw bytes or
 * drive a CDialog_Printing through its named widgets. The stored settings and the program's
 * printer outlive a single test, so init() clears the settings before every test and data row.
 * programPrinter must run before any CPrinting has been made.
 */
#include "CDialog_Printing.h"
#include "CPrinting.h"
#include "FakeKernel.h"
#include "ModalBoxAnswerer.h"
#include "TestPaths.h"

#include <QFile>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QStyleOptionGraphicsItem>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

// Lets the result enum be a column type in the table of refusedOrFailed_data. The macro has to
// stand outside the unnamed namespace below.
Q_DECLARE_METATYPE(CPrinting::Result)

namespace {

// A map item that remembers whether it was drawn with selection marks.
class SelectionProbe : public QGraphicsRectItem
{
public:
    explicit SelectionProbe(const QRectF& rect)
        : QGraphicsRectItem(rect)
    {
        // Without this flag setSelected(true) has no effect, and selectionNotPrintedAndRestored
        // would have no selection to test.
        setFlag(QGraphicsItem::ItemIsSelectable);
        setPen(Qt::NoPen);
        setBrush(Qt::darkBlue);
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override
    {
        ++paints;
        // m11 is the horizontal factor of the combined transform, e.g. 0.25 for a map shrunk to a
        // quarter. Each drawing overwrites it, so after several drawings the last one counts.
        drawnScale = painter->worldTransform().m11();
        // The state in the option is what decides whether selection marks are drawn, so it is
        // checked here instead of isSelected().
        if (option->state & QStyle::State_Selected)
            ++selectedPaints;
        QGraphicsRectItem::paint(painter, option, widget);
    }

    int paints = 0;
    int selectedPaints = 0;
    // Horizontal scale of the last drawing, from map to picture.
    double drawnScale = 0.0;
};

// The main window as printing sees it: a view named "graphicsView" on a scene.
struct PrintFixture
{
    // The window owns the layout and, through it, the view, so neither is deleted by hand. The
    // kernel gets a plain pointer to the window, so the fixture must outlive the CPrinting objects
    // made on its kernel.
    PrintFixture()
    {
        auto* layout = new QVBoxLayout(&window);
        view = new QGraphicsView(&scene, &window);
        view->setObjectName(QStringLiteral("graphicsView"));
        layout->addWidget(view);
        window.resize(300, 200);
        kernel.mainWindow = &window;
    }

    // A map of exactly the given size (no pen adds to its bounds).
    SelectionProbe* SetMap(QSizeF size)
    {
        // Clearing deletes the former item, so a pointer from an earlier SetMap call must not be
        // used afterwards. The new item belongs to the scene.
        scene.clear();
        auto* item = new SelectionProbe(QRectF(QPointF(0.0, 0.0), size));
        scene.addItem(item);
        return item;
    }

    FakeKernel kernel;
    QWidget window;
    QGraphicsScene scene;
    QGraphicsView* view = nullptr;
};

// A printer that writes a PDF file with a page of whole device pixels and no margins.
std::unique_ptr<QPrinter> PdfPrinter(const QString& path)
{
    // Screen resolution keeps the pages small: at 96 dots per inch the 4 x 3 inch page below is
    // 384 x 288 pixels.
    auto printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setPageLayout(
        QPageLayout(QPageSize(QSizeF(4.0, 3.0), QPageSize::Inch), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    return printer;
}

// Page size in device pixels. Tests multiply it by a map size given in pages, so their expected
// counts and scales hold at any screen resolution.
QSize PageOf(const QPrinter& printer)
{
    return printer.pageLayout().paintRectPixels(printer.resolution()).size();
}

// Counts page objects by searching the raw file, with -1 for a file that can't be opened. Latin-1
// turns each byte into one character, so binary parts do no harm to the search.
int CountPdfPages(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // The lookahead keeps "/Type /Pages", the node that groups the pages, from being counted as a
    // page.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    return int(QString::fromLatin1(file.readAll()).count(page));
}

// The title in a PDF file's document information: a literal string, UTF-16 after its byte order mark.
QString PdfTitle(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<unreadable>");
    const QByteArray pdf = file.readAll();
    qsizetype at = pdf.indexOf("/Title");
    if (at < 0)
        return QStringLiteral("<no title>");
    // The string starts after this parenthesis. PDF allows balanced parentheses inside it without
    // a backslash, so depth counts the open ones, and the first closing one at depth 0 ends the
    // title.
    at = pdf.indexOf('(', at);
    QByteArray bytes;
    int depth = 0;
    for (qsizetype i = at + 1; i < pdf.size(); ++i) {
        char c = pdf[i];
        if (c == '\\') {
            c = pdf[++i];
            if (c >= '0' && c <= '7') {
                int code = 0;
                // An octal escape has up to three digits: \376 gives 3 * 64 + 7 * 8 + 6 = 254, the
                // byte FE.
                for (int n = 0; n < 3 && pdf[i] >= '0' && pdf[i] <= '7'; ++n, ++i)
                    code = code * 8 + (pdf[i] - '0');
                // The digit loop stops one past the last digit; stepping back lets the outer ++i
                // land on the next unread byte.
                --i;
                c = char(code);
            } else if (c == 'n') {
                c = '\n';
            } else if (c == 'r') {
                c = '\r';
            }
        } else if (c == '(') {
            // An inner parenthesis is counted and still appended, as it is part of the title. An
            // escaped one took the backslash branch above and leaves depth alone.
            ++depth;
        } else if (c == ')' && depth-- == 0) {
            break;
        }
        bytes.append(c);
    }
    // Without the byte order mark the bytes are taken as Latin-1 text.
    if (!bytes.startsWith("\xFE\xFF"))
        return QString::fromLatin1(bytes);
    QString text;
    // Starts behind the two bytes of the mark and joins pairs, high byte first: 04 21 becomes
    // U+0421, the first letter of the title in titledByTheMainWindow. The uchar casts keep bytes
    // from 80 up from turning negative and spoiling the result.
    for (qsizetype i = 2; i + 1 < bytes.size(); i += 2)
        text.append(QChar(char16_t((uchar(bytes[i]) << 8) | uchar(bytes[i + 1]))));
    return text;
}

// Removes what an earlier run or row left, so a file found later at this path was made by the
// current test.
QString ScratchFile(const QString& name)
{
    const QString path = QDir(TestPaths::Scratch()).filePath(name);
    QFile::remove(path);
    return path;
}

// Paging, scale and page counts of the current table row.
PrintingParams RowParams()
{
    // Any table used with this helper needs the four columns fetched here under exactly these
    // names and types. visibleAreaOnly keeps its default unless the test sets it.
    PrintingParams params;
    QFETCH(int, paging);
    params.paging = paging;
    QFETCH(double, scale);
    params.scale = scale;
    QFETCH(int, pagesX);
    params.pagesX = pagesX;
    QFETCH(int, pagesY);
    params.pagesY = pagesY;
    return params;
}

} // namespace

class TestPrinting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    // Qt Test runs the slots in the order of declaration. This one stays first because it expects
    // that no printer exists yet, and later tests create one.
    void programPrinter();

    void computePaging_data();
    void computePaging();
    void countPages_data();
    void countPages();
    void cutLastColumnAndRow();
    void settingsClamp_data();
    void settingsClamp();
    void settingsWrittenAsTheyStand();

    void printToPdf_data();
    void printToPdf();
    void pictureScale_data();
    void pictureScale();
    void titledByTheMainWindow();
    void selectionNotPrintedAndRestored();
    void refusedOrFailed_data();
    void refusedOrFailed();

    void emptyMapMessage();
    void dialogShowsRealPaging_data();
    void dialogShowsRealPaging();
    void cancelStoresChoices();
    void scaleKeptAsChosen_data();
    void scaleKeptAsChosen();
    void previewPrintsChoices();
    void dialogPrint_data();
    void dialogPrint();
};

void TestPrinting::initTestCase()
{
    // A default-constructed QSettings finds its storage by these two names, so they are set before
    // the first init() touches it.
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvane-group"));
    QCoreApplication::setApplicationName(QStringLiteral("Quaxel"));
    qRegisterMetaType<CPrinting::Result>();
}

void TestPrinting::init()
{
    // Removes the whole group, so a test without stored values starts from the defaults. It is
    // needed because a CPrinting writes its choices back at the end of its life, and they would
    // leak into the next row.
    QSettings().remove(QStringLiteral("Printing"));
}

void TestPrinting::programPrinter()
{
    // The printer comes with the first CPrinting, not with the program's start.
    QCOMPARE(CPrinting::ProgramPrinter(), nullptr);
    PrintFixture fixture;
    {
        CPrinting printing(&fixture.kernel);
    }
    // Made once and kept for the whole run.
    QPrinter* printer = CPrinting::ProgramPrinter();
    QVERIFY(printer);
    CPrinting again(&fixture.kernel);
    QCOMPARE(CPrinting::ProgramPrinter(), printer);
    QVERIFY(printer->docName().isEmpty());
    // With a printer installed the output format is not fixed, so the remaining checks apply to
    // machines without one.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        return;
    // Without a printer the print dialog offers a PDF file.
    QCOMPARE(printer->outputFormat(), QPrinter::PdfFormat);
    QVERIFY(printer->outputFileName().endsWith(QStringLiteral("Quaxel.pdf")));
}

// Paging 1 takes the scale as given and works out the page counts; paging 2 takes the counts as
// upper limits and works out the scale. The want columns hold what the same three variables must
// contain after the call.
void TestPrinting::computePaging_data()
{
    // clang-format off
    QTest::addColumn<QSize>("page");
    QTest::addColumn<QSizeF>("source");
    QTest::addColumn<int>("paging");
    QTest::addColumn<int>("pagesX");
    QTest::addColumn<int>("pagesY");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("wantX");
    QTest::addColumn<int>("wantY");
    QTest::addColumn<double>("wantScale");

    const QSize square(100, 100);
    // Two pages are 200 pixels wide, so the width allows 200 / 200 = 1.0 and the height 100 / 100
    // = 1.0.
    QTest::newRow("2 x 1 for a map twice as wide") << square << QSizeF(200, 100) << 2 << 2 << 1 << 1.0 << 2 << 1 << 1.0;
    QTest::newRow("tall map on 1 x 1 fills the height")
        << square << QSizeF(50, 400) << 2 << 1 << 1 << 1.0 << 1 << 1 << 0.25;
    // The width allows 300 / 400 = 0.75 and the height 300 / 100 = 3.0; the smaller one wins. At
    // 0.75 the map is 300 x 75 pixels, so one of the three rows is enough.
    QTest::newRow("wide map on 3 x 3 needs one row")
        << square << QSizeF(400, 100) << 2 << 3 << 3 << 1.0 << 3 << 1 << 0.75;
    // The width allows 100 / 50 = 2.0 and the height 100 / 20 = 5.0, so the scale may go above 1.
    QTest::newRow("small map on one page is enlarged in figures")
        << square << QSizeF(50, 20) << 2 << 1 << 1 << 1.0 << 1 << 1 << 2.0;
    // 1.5 pages round up to 2 and 0.5 to 1; the counts of 7 passed in are replaced.
    QTest::newRow("100 % for 1.5 x 0.5 pages") << square << QSizeF(150, 50) << 1 << 7 << 7 << 1.0 << 2 << 1 << 1.0;
    // The map becomes 250 x 250 pixels: 250 / 100 = 2.5 gives 3 pages across, 250 / 80 = 3.125
    // gives 4 down.
    QTest::newRow("250 % on an oblong page") << QSize(100, 80) << QSizeF(100, 100) << 1 << 1 << 1 << 2.5 << 3 << 4 << 2.5;
    QTest::newRow("exact fit adds no page") << square << QSizeF(100, 200) << 1 << 1 << 1 << 1.0 << 1 << 2 << 1.0;
    // The side without a size counts as one page instead of dividing by zero, while the other is
    // still worked out: 250 / 100 rounds up to 3.
    QTest::newRow("zero page width with a scale")
        << QSize(0, 100) << QSizeF(150, 250) << 1 << 1 << 1 << 1.0 << 1 << 3 << 1.0;
    // The height can't limit the scale here, so the width alone sets it: 200 / 200 = 1.0.
    QTest::newRow("zero page height with counts")
        << QSize(100, 0) << QSizeF(200, 100) << 2 << 2 << 1 << 1.0 << 2 << 1 << 1.0;
    // A map with a zero side gives one page at 1.0 whatever was asked for, here 5 x 7 pages at
    // 3.0.
    QTest::newRow("empty map") << square << QSizeF(0, 0) << 1 << 5 << 7 << 3.0 << 1 << 1 << 1.0;
    QTest::newRow("map without height") << square << QSizeF(300, 0) << 2 << 5 << 7 << 3.0 << 1 << 1 << 1.0;
    // clang-format on
}

void TestPrinting::computePaging()
{
    QFETCH(QSize, page);
    QFETCH(QSizeF, source);
    QFETCH(int, paging);
    QFETCH(int, pagesX);
    QFETCH(int, pagesY);
    QFETCH(double, scale);
    // Counts and scale go in and come out through the same pointers, so the locals hold the row's
    // input before this call and the result after it.
    CPrinting::ComputePaging(page, source, paging, &pagesX, &pagesY, &scale);
    QTEST(pagesX, "wantX");
    QTEST(pagesY, "wantY");
    QTEST(scale, "wantScale");
}

void TestPrinting::countPages_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("page");
    QTest::addColumn<int>("across");
    QTest::addColumn<int>("down");

    QTest::newRow("exact") << QSize(200, 100) << QSize(100, 100) << 2 << 1;
    // A single extra pixel needs a page of its own: 201 / 100 rounds up to 3 and 101 / 100 to 2.
    QTest::newRow("one pixel more") << QSize(201, 101) << QSize(100, 100) << 3 << 2;
    QTest::newRow("smaller than a page") << QSize(10, 10) << QSize(100, 100) << 1 << 1;
    QTest::newRow("zero page width") << QSize(500, 250) << QSize(0, 100) << 1 << 3;
    QTest::newRow("zero page height") << QSize(500, 250) << QSize(100, 0) << 5 << 1;
}

void TestPrinting::countPages()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, page);
    // Starting from -1, an output that was not written would fail the comparison.
    int across = -1;
    int down = -1;
    CPrinting::CountPages(picture, page, &across, &down);
    QTEST(across, "across");
    QTEST(down, "down");
}

void TestPrinting::cutLastColumnAndRow()
{
    // Every pixel tells where it came from.
    QImage image(250, 120, QImage::Format_RGB32);
    // Red carries the column and green the row. The remainder keeps red within a byte; the columns
    // here end at 249, so each keeps its own number. The constant blue of 7 sets picture pixels
    // apart from white filling.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x % 251, y, 7));
    const QPixmap picture = QPixmap::fromImage(image);
    const QSize page(100, 100);

    QList<QList<QPixmap>> rows;
    QVERIFY(CPrinting::SplitIntoPages(picture, page, &rows));
    // 120 pixels of height need 2 rows and 250 of width 3 columns. The outer list holds the rows,
    // so a tile is found as rows[row][column].
    QCOMPARE(rows.size(), 2);
    for (const QList<QPixmap>& row : std::as_const(rows)) {
        QCOMPARE(row.size(), 3);
        for (const QPixmap& tile : row)
            QCOMPARE(tile.size(), page);
    }

    // CutPage takes the column before the row. This tile starts at (200, 100), where 50 x 20
    // pixels of picture are left; the rest is filled with white so that the tile keeps the full
    // page size.
    const QImage last = CPrinting::CutPage(picture, page, 2, 1).toImage();
    QCOMPARE(last.size(), page);
    QCOMPARE(last.pixel(0, 0), qRgb(200, 100, 7));
    QCOMPARE(last.pixel(49, 19), qRgb(249, 119, 7));
    QCOMPARE(last.pixel(50, 0), qRgb(255, 255, 255));
    QCOMPARE(last.pixel(0, 20), qRgb(255, 255, 255));
    QCOMPARE(last.pixel(99, 99), qRgb(255, 255, 255));
    QCOMPARE(rows[1][2].toImage(), last);
    // Pixel (10, 5) of the second tile in the first row comes from column 100 + 10.
    QCOMPARE(rows[0][1].toImage().pixel(10, 5), qRgb(110, 5, 7));
}

void TestPrinting::settingsClamp_data()
{
    // clang-format off
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<int>("visibleAreaOnly");
    QTest::addColumn<int>("paging");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("pagesX");
    QTest::addColumn<int>("pagesY");

    // The keys are written without their group; the test puts "Printing/" in front of them.
    const auto map = [](std::initializer_list<std::pair<const char*, QVariant>> values) {
        QVariantMap result;
        for (const auto& [key, value] : values)
            result.insert(QLatin1String(key), value);
        return result;
    };
    QTest::newRow("nothing stored") << QVariantMap() << 0 << 0 << 1.0 << 1 << 1;
    QTest::newRow("kept as stored") << map({{"PrintingArea", 1}, {"Paging", 2}, {"AspectRatio", 2.5},
                                            {"PagesX", 3}, {"PagesY", 4}})
                                    << 1 << 2 << 2.5 << 3 << 4;
    QTest::newRow("any area but 0 is the visible area") << map({{"PrintingArea", 5}}) << 1 << 0 << 1.0 << 1 << 1;
    QTest::newRow("paging 1 kept") << map({{"Paging", 1}}) << 0 << 1 << 1.0 << 1 << 1;
    QTest::newRow("paging 3 reads as 0") << map({{"Paging", 3}}) << 0 << 0 << 1.0 << 1 << 1;
    QTest::newRow("paging -1 reads as 0") << map({{"Paging", -1}}) << 0 << 0 << 1.0 << 1 << 1;
    // The scale is held between 0.1 and 10 when it is read.
    QTest::newRow("scale 0.05 reads as 0.1") << map({{"AspectRatio", 0.05}}) << 0 << 0 << 0.1 << 1 << 1;
    QTest::newRow("scale 25 reads as 10") << map({{"AspectRatio", 25.0}}) << 0 << 0 << 10.0 << 1 << 1;
    // Text that is no number converts to 0, which is then raised to the lower limit.
    QTest::newRow("scale not a number reads as 0.1") << map({{"AspectRatio", QStringLiteral("abc")}})
                                                     << 0 << 0 << 0.1 << 1 << 1;
    // "nan" does convert, to a value for which every ordering comparison is false, so limits alone
    // can't catch it and the default is expected instead.
    QTest::newRow("scale nan reads as the default") << map({{"AspectRatio", QStringLiteral("nan")}})
                                                    << 0 << 0 << 1.0 << 1 << 1;
    QTest::newRow("pages below 1 read as 1") << map({{"PagesX", 0}, {"PagesY", -4}}) << 0 << 0 << 1.0 << 1 << 1;
    QTest::newRow("many pages kept") << map({{"PagesX", 40}, {"PagesY", 100}}) << 0 << 0 << 1.0 << 40 << 100;
    // clang-format on
}

void TestPrinting::settingsClamp()
{
    QFETCH(QVariantMap, stored);
    {
        QSettings settings;
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            settings.setValue(QStringLiteral("Printing/") + it.key(), it.value());
    }
    PrintFixture fixture;
    // The stored values must be in place before this object is made, as it takes its choices from
    // them.
    CPrinting printing(&fixture.kernel);
    const PrintingParams params = printing.GetParams();
    QTEST(int(params.visibleAreaOnly), "visibleAreaOnly");
    QTEST(params.paging, "paging");
    QTEST(params.scale, "scale");
    QTEST(params.pagesX, "pagesX");
    QTEST(params.pagesY, "pagesY");
}

void TestPrinting::settingsWrittenAsTheyStand()
{
    PrintFixture fixture;
    {
        // The inner block ends this object's life before the settings are read, because the
        // choices are written when it goes.
        CPrinting printing(&fixture.kernel);
        PrintingParams params;
        params.visibleAreaOnly = 1;
        params.paging = 1;
        // Above the limit of 10 on purpose, to show that writing doesn't clamp.
        params.scale = 25.0;
        params.pagesX = 6;
        params.pagesY = 9;
        printing.SetParams(params);
    }
    QSettings settings;
    QCOMPARE(settings.value(QStringLiteral("Printing/PrintingArea")).toInt(), 1);
    QCOMPARE(settings.value(QStringLiteral("Printing/Paging")).toInt(), 1);
    QCOMPARE(settings.value(QStringLiteral("Printing/AspectRatio")).toDouble(), 25.0);
    QCOMPARE(settings.value(QStringLiteral("Printing/PagesX")).toInt(), 6);
    QCOMPARE(settings.value(QStringLiteral("Printing/PagesY")).toInt(), 9);

    // The chosen scale is used once, and the next reading clamps it.
    CPrinting next(&fixture.kernel);
    QCOMPARE(next.GetParams().scale, 10.0);
}

// Map sizes are given in pages. Paging 0 puts everything on one page, paging 1 uses the scale and
// paging 2 the counts.
void TestPrinting::printToPdf_data()
{
    QTest::addColumn<QSizeF>("mapInPages");
    QTest::addColumn<int>("visibleAreaOnly");
    QTest::addColumn<int>("paging");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("pagesX");
    QTest::addColumn<int>("pagesY");
    QTest::addColumn<int>("pages");

    QTest::newRow("large map on one page") << QSizeF(3.2, 2.1) << 0 << 0 << 1.0 << 1 << 1 << 1;
    QTest::newRow("visible area on one page") << QSizeF(3.2, 2.1) << 1 << 0 << 1.0 << 1 << 1 << 1;
    QTest::newRow("100 % of 1.5 x 0.5 pages") << QSizeF(1.5, 0.5) << 0 << 1 << 1.0 << 1 << 1 << 2;
    // Doubled, the map covers 3.0 x 1.0 pages, an exact fit that must not add a page.
    QTest::newRow("200 % of 1.5 x 0.5 pages") << QSizeF(1.5, 0.5) << 0 << 1 << 2.0 << 1 << 1 << 3;
    // The width allows 2 / 2.0 = 1 and the height 2 / 0.5 = 4. At scale 1 the map is half a page
    // high, so the second row is left out.
    QTest::newRow("2 x 2 pages asked, 2 x 1 needed") << QSizeF(2.0, 0.5) << 0 << 2 << 1.0 << 2 << 2 << 2;
    // Both sides allow a scale of 2, which fills all 3 x 2 pages.
    QTest::newRow("3 x 2 pages") << QSizeF(1.5, 1.0) << 0 << 2 << 1.0 << 3 << 2 << 6;
}

void TestPrinting::printToPdf()
{
    QFETCH(QSizeF, mapInPages);
    PrintFixture fixture;
    const QString path = ScratchFile(QStringLiteral("map.pdf"));
    const auto printer = PdfPrinter(path);
    const QSize page = PageOf(*printer);
    QVERIFY(!page.isEmpty());
    fixture.SetMap(QSizeF(mapInPages.width() * page.width(), mapInPages.height() * page.height()));

    CPrinting printing(&fixture.kernel);
    PrintingParams params = RowParams();
    QFETCH(int, visibleAreaOnly);
    params.visibleAreaOnly = visibleAreaOnly;
    printing.SetParams(params);

    QCOMPARE(printing.PrintTo(printer.get()), CPrinting::Result::Printed);
    QTEST(CountPdfPages(path), "pages");
    // The program's printer is back in place.
    QCOMPARE(printing.GetParams().paging, params.paging);
}

void TestPrinting::pictureScale_data()
{
    QTest::addColumn<QSizeF>("mapInPages");
    QTest::addColumn<int>("paging");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("pagesX");
    QTest::addColumn<int>("pagesY");
    QTest::addColumn<double>("drawnScale");

    // Paging 0 shrinks but doesn't enlarge: this map would fit at 2.0 and is still drawn at 1.0.
    QTest::newRow("one page, small map at its own size") << QSizeF(0.5, 0.25) << 0 << 1.0 << 1 << 1 << 1.0;
    QTest::newRow("one page, wide map shrunk by the width") << QSizeF(4.0, 1.0) << 0 << 1.0 << 1 << 1 << 0.25;
    // The width would allow 1 / 2.0 and the height 1 / 4.0; the smaller factor applies.
    QTest::newRow("one page, tall map shrunk by the height") << QSizeF(2.0, 4.0) << 0 << 1.0 << 1 << 1 << 0.25;
    QTest::newRow("given scale") << QSizeF(0.5, 0.5) << 1 << 2.0 << 1 << 1 << 2.0;
    // Unlike paging 0, given counts do enlarge: the width allows 2 / 1.0 = 2 and the height 2 /
    // 0.25 = 8.
    QTest::newRow("given counts fill the width") << QSizeF(1.0, 0.25) << 2 << 1.0 << 2 << 2 << 2.0;
}

void TestPrinting::pictureScale()
{
    QFETCH(QSizeF, mapInPages);
    QFETCH(double, drawnScale);
    PrintFixture fixture;
    const QString path = ScratchFile(QStringLiteral("scale.pdf"));
    const auto printer = PdfPrinter(path);
    const QSize page = PageOf(*printer);
    SelectionProbe* item =
        fixture.SetMap(QSizeF(mapInPages.width() * page.width(), mapInPages.height() * page.height()));

    CPrinting printing(&fixture.kernel);
    printing.SetParams(RowParams());
    QCOMPARE(printing.PrintTo(printer.get()), CPrinting::Result::Printed);
    // The tolerance leaves room for sizes rounded to whole pixels.
    QVERIFY(qAbs(item->drawnScale - drawnScale) < 0.01);
}

void TestPrinting::titledByTheMainWindow()
{
    const QString title = QStringLiteral("Склад (2) - Zelvane Quaxel");
    // Covers both a single page and a picture cut into pages. The title's parentheses and Cyrillic
    // letters also exercise the nesting and UTF-16 handling in PdfTitle.
    for (int paging : {0, 1}) {
        PrintFixture fixture;
        fixture.window.setWindowTitle(title);
        fixture.SetMap(QSizeF(120, 80));
        const QString path = ScratchFile(QStringLiteral("titled.pdf"));
        const auto printer = PdfPrinter(path);
        CPrinting printing(&fixture.kernel);
        PrintingParams params;
        params.paging = paging;
        printing.SetParams(params);
        QCOMPARE(printing.PrintTo(printer.get()), CPrinting::Result::Printed);
        QCOMPARE(PdfTitle(path), title);
    }
}

void TestPrinting::selectionNotPrintedAndRestored()
{
    PrintFixture fixture;
    const QString path = ScratchFile(QStringLiteral("selection.pdf"));
    const auto printer = PdfPrinter(path);
    SelectionProbe* item = fixture.SetMap(QSizeF(120, 80));
    item->setSelected(true);

    for (int paging : {0, 1}) {
        CPrinting printing(&fixture.kernel);
        PrintingParams params;
        params.paging = paging;
        printing.SetParams(params);
        // paints starts anew in each pass, whereas selectedPaints is left to add up and must stay
        // 0 over both.
        item->paints = 0;
        QCOMPARE(printing.PrintTo(printer.get()), CPrinting::Result::Printed);
        // Without this check an item that was not drawn at all would pass the next one.
        QVERIFY(item->paints > 0);
        QCOMPARE(item->selectedPaints, 0);
        QVERIFY(item->isSelected());
    }
}

void TestPrinting::refusedOrFailed_data()
{
    // clang-format off
    QTest::addColumn<QSizeF>("map");
    QTest::addColumn<bool>("writableFolder");
    QTest::addColumn<int>("paging");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("pagesX");
    QTest::addColumn<int>("pagesY");
    QTest::addColumn<CPrinting::Result>("result");

    // 2000 x 2000 at 10000 % is 4e10 pixels: refused before any allocation.
    QTest::newRow("picture too large") << QSizeF(2000, 2000) << true << 1 << 100.0 << 1 << 1
                                       << CPrinting::Result::TooLarge;
    // On a page of 384 x 288 pixels the counts allow min(38400 / 2000, 28800 / 2000) = 14.4, a
    // picture of 28800 x 28800 or about 829 million pixels.
    QTest::newRow("too many pages") << QSizeF(2000, 2000) << true << 2 << 1.0 << 100 << 100
                                    << CPrinting::Result::TooLarge;
    QTest::newRow("one page, file cannot be made") << QSizeF(200, 100) << false << 0 << 1.0 << 1 << 1
                                                   << CPrinting::Result::Failed;
    QTest::newRow("pages, file cannot be made") << QSizeF(200, 100) << false << 1 << 3.0 << 1 << 1
                                                << CPrinting::Result::Failed;
    // clang-format on
}

void TestPrinting::refusedOrFailed()
{
    QFETCH(QSizeF, map);
    QFETCH(bool, writableFolder);
    PrintFixture fixture;
    fixture.SetMap(map);
    // The folder "missing" must not exist in the scratch folder, so that opening the file fails.
    // In the other rows the path is writable, and a missing file at the end shows that the refusal
    // came before printing.
    const QString path = writableFolder ? ScratchFile(QStringLiteral("refused.pdf"))
                                        : QDir(TestPaths::Scratch()).filePath(QStringLiteral("missing/map.pdf"));
    const auto printer = PdfPrinter(path);

    CPrinting printing(&fixture.kernel);
    printing.SetParams(RowParams());

    // An expected message that doesn't arrive fails the test, so this also proves that painting
    // was attempted. The rows refused for size give no such warning and must not expect it.
    if (!writableFolder)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("QPainter::begin")));
    const CPrinting::Result result = printing.PrintTo(printer.get());
    QTEST(result, "result");
    QVERIFY(!CPrinting::ResultText(result).isEmpty());
    QVERIFY(!QFile::exists(path));
}

void TestPrinting::emptyMapMessage()
{
    PrintFixture fixture;
    ModalBoxAnswerer answerer;
    answerer.AnswerBoxes(QMessageBox::Ok);
    bool dialogOpened = false;
    // The handler is not used up by the empty map, whose message box is answered separately. It
    // stays in wait for the second command, so one flag serves both checks.
    answerer.HandleNextDialog([&dialogOpened](QWidget* widget) {
        dialogOpened = true;
        widget->close();
    });
    {
        CPrinting printing(&fixture.kernel);
        printing.PrintCommand();
    }
    // The inner block has ended, so the command is complete and its object gone before the boxes
    // are counted.
    QCOMPARE(answerer.SeenBoxes().size(), 1);
    QCOMPARE(answerer.SeenBoxes().first().title, QStringLiteral("Печать"));
    QCOMPARE(answerer.SeenBoxes().first().text, QStringLiteral("Текущая схема пуста."));
    QVERIFY(!dialogOpened);

    // A map with something on it opens the printing dialog instead.
    fixture.SetMap(QSizeF(50, 50));
    CPrinting printing(&fixture.kernel);
    printing.PrintCommand();
    QVERIFY(dialogOpened);
    QCOMPARE(answerer.SeenBoxes().size(), 1);
}

void TestPrinting::dialogShowsRealPaging_data()
{
    QTest::addColumn<QSizeF>("mapInPages");
    QTest::addColumn<QString>("radio");
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("pagesX");
    QTest::addColumn<int>("pagesY");
    QTest::addColumn<QString>("hint");

    // The hint gives the paging that would really be printed, which can differ from the values in
    // the spin boxes.
    QTest::newRow("small map on one page says 100 %")
        << QSizeF(0.5, 0.25) << "m_Radio_OnePage" << 100 << 1 << 1 << "Фактические параметры: 1 x 1 страниц, 100%";
    QTest::newRow("large map on one page is shrunk")
        << QSizeF(4.0, 1.0) << "m_Radio_OnePage" << 100 << 1 << 1 << "Фактические параметры: 1 x 1 страниц, 25%";
    // 1.0 x 0.5 pages at 1.5 become 1.5 x 0.75, rounded up to 2 x 1.
    QTest::newRow("scale 150 %") << QSizeF(1.0, 0.5) << "m_Radio_AspectRatio" << 150 << 1 << 1
                                 << "Фактические параметры: 2 x 1 страниц, 150%";
    // 29 / 100.0 * 100.0 is a hair below 29.
    QTest::newRow("scale 29 %") << QSizeF(1.0, 0.5) << "m_Radio_AspectRatio" << 29 << 1 << 1
                                << "Фактические параметры: 1 x 1 страниц, 29%";
    // The width allows 2 / 1.0 = 2 and the height 3 / 0.5 = 6. At 200 % the map is one page high,
    // so the hint says 1 where 3 were asked for.
    QTest::newRow("counts 2 x 3") << QSizeF(1.0, 0.5) << "m_Radio_PageCounts" << 100 << 2 << 3
                                  << "Фактические параметры: 2 x 1 страниц, 200%";
}

void TestPrinting::dialogShowsRealPaging()
{
    QFETCH(QSizeF, mapInPages);
    QFETCH(QString, radio);
    PrintFixture fixture;
    CPrinting printing(&fixture.kernel);
    QPrinter* printer = CPrinting::ProgramPrinter();
    QVERIFY(printer);
    // The dialog reckons with the program's own printer, so the page is set on that one. The
    // printer is shared by the run and keeps this layout for later tests.
    printer->setPageLayout(
        QPageLayout(QPageSize(QSizeF(4.0, 3.0), QPageSize::Inch), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    const QSize page = PageOf(*printer);
    fixture.SetMap(QSizeF(mapInPages.width() * page.width(), mapInPages.height() * page.height()));

    CDialog_Printing dialog(&printing);
    // The hint must already be filled when the dialog is made, before any widget is touched.
    QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("m_Label_Hint"))
                ->text()
                .startsWith(QStringLiteral("Фактические параметры: ")));
    dialog.findChild<QRadioButton*>(radio)->setChecked(true);
    QFETCH(int, percent);
    QFETCH(int, pagesX);
    QFETCH(int, pagesY);
    dialog.findChild<QSpinBox*>(QStringLiteral("m_Spin_AspectRatio"))->setValue(percent);
    dialog.findChild<QSpinBox*>(QStringLiteral("m_Spin_PagesX"))->setValue(pagesX);
    dialog.findChild<QSpinBox*>(QStringLiteral("m_Spin_PagesY"))->setValue(pagesY);
    QTEST(dialog.findChild<QLabel*>(QStringLiteral("m_Label_Hint"))->text(), "hint");
}

void TestPrinting::cancelStoresChoices()
{
    PrintFixture fixture;
    fixture.SetMap(QSizeF(50, 50));
    {
        CPrinting printing(&fixture.kernel);
        // Declared after printing, so it is destroyed first and doesn't outlive the object it
        // points to.
        CDialog_Printing dialog(&printing);
        dialog.findChild<QRadioButton*>(QStringLiteral("m_Radio_ViewPort"))->setChecked(true);
        dialog.findChild<QRadioButton*>(QStringLiteral("m_Radio_AspectRatio"))->setChecked(true);
        dialog.findChild<QSpinBox*>(QStringLiteral("m_Spin_AspectRatio"))->setValue(350);
        dialog.findChild<QSpinBox*>(QStringLiteral("m_Spin_PagesX"))->setValue(4);
        dialog.findChild<QSpinBox*>(QStringLiteral("m_Spin_PagesY"))->setValue(5);
        // Called without exec(): reject() hands the choices to CPrinting, where 350 percent
        // becomes 3.5, and the end of the block then writes them to the settings.
        dialog.reject();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(printing.GetParams().scale, 3.5);
    }
    CPrinting next(&fixture.kernel);
    const PrintingParams params = next.GetParams();
    QCOMPARE(params.visibleAreaOnly, 1);
    QCOMPARE(params.paging, 1);
    QCOMPARE(params.scale, 3.5);
    QCOMPARE(params.pagesX, 4);
    QCOMPARE(params.pagesY, 5);

    // The dialog opens on the stored choices.
    CDialog_Printing dialog(&next);
    QVERIFY(dialog.findChild<QRadioButton*>(QStringLiteral("m_Radio_ViewPort"))->isChecked());
    QVERIFY(dialog.findChild<QRadioButton*>(QStringLiteral("m_Radio_AspectRatio"))->isChecked());
    QCOMPARE(dialog.findChild<QSpinBox*>(QStringLiteral("m_Spin_AspectRatio"))->value(), 350);
    QCOMPARE(dialog.findChild<QSpinBox*>(QStringLiteral("m_Spin_PagesY"))->value(), 5);
}

void TestPrinting::scaleKeptAsChosen_data()
{
    QTest::addColumn<int>("percent");

    // Whole percents whose hundredth is stored a hair below its value.
    QTest::newRow("29 %") << 29;
    QTest::newRow("57 %") << 57;
    QTest::newRow("113 %") << 113;
    QTest::newRow("201 %") << 201;
    // This row and the next are the limits 0.1 and 10 that reading clamps to, so both ends must
    // pass unchanged.
    QTest::newRow("10 %") << 10;
    QTest::newRow("1000 %") << 1000;
}

void TestPrinting::scaleKeptAsChosen()
{
    QFETCH(int, percent);
    PrintFixture fixture;
    fixture.SetMap(QSizeF(50, 50));
    // The first pass sets the percent, and the later two see it only through the settings. Cutting
    // off the fraction instead of rounding would show 28 for 29, and the third pass would catch a
    // loss that grows with every opening.
    for (int run = 0; run < 3; ++run) {
        CPrinting printing(&fixture.kernel);
        CDialog_Printing dialog(&printing);
        auto* spin = dialog.findChild<QSpinBox*>(QStringLiteral("m_Spin_AspectRatio"));
        if (run == 0)
            spin->setValue(percent);
        QCOMPARE(spin->value(), percent);
        dialog.reject();
    }
}

void TestPrinting::previewPrintsChoices()
{
    PrintFixture fixture;
    const QString path = ScratchFile(QStringLiteral("preview.pdf"));
    const auto printer = PdfPrinter(path);
    const QSize page = PageOf(*printer);
    // At the default 100 % this map needs 2 x 1 pages, the two counted below.
    fixture.SetMap(QSizeF(1.5 * page.width(), 0.5 * page.height()));

    CPrinting printing(&fixture.kernel);
    CDialog_Printing dialog(&printing);
    dialog.findChild<QRadioButton*>(QStringLiteral("m_Radio_AspectRatio"))->setChecked(true);
    // Called directly with a PDF printer in place of the one a preview would pass, so the pages
    // can be counted. The slot takes over the dialog's choices first, which the paging of 1
    // confirms.
    dialog.slotPaintPreview(printer.get());
    QCOMPARE(printing.GetParams().paging, 1);
    QCOMPARE(CountPdfPages(path), 2);

    // Qt's preview asks for the pages with the choices of the moment; the dialog stays.
    dialog.findChild<QRadioButton*>(QStringLiteral("m_Radio_PageCounts"))->setChecked(true);
    ModalBoxAnswerer answerer;
    QString shown;
    // Registered before the click, because the preview is modal and the slot returns once it has
    // been closed.
    answerer.HandleNextDialog([&shown](QWidget* widget) {
        shown = QString::fromLatin1(widget->metaObject()->className());
        widget->close();
    });
    dialog.slotPreviewClicked();
    QCOMPARE(shown, QStringLiteral("QPrintPreviewDialog"));
    QCOMPARE(printing.GetParams().paging, 2);
    QVERIFY(answerer.SeenBoxes().isEmpty());
}

void TestPrinting::dialogPrint_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("printed");

    QTest::newRow("printed to the PDF file") << 100 << true;
    // 10000 % is a scale of 100, so 2000 x 2000 becomes 4e10 pixels. The chosen value counts here,
    // not the limit of 10 that applies when settings are read.
    QTest::newRow("too large, refused with a message") << 10000 << false;
}

void TestPrinting::dialogPrint()
{
    QFETCH(int, percent);
    QFETCH(bool, printed);
    PrintFixture fixture;
    fixture.SetMap(QSizeF(2000, 2000));
    CPrinting printing(&fixture.kernel);
    QPrinter* printer = CPrinting::ProgramPrinter();
    const QString path = ScratchFile(QStringLiteral("dialog.pdf"));
    // Forces a PDF file even where a real printer is installed, so that the test puts nothing on
    // paper and its pages can be counted.
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);

    CDialog_Printing dialog(&printing);
    dialog.findChild<QRadioButton*>(QStringLiteral("m_Radio_AspectRatio"))->setChecked(true);
    dialog.findChild<QSpinBox*>(QStringLiteral("m_Spin_AspectRatio"))->setValue(percent);

    ModalBoxAnswerer answerer;
    // Accepts the print dialog that OnPrint opens. The handler is given a plain QWidget, hence the
    // cast.
    answerer.HandleNextDialog([](QWidget* widget) { static_cast<QDialog*>(widget)->accept(); });
    answerer.AnswerBoxes(QMessageBox::Ok);
    dialog.OnPrint();

    if (printed) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(answerer.SeenBoxes().isEmpty());
        int across = 0;
        int down = 0;
        // The expected count comes from the printer's present page, because its layout depends on
        // the machine and on earlier tests. At 100 % the picture is as large as the map.
        CPrinting::CountPages(QSize(2000, 2000), PageOf(*printer), &across, &down);
        QCOMPARE(CountPdfPages(path), across * down);
        return;
    }
    QCOMPARE(answerer.SeenBoxes().size(), 1);
    QCOMPARE(answerer.SeenBoxes().first().title, QStringLiteral("Печать"));
    QCOMPARE(answerer.SeenBoxes().first().text, CPrinting::ResultText(CPrinting::Result::TooLarge));
    // A refusal leaves the dialog unaccepted and its controls enabled, so another scale can be
    // chosen and printed.
    QVERIFY(dialog.result() != QDialog::Accepted);
    QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("m_Button_Print"))->isEnabled());
    QVERIFY(dialog.findChild<QSpinBox*>(QStringLiteral("m_Spin_PagesX"))->isEnabled());
    // ScratchFile removed any older file, so this shows that the refusal came before output was
    // started.
    QVERIFY(!QFile::exists(path));
}

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
