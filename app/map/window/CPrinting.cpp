/*
 * Prints the map of the main window by drawing it into a pixmap and sending that to the printer,
 * whole or cut into page-sized tiles. PrintCommand opens the dialog, which works on this object;
 * Print then picks PrintOnePage or PrintPages by the paging choice, and both draw through Render.
 * All objects share one QPrinter, made by the first of them and deleted with the application,
 * while the choices live in the settings between objects. Sizes are checked against
 * MaxPicturePixels before the pixmaps are made.
 */
#include "CPrinting.h"

#include "CDialog_Printing.h"
#include "CScene.h"
#include "IKernel.h"

#include <QCoreApplication>
#include <QDir>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QPrinter* programPrinter = nullptr;

// Runs as a post routine while the application object is being destroyed, so the printer does not
// outlive it. Clearing the pointer makes ProgramPrinter and PrintCommand see that there is none.
void DeleteProgramPrinter()
{
    delete programPrinter;
    programPrinter = nullptr;
}

// Truncates toward zero; lengths beyond int's range are held at its limit.
int Truncate(double value)
{
    // The negated test also catches NaN, which compares false with everything; converting it to
    // int would be undefined.
    if (!(value > 0.0))
        return 0;
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(value);
}

// Rounds up: 1000 by 400 gives 3, 800 by 400 gives 2. Adding the remainder's page afterwards
// avoids the overflow that value + divisor - 1 could cause near int's limit.
int DivideUp(int value, int divisor)
{
    return value / divisor + (value % divisor != 0 ? 1 : 0);
}

// The length is cut to whole pixels before the division, so 800.9 on a side of 400 needs 2 pages,
// not 3. A side of 0 counts as one page instead of dividing by zero.
int PagesFor(double length, int pageSide)
{
    return pageSide == 0 ? 1 : DivideUp(Truncate(length), pageSide);
}

// Without any printer the print goes to a PDF file, offered in the print dialog.
QString DefaultPdfFileName()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QDir(folder).filePath(QCoreApplication::applicationName() + QLatin1String(".pdf"));
}

} // namespace

CPrinting::CPrinting(IKernel* kernel)
    : m_kernel(kernel)
{
    // Only the first object creates the printer and registers its deletion; later ones reuse it
    // with the set-up it has by then.
    if (!programPrinter) {
        programPrinter = new QPrinter(QPrinter::ScreenResolution);
        programPrinter->setDocName(QString());
        if (QPrinterInfo::availablePrinters().isEmpty()) {
            programPrinter->setOutputFormat(QPrinter::PdfFormat);
            programPrinter->setOutputFileName(DefaultPdfFileName());
        }
        qAddPostRoutine(DeleteProgramPrinter);
    }
    m_printer = programPrinter;
    ReadSettings();
}

CPrinting::~CPrinting()
{
    WriteSettings();
}

QPrinter* CPrinting::ProgramPrinter()
{
    return programPrinter;
}

QString CPrinting::ResultText(Result result)
{
    switch (result) {
    case Result::Printed:
        break;
    case Result::TooLarge:
        return QCoreApplication::translate(
            "QObject", "Изображение для печати слишком велико. Уменьшите масштаб или число страниц.", "CPrinting");
    case Result::Failed:
        return QCoreApplication::translate("QObject", "Печать не выполнена: принтер или файл недоступен.", "CPrinting");
    }
    return QString();
}

void CPrinting::ReadSettings()
{
    const QSettings settings;
    m_params.visibleAreaOnly = settings.value(QStringLiteral("Printing/PrintingArea"), 0).toInt() != 0 ? 1 : 0;
    const int paging = settings.value(QStringLiteral("Printing/Paging"), 0).toInt();
    // An unknown stored value falls back to 0, one page.
    m_params.paging = paging == 1 || paging == 2 ? paging : 0;
    const double scale = settings.value(QStringLiteral("Printing/AspectRatio"), 1.0).toDouble();
    // The finite check comes first because clamp would let NaN through. A stored 25 becomes 10.0,
    // a stored 0 becomes 0.1.
    m_params.scale = std::isfinite(scale) ? std::clamp(scale, 0.1, 10.0) : 1.0;
    // A missing or unreadable entry reads as 0 and is raised to 1, so the page counts are at least
    // one here.
    m_params.pagesX = std::max(settings.value(QStringLiteral("Printing/PagesX")).toInt(), 1);
    m_params.pagesY = std::max(settings.value(QStringLiteral("Printing/PagesY")).toInt(), 1);
}

