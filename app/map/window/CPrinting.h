#pragma once

#include "PrintingParams.h"

#include <QList>
#include <QPixmap>
#include <QRectF>
#include <QSize>
#include <QString>

class IKernel;
class QGraphicsItem;
class QGraphicsView;
class QPrinter;

// One print command of the map shown in the main window: reads the printing choices from
// the settings when made, writes them back when destroyed. The map is drawn into a picture
// on a white ground and printed page by page, never enlarged to fit a page.
class CPrinting
{
public:
    enum class Result
    {
        Printed,
        // The picture would not fit into memory; nothing was allocated or printed.
        TooLarge,
        // The printer or its output file could not be opened, or there was nothing to draw.
        Failed
    };

    // Pictures above this many pixels (about 400 MB) are refused before they are made.
    static constexpr double MaxPicturePixels = 100.0 * 1000.0 * 1000.0;

    explicit CPrinting(IKernel* kernel);
    ~CPrinting();

    CPrinting(const CPrinting&) = delete;
    CPrinting& operator=(const CPrinting&) = delete;

    // The printer shared by every print of this run; it keeps the chosen printer and
    // page set-up from one print command to the next. Null before the first CPrinting.
    static QPrinter* ProgramPrinter();
    // What to tell the operator about a print that was not made; empty when printed.
    static QString ResultText(Result result);

    PrintingParams GetParams() const;
    void SetParams(const PrintingParams& params);

    // The empty-map message or the printing dialog.
    void PrintCommand();
    Result Print();
    // Prints on the given printer instead of the program's one.
    Result PrintTo(QPrinter* printer);

    // Pages and scale for the current printer's page and the chosen area.
    void ComputePaging(bool visibleAreaOnly, int paging, int* pagesX, int* pagesY, double* scale);
    static void ComputePaging(QSize page, QSizeF source, int paging, int* pagesX, int* pagesY, double* scale);
    QRectF GetSourceRect(bool visibleAreaOnly);
    static void CountPages(QSize picture, QSize page, int* across, int* down);
    // Page-sized tile at the given column and row, white beyond the picture's edges.
    static QPixmap CutPage(const QPixmap& picture, QSize page, int column, int row);
    static bool SplitIntoPages(const QPixmap& picture, QSize page, QList<QList<QPixmap>>* rows);
    void SaveSelection(QList<QGraphicsItem*>* items);
    static void RestoreSelection(const QList<QGraphicsItem*>& items);
    QGraphicsView* FindGraphicsView();

private:
    Result PrintOnePage(bool visibleAreaOnly);
    Result PrintPages(const PrintingParams& params);
    QSize PageSize() const;
    // Whites the picture and draws the whole map's rectangle or the view's viewport into target,
    // with nothing shown selected.
    void Render(QPixmap* picture, bool visibleAreaOnly, const QRectF& target, const QRectF& source);
    void ReadSettings();
    void WriteSettings() const;

    IKernel* m_kernel;
    PrintingParams m_params;
    QPrinter* m_printer;
};
