#include "ConsentDialog.h"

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

ConsentDialog::ConsentDialog(QWidget* parent, const QString& title, const QString& text, const QStringList& columns,
                             const QString& question)
    : QDialog(parent)
{
    setupUi(this);
    RemoveContextHelpButton(this);
    setWindowTitle(title);
    m_Label_Text->setText(text);
    m_Label_Question->setText(question);
    m_Table_Lines->setColumnCount(int(columns.size()));
    m_Table_Lines->setHorizontalHeaderLabels(columns);
    m_Table_Lines->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_Table_Lines->horizontalHeader()->setStretchLastSection(true);
    m_Button_Refuse->setFocus();
}

void ConsentDialog::AddRow(const QStringList& cells)
{
    const int row = m_Table_Lines->rowCount();
    m_Table_Lines->insertRow(row);
    for (int column = 0; column < cells.size() && column < m_Table_Lines->columnCount(); ++column)
        m_Table_Lines->setItem(row, column, new QTableWidgetItem(ShownText::Escaped(cells.at(column))));
}

bool ConsentDialog::Ask()
{
    const int rows = qMin(m_Table_Lines->rowCount(), ShownRows);
    const int height = m_Table_Lines->horizontalHeader()->sizeHint().height()
                       + rows * m_Table_Lines->verticalHeader()->defaultSectionSize()
                       + m_Table_Lines->horizontalScrollBar()->sizeHint().height() + 2 * m_Table_Lines->frameWidth();
    m_Table_Lines->setMinimumHeight(height);
    // As wide as the table wants, within the screen.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    m_Table_Lines->resizeColumnsToContents();
    int tableWidth = 2 * m_Table_Lines->frameWidth() + m_Table_Lines->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < m_Table_Lines->columnCount(); ++column)
        tableWidth += m_Table_Lines->columnWidth(column);
    const QMargins margins = layout()->contentsMargins();
    const int wanted = qMin(qMax(width(), tableWidth + margins.left() + margins.right()), available.width() * 9 / 10);
    resize(wanted, qMin(sizeHint().height(), available.height() * 9 / 10));
    return exec() == QDialog::Accepted;
}