void CPrinting::WriteSettings() const
{
    QSettings settings;
    settings.setValue(QStringLiteral("Printing/PrintingArea"), m_params.visibleAreaOnly != 0 ? 1 : 0);
    settings.setValue(QStringLiteral("Printing/Paging"), m_params.paging);
    settings.setValue(QStringLiteral("Printing/AspectRatio"), m_params.scale);
    settings.setValue(QStringLiteral("Printing/PagesX"), m_params.pagesX);
    settings.setValue(QStringLiteral("Printing/PagesY"), m_params.pagesY);
}

PrintingParams CPrinting::GetParams() const
{
    return m_params;
}

void CPrinting::SetParams(const PrintingParams& params)
{
    m_params = params;
}

void CPrinting::PrintCommand()
{
    if (!programPrinter)
        return;
    QWidget* mainWindow = m_kernel->GetMainWindow();
    const QGraphicsView* view = FindGraphicsView();
    // Looks at the whole scene even when only the visible area is chosen, as the choice can still
    // change in the dialog.
    const QRectF bounds = view && view->scene() ? view->scene()->itemsBoundingRect() : QRectF();
    if (bounds.width() == 0.0 || bounds.height() == 0.0) {
        QMessageBox::information(mainWindow, QCoreApplication::translate("QObject", "Печать", "CPrinting"),
                                 QCoreApplication::translate("QObject", "Текущая схема пуста.", "CPrinting"),
                                 QMessageBox::Ok);
        return;
    }
    CDialog_Printing dialog(this, mainWindow);
    dialog.exec();
}

CPrinting::Result CPrinting::Print()
{
    // The main window's title names the configuration; a PDF file shows it as its title.
    const QWidget* mainWindow = m_kernel ? m_kernel->GetMainWindow() : nullptr;
    m_printer->setDocName(mainWindow ? mainWindow->windowTitle() : QString());
    if (m_params.paging == 0)
        return PrintOnePage(m_params.visibleAreaOnly != 0);
    return PrintPages(m_params);
}

// Swaps the printer for one print, so the page size, document name and output all follow the given
// one, and then puts the former back. The caller keeps ownership of the printer.
CPrinting::Result CPrinting::PrintTo(QPrinter* printer)
{
    QPrinter* const kept = m_printer;
    m_printer = printer;
    const Result result = Print();
    m_printer = kept;
    return result;
}

// The printable area without the margins, in pixels at the printer's resolution. It changes with
// paper, orientation and resolution, so it is asked for anew and not stored.
QSize CPrinting::PageSize() const
{
    return m_printer->pageLayout().paintRectPixels(m_printer->resolution()).size();
}

void CPrinting::ComputePaging(bool visibleAreaOnly, int paging, int* pagesX, int* pagesY, double* scale)
{
    ComputePaging(PageSize(), GetSourceRect(visibleAreaOnly).size(), paging, pagesX, pagesY, scale);
}

// For paging 1 the scale is input and the page counts are output. Otherwise the counts are upper
// limits, and the larger scale that keeps within both is chosen. With a page of 800x1000, limits 2
// by 2 and a source of 1600x1000, filling the width gives scale 1 and needs 1 page down, so the
// result is 2 by 1. A source of 800x3000 would need 6 pages down at the width's scale 2, so the
// height decides: scale 2000/3000, 1 page across.
void CPrinting::ComputePaging(QSize page, QSizeF source, int paging, int* pagesX, int* pagesY, double* scale)
{
    const double srcW = source.width();
    const double srcH = source.height();
    // An empty source has no scale to derive; this keeps the divisions below from dividing by
    // zero.
    if (srcW == 0.0 || srcH == 0.0) {
        *pagesX = 1;
        *pagesY = 1;
        *scale = 1.0;
        return;
    }
    if (paging == 1) {
        *pagesX = PagesFor(srcW * *scale, page.width());
        *pagesY = PagesFor(srcH * *scale, page.height());
        return;
    }
    // Multiplied in 64 bits, since a large page count times the page's pixels can exceed int.
    const double sx = double(qint64(page.width()) * *pagesX) / srcW;
    const int py = PagesFor(srcH * sx, page.height());
    const double sy = double(qint64(page.height()) * *pagesY) / srcH;
    const int px = PagesFor(srcW * sy, page.width());
    if (py <= *pagesY) {
        *scale = sx;
        *pagesY = py;
    } else {
        *scale = sy;
        *pagesX = px;
    }
}

