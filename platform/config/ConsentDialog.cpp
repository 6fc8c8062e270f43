/*
 * Builds a modal yes-or-no box around a table of strings taken from a configuration file, and
 * sizes it just before it runs. The constructor sets the texts and columns, AddRow turns each
 * record into a row, and Ask measures the filled table and returns the answer. The path column
 * therefore has to be set before the rows are added, and the rows before Ask. The width limits
 * come from the screen that AvailableGeometry picks.
 */
#include "ConsentDialog.h"

#include "PlainToolTip.h"
#include "RemoveContextHelpButton.h"
#include "ShownText.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>

namespace {

// Rows shown without scrolling; more scroll.
constexpr int ShownRows = 8;

} // namespace

ConsentDialog::ConsentDialog(QWidget* parent, const QString& title, const QString& text, const QString& file,
                             const QStringList& columns, const QString& question)
    : QDialog(parent)
{
    setupUi(this);
    RemoveContextHelpButton(this);
    setWindowTitle(title);
    // A name without spaces cannot wrap: a long one is cut, so that the box fits the screen.
    const QString shownFile = ShownText::Escaped(file);
    // Escaping comes before the cut, so that the width measured is that of the text shown;
    // isolation comes after it, so that the cut cannot remove its marks.
    const QString fitted =
        ShownText::ElidedPath(shownFile, m_Label_Text->fontMetrics(), AvailableGeometry().width() * 2 / 3);
    m_Label_Text->setText(text.arg(ShownText::Isolated(fitted)));
    // An empty tool tip shows nothing, so only a shortened name gets one.
    m_Label_Text->setToolTip(fitted == shownFile ? QString() : PlainToolTip(shownFile));
    m_Label_Question->setText(question);
    m_Table_Lines->setColumnCount(int(columns.size()));
    m_Table_Lines->setHorizontalHeaderLabels(columns);
    m_Table_Lines->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_Table_Lines->horizontalHeader()->setStretchLastSection(true);
    m_Button_Refuse->setFocus();
}

void ConsentDialog::AddRow(const QList<QStringList>& cells)
{
    // The count before the insertion is the index of the new last row.
    const int row = m_Table_Lines->rowCount();
    m_Table_Lines->insertRow(row);
    // The path column takes at most a quarter of the screen, leaving the next ones in sight.
    const int pathWidth = AvailableGeometry().width() / 4;
    // Cells beyond the table's columns are dropped, and a short record leaves the rest of its row
    // empty.
    for (int column = 0; column < cells.size() && column < m_Table_Lines->columnCount(); ++column) {
        QStringList fields;
        QString whole;
        for (const QString& field : cells.at(column)) {
            const QString shown = ShownText::Escaped(field);
            const QString fitted =
                column == m_pathColumn ? ShownText::ElidedPath(shown, m_Table_Lines->fontMetrics(), pathWidth) : shown;
            fields << ShownText::Isolated(fitted);
            if (fitted != shown)
                whole = shown;
        }
        auto* item = new QTableWidgetItem(fields.join(u' '));
        item->setToolTip(PlainToolTip(whole));
        m_Table_Lines->setItem(row, column, item);
    }
}

bool ConsentDialog::Ask()
{
    // Three rows give a table three rows high, twenty give one of eight that scrolls. The
    // horizontal scroll bar's height is counted as well, so that the bar does not hide the last
    // row.
    const int rows = qMin(m_Table_Lines->rowCount(), ShownRows);
    const int height = m_Table_Lines->horizontalHeader()->sizeHint().height()
                       + rows * m_Table_Lines->verticalHeader()->defaultSectionSize()
                       + m_Table_Lines->horizontalScrollBar()->sizeHint().height() + 2 * m_Table_Lines->frameWidth();
    m_Table_Lines->setMinimumHeight(height);
    // As wide as the table wants, within the screen.
    const QRect available = AvailableGeometry();
    // The columns must take the width of their contents before those widths are added up below.
    m_Table_Lines->resizeColumnsToContents();
    int tableWidth = 2 * m_Table_Lines->frameWidth() + m_Table_Lines->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < m_Table_Lines->columnCount(); ++column)
        tableWidth += m_Table_Lines->columnWidth(column);
    const QMargins margins = layout()->contentsMargins();
    // On a screen 1920 wide the limit is 1728: a table that needs 2500 gets 1728 and scrolls
    // sideways, while one that needs less than the box's present width leaves it as it is.
    const int wanted = qMin(qMax(width(), tableWidth + margins.left() + margins.right()), available.width() * 9 / 10);
    setMaximumWidth(available.width());
    resize(wanted, qMin(sizeHint().height(), available.height() * 9 / 10));
    // Closing the box or pressing Escape rejects it, which counts as a refusal.
    return exec() == QDialog::Accepted;
}

QRect ConsentDialog::AvailableGeometry() const
{
    // With no screen to ask, a fixed size keeps the width and height sums usable.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}