// The visible area is measured in viewport pixels from (0, 0), the whole map in scene coordinates,
// where the top left corner may lie anywhere. Without a view or scene the whole map's rectangle is
// empty.
QRectF CPrinting::GetSourceRect(bool visibleAreaOnly)
{
    const QGraphicsView* view = FindGraphicsView();
    if (!view)
        return QRectF();
    if (visibleAreaOnly)
        return QRectF(QPointF(0.0, 0.0), QSizeF(view->viewport()->size()));
    return view->scene() ? view->scene()->itemsBoundingRect() : QRectF();
}

void CPrinting::CountPages(QSize picture, QSize page, int* across, int* down)
{
    *across = page.width() == 0 ? 1 : DivideUp(picture.width(), page.width());
    *down = page.height() == 0 ? 1 : DivideUp(picture.height(), page.height());
}

QPixmap CPrinting::CutPage(const QPixmap& picture, QSize page, int column, int row)
{
    QPixmap tile(page);
    // The pixmap is null when the page is empty or its memory could not be had; callers test for
    // this.
    if (tile.isNull())
        return tile;
    tile.fill(Qt::white);
    // Clipped to the picture: with a picture 1000 wide and pages of 400, column 2 covers only 800
    // to 999, and the other half of the tile stays white.
    const QRect part = QRect(QPoint(column * page.width(), row * page.height()), page).intersected(picture.rect());
    QPainter painter(&tile);
    painter.drawPixmap(QPoint(0, 0), picture, part);
    return tile;
}

// Gives the tiles row by row, left to right, which is the order in which they are printed. When
// one tile cannot be made, the rows are emptied, so no partial set reaches the caller.
bool CPrinting::SplitIntoPages(const QPixmap& picture, QSize page, QList<QList<QPixmap>>* rows)
{
    int across = 0;
    int down = 0;
    CountPages(picture.size(), page, &across, &down);
    rows->clear();
    for (int row = 0; row < down; ++row) {
        QList<QPixmap> tiles;
        for (int column = 0; column < across; ++column) {
            const QPixmap tile = CutPage(picture, page, column, row);
            if (tile.isNull()) {
                rows->clear();
                return false;
            }
            tiles.append(tile);
        }
        rows->append(tiles);
    }
    return true;
}

// Has to read the selection before clearing it. The list holds plain pointers, so no item may be
// deleted before RestoreSelection gets it back.
void CPrinting::SaveSelection(QList<QGraphicsItem*>* items)
{
    items->clear();
    const QGraphicsView* view = FindGraphicsView();
    if (!view || !view->scene())
        return;
    *items = view->scene()->selectedItems();
    view->scene()->clearSelection();
}

void CPrinting::RestoreSelection(const QList<QGraphicsItem*>& items)
{
    for (QGraphicsItem* item : items)
        item->setSelected(true);
}

QGraphicsView* CPrinting::FindGraphicsView()
{
    QWidget* mainWindow = m_kernel ? m_kernel->GetMainWindow() : nullptr;
    // Finds the view by its object name in the form. Renaming it there would still compile, but
    // printing would then find no view.
    return mainWindow ? mainWindow->findChild<QGraphicsView*>(QStringLiteral("graphicsView")) : nullptr;
}

// Needs a view with a scene, which both callers check beforehand. The selection is cleared so that
// its marks are not printed, and it returns only after the inner block has ended the painter and
// the full-detail guard.
void CPrinting::Render(QPixmap* picture, bool visibleAreaOnly, const QRectF& target, const QRectF& source)
{
    QList<QGraphicsItem*> selection;
    SaveSelection(&selection);
    picture->fill(Qt::white);
    {
        QPainter painter(picture);
        QGraphicsView* view = FindGraphicsView();
        // The page shows the whole map, whatever the map view leaves out at its zoom.
        const CScene::FullDetail detail(view->scene());
        // The null QRect makes the view render its entire viewport, so source matters only for the
        // whole map.
        if (visibleAreaOnly)
            view->render(&painter, target, QRect(), Qt::KeepAspectRatio);
        else
            view->scene()->render(&painter, target, source, Qt::KeepAspectRatio);
    }
    RestoreSelection(selection);
}

CPrinting::Result CPrinting::PrintOnePage(bool visibleAreaOnly)
{
    const QGraphicsView* view = FindGraphicsView();
    const QSize page = PageSize();
    if (!view || !view->scene() || page.isEmpty())
        return Result::Failed;
    // The first factor is made a double so that the product cannot overflow int.
    if (double(page.width()) * page.height() > MaxPicturePixels)
        return Result::TooLarge;
    QPixmap pixmap(page);
    if (pixmap.isNull())
        return Result::TooLarge;

    const QRectF source = GetSourceRect(visibleAreaOnly);
    QRectF target(QPointF(0.0, 0.0), source.size());
    // Only shrinks, by the tighter side: a source of 1600x1000 on a page of 800x1000 gets the
    // factor 0.5 and a target of 800x500. A smaller map keeps its size in the page's top left
    // corner.
    if (target.width() > page.width() || target.height() > page.height()) {
        const double factor = std::min(page.width() / target.width(), page.height() / target.height());
        target.setSize(target.size() * factor);
    }

    Render(&pixmap, visibleAreaOnly, target, source);

    QPainter painter;
    if (!painter.begin(m_printer))
        return Result::Failed;
    painter.drawPixmap(QPoint(0, 0), pixmap);
    return painter.end() ? Result::Printed : Result::Failed;
}

CPrinting::Result CPrinting::PrintPages(const PrintingParams& params)
{
    const QGraphicsView* view = FindGraphicsView();
    const QSize page = PageSize();
    if (!view || !view->scene() || page.isEmpty())
        return Result::Failed;
    const bool visibleAreaOnly = params.visibleAreaOnly != 0;
    const QRectF source = GetSourceRect(visibleAreaOnly);

    double scale = params.scale;
    int across = params.pagesX;
    int down = params.pagesY;
    // Page counts are limits, so scale and counts are worked out again for the current printer's
    // page. Paging 1 keeps the given scale; its counts come from CountPages below.
    if (params.paging != 1)
        ComputePaging(visibleAreaOnly, 2, &across, &down, &scale);
    // Kept as doubles until the limit is checked: their product cannot overflow int, and the
    // negated comparison refuses NaN too.
    const double width = source.width() * scale;
    const double height = source.height() * scale;
    // Checked before anything is allocated: the picture, then its page-sized tiles.
    if (!(width * height <= MaxPicturePixels))
        return Result::TooLarge;
    const QSize size(Truncate(width), Truncate(height));
    if (size.isEmpty())
        return Result::Failed;
    // Counts again from the truncated size, so the numbers checked next are those SplitIntoPages
    // will use.
    CountPages(size, page, &across, &down);
    // Tiles are full pages, so they can take far more than the picture: one that is a single pixel
    // wider than a page already needs two tiles in each row.
    if (double(across) * down * page.width() * page.height() > MaxPicturePixels)
        return Result::TooLarge;

    QPixmap picture(size);
    if (picture.isNull())
        return Result::TooLarge;
    Render(&picture, visibleAreaOnly, QRectF(picture.rect()), source);

    QList<QList<QPixmap>> rows;
    if (!SplitIntoPages(picture, page, &rows))
        return Result::TooLarge;
    // Frees the large picture before printing, as the tiles hold all that is still needed.
    picture = QPixmap();

    QPainter painter;
    if (!painter.begin(m_printer))
        return Result::Failed;
    bool first = true;
    for (const QList<QPixmap>& row : std::as_const(rows)) {
        for (const QPixmap& tile : row) {
            // Starting the painter already opens the first page, so a new one is asked for only
            // before later tiles; otherwise the print would begin with a blank page.
            if (!first && !m_printer->newPage()) {
                painter.end();
                return Result::Failed;
            }
            first = false;
            painter.drawPixmap(QPoint(0, 0), tile);
        }
    }
    return painter.end() ? Result::Printed : Result::Failed;
}
