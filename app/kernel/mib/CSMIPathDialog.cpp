/*
 * Lets the operator edit the lists of MIB folders and files, loads the edited set into the
 * database and shows what became of each file. Adding and deleting rows changes only the list
 * widgets; nothing reaches the database until OnApply hands the user rows to LoadModules. Refresh
 * then reads the result back: module names, tree size and a table of statuses keyed by file path,
 * which the icons, tool tips and status line all draw on. Each list holds fixed rows first and
 * user rows after them, and the row numbers recorded in the constructor keep the two apart when
 * rows are read or deleted.
 */
#include "CSMIPathDialog.h"

#include "COidTreeModel.h"
#include "CSMIData.h"
#include "IKernel.h"
#include "ISMIData.h"
#include "ISettings.h"
#include "MibFileScreen.h"
#include "MibSetAsideBox.h"
#include "PlainMessageBox.h"
#include "PlainToolTip.h"
#include "ProgramFolder.h"
#include "RemoveContextHelpButton.h"

#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSet>
#include <QStyle>
#include <QTextLayout>

#include <dirent.h>

#include <algorithm>

namespace {

// The choosers' folders are remembered for the run of the program, across dialogs.
QString& FolderChooserFolder()
{
    // Starts empty and is returned by reference, so callers assign the new folder through the
    // call; the constructor fills it in when it is still empty.
    static QString folder;
    return folder;
}

QString& FileChooserFolder()
{
    static QString folder;
    return folder;
}

QString FileNamePart(const QString& path)
{
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole text; "/mibs/A.mib" gives
    // "A.mib".
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// Names in the folder that are not UTF-8 (old archives' CP1251 names): Qt cannot
// name them, so neither the file chooser nor the program sees them.
int UnreadableNames(const QString& folder)
{
    // A folder that cannot be opened counts as 0, so the operator gets no warning about it.
    DIR* listing = ::opendir(QFile::encodeName(folder).constData());
    if (!listing)
        return 0;
    int count = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        // Decoding replaces invalid bytes with a substitute character, so encoding again gives
        // other bytes than the disk holds. A lone byte 0xCC, for instance, comes back as the three
        // bytes EF BF BD and is counted, while ASCII names, "." and ".." come back unchanged.
        if (QFile::encodeName(QFile::decodeName(name)) != name)
            ++count;
    }
    ::closedir(listing);
    return count;
}

// The lines the status line has room for.
constexpr int StatusLines = 3;

// The text as the label shows it in `lines` lines of `width`: unchanged when it fits,
// else broken anywhere and cut at the end of the last line.
QString FittedText(const QString& text, const QFont& font, int width, int lines)
{
    // Splits the text into `pieces`, one per laid-out line, and tells whether it fits both ways:
    // no line wider than `width` and no more than `lines` of them. With WordWrap a single long
    // word, such as a path, can exceed the width, hence the check of the natural width.
    auto layOut = [&](QTextOption::WrapMode mode, QStringList* pieces) {
        QTextLayout layout(text, font);
        QTextOption option;
        option.setWrapMode(mode);
        layout.setTextOption(option);
        layout.beginLayout();
        bool overflows = false;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            overflows = overflows || line.naturalTextWidth() > width;
            pieces->append(text.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
        return !overflows && pieces->size() <= lines;
    };
    QStringList pieces;
    // A width of 0 means that the label has no usable size yet; the text then goes back whole, to
    // be fitted by a later resize.
    if (width <= 0 || layOut(QTextOption::WordWrap, &pieces))
        return text;
    // The failed first attempt has left its own pieces in the list.
    pieces.clear();
    // The result is not needed: lines may now break inside words, so only the number of pieces
    // decides.
    layOut(QTextOption::WrapAtWordBoundaryOrAnywhere, &pieces);
    if (pieces.size() <= lines)
        return pieces.join(u'\n');
    // With 3 lines and 5 pieces, the first two are kept and pieces three to five are joined and
    // elided into the third line.
    QStringList kept = pieces.mid(0, lines - 1);
    kept.append(QFontMetrics(font).elidedText(pieces.mid(lines - 1).join(QString()), Qt::ElideRight, width));
    return kept.join(u'\n');
}

// Turns a load status into the sentence shown in tool tips and the status line. States without a
// case of their own are reported as not loaded, with the detail as the reason.
QString StatusText(const MibFileStatus& status)
{
    switch (status.state) {
    case MibFileStatus::Loaded:
        return CSMIPathDialog::tr("Загружен: модуль %1.").arg(status.module);
    case MibFileStatus::LoadedWithErrors:
        // Both values go into one arg() call, so a "%1" or "%2" inside the module name or detail
        // is not taken for a placeholder.
        return CSMIPathDialog::tr("Модуль %1 загружен не полностью: %2").arg(status.module, status.detail);
    case MibFileStatus::AlreadyLoaded:
        return CSMIPathDialog::tr("Не загружался повторно: %1.").arg(status.detail);
    case MibFileStatus::Pending:
        return CSMIPathDialog::tr("Ещё не загружался: нажмите «Применить».");
    default:
        return CSMIPathDialog::tr("Не загружен: %1").arg(status.detail);
    }
}

} // namespace

CSMIPathDialog::CSMIPathDialog(IKernel* kernel, QWidget* parent)
    : QDialog(parent)
    , m_kernel(kernel)
    , m_mib(kernel->GetSMIData())
    , m_requiredHeader(QObject::tr("* --------- Обязательные: ------------"))
    , m_userHeader(QObject::tr("* --------- Пользовательские: --------"))
{
    setupUi(this);
    RemoveContextHelpButton(this);
    // Filled only when empty, so a folder chosen in an earlier dialog is kept.
    if (FolderChooserFolder().isEmpty())
        FolderChooserFolder() = ProgramFolder::Path();
    if (FileChooserFolder().isEmpty())
        FileChooserFolder() = ProgramFolder::Path() + QStringLiteral("/MIBs/");

    AddEntries(m_List_Paths, QStringList{m_requiredHeader} + m_mib->GetSearchPaths() + QStringList{m_userHeader},
               false);
    // Must be read between the two AddEntries calls: it is the index of the first user row. With
    // two search paths the header is row 0, the paths are rows 1 and 2, the user header is row 3,
    // and this becomes 4.
    m_requiredPathRows = m_List_Paths->count();
    AddEntries(m_List_Paths, m_mib->GetUserFolders(), false);

    AddEntries(m_List_FileNames,
               QStringList{m_requiredHeader} + m_kernel->GetSettings()->GetPreloadedMIBFiles()
                   + QStringList{m_userHeader},
               true);
    // The same boundary for the files, again taken before the user rows are appended.
    m_requiredFileRows = m_List_FileNames->count();
    // The database's files begin with the preloaded ones, which are listed above already.
    AddEntries(m_List_FileNames, m_mib->GetUserFiles(), true);

    m_Button_CopyAsText->setText(m_Action_CopyModuleList->text());
    // The status line keeps its height, so that a long text neither hides the list nor
    // is cut off: what does not fit is shortened and shown whole in its tool tip.
    m_Label_FileStatus->setFixedHeight(StatusLines * m_Label_FileStatus->fontMetrics().lineSpacing()
                                       + m_Label_FileStatus->contentsMargins().top()
                                       + m_Label_FileStatus->contentsMargins().bottom());
    // The label's resize events reach eventFilter, which fits the text to the new width.
    m_Label_FileStatus->installEventFilter(this);
    Refresh();

    connect(m_Button_OK, &QPushButton::clicked, this, &CSMIPathDialog::OnOK);
    connect(m_Button_Apply, &QPushButton::clicked, this, &CSMIPathDialog::OnApply);
    connect(m_Button_AddPath, &QPushButton::clicked, this, &CSMIPathDialog::OnAddPath);
    connect(m_Button_DeleteSelectedPaths, &QPushButton::clicked, this, &CSMIPathDialog::OnDeleteSelectedPaths);
    connect(m_Button_DeleteAllPaths, &QPushButton::clicked, this, &CSMIPathDialog::OnDeleteAllPaths);
    connect(m_Button_AddFileNames, &QPushButton::clicked, this, &CSMIPathDialog::OnAddFileNames);
    connect(m_Button_DeleteSelectedFileNames, &QPushButton::clicked, this, &CSMIPathDialog::OnDeleteSelectedFileNames);
    connect(m_Button_DeleteAllFileNames, &QPushButton::clicked, this, &CSMIPathDialog::OnDeleteAllFileNames);
    // The button triggers the action instead of the slot, so both ways of copying run the same
    // code once.
    connect(m_Button_CopyAsText, &QPushButton::clicked, m_Action_CopyModuleList, &QAction::trigger);
    connect(m_Action_CopyModuleList, &QAction::triggered, this, &CSMIPathDialog::OnCopyAsText);
    connect(m_List_FileNames, &QListWidget::currentRowChanged, this, &CSMIPathDialog::ShowCurrentFileStatus);
}

// Applies even when nothing was edited. The dialog closes only after a load that neither failed
// nor was cancelled; otherwise it stays open with the operator's lists.
void CSMIPathDialog::OnOK()
{
    OnApply();
    if (m_lastLoadOk)
        accept();
}

void CSMIPathDialog::OnApply()
{
    // Override cursors stack, so this needs exactly one restore; there must be no return between
    // the two calls.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Only the user rows are passed as folders. For the files, the preloaded ones are taken from
    // the settings and put in front, so the header rows never reach the database.
    const QStringList folders = RowTexts(m_List_Paths, m_requiredPathRows);
    const QStringList files =
        m_kernel->GetSettings()->GetPreloadedMIBFiles() + RowTexts(m_List_FileNames, m_requiredFileRows);
    // The main window rebuilds the MIB tree while the database announces the reload.
    m_lastLoadOk = m_mib->LoadModules(folders, files);
    // Done after a failed or cancelled load too, so the dialog shows what the database holds now.
    Refresh();
    // Restored before any message box opens, so that the boxes do not appear under the wait
    // cursor.
    QGuiApplication::restoreOverrideCursor();

    if (!m_lastLoadOk) {
        QMessageBox::warning(this, tr("Загрузка MIB-файлов"), tr("Не удается загрузить MIB-файлы"), QMessageBox::Ok);
        return;
    }
    // Cancellation and the modified flag belong to CSMIData, not to the ISMIData interface; with
    // another implementation the cast gives null and both steps are skipped.
    auto* database = qobject_cast<CSMIData*>(m_mib);
    if (database && database->WasLastLoadCancelled()) {
        // The lists keep the operator's changes; the database holds the set it had.
        m_lastLoadOk = false;
        QMessageBox::information(this, tr("Загрузка MIB-файлов"),
                                 tr("Загрузка отменена: загружен прежний набор MIB-файлов. Списки в окне сохранили "
                                    "ваши изменения."));
        return;
    }
    // Reached only after a completed load, so a failed or cancelled one does not mark the kernel's
    // state as modified.
    if (database)
        database->SetModified(true);
}

void CSMIPathDialog::OnAddPath()
{
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Выберите папку с MIB-файлами"),
                                                             FolderChooserFolder(), QFileDialog::ShowDirsOnly);
    // The chooser returns an empty string when the operator cancels it.
    if (folder.isEmpty())
        return;
    if (!CSMIData::IsSearchableFolder(folder)) {
        PlainMessageBox::Show(this, QMessageBox::Warning, tr("Ошибка ввода"),
                              tr("Папку «%1» нельзя добавить: в её пути есть символ «:», которым libsmi разделяет "
                                 "папки поиска MIB-модулей. Переименуйте папку или перенесите MIB-файлы в папку "
                                 "без этого символа.")
                                  .arg(folder));
        return;
    }
    // A folder that is listed already is not added again, but it is still remembered for the next
    // chooser and checked for unreadable names.
    AddEntries(m_List_Paths, {folder}, false);
    FolderChooserFolder() = folder;
    WarnOfUnreadableNames(folder);
}

void CSMIPathDialog::WarnOfUnreadableNames(const QString& folder)
{
    const int count = UnreadableNames(folder);
    if (count == 0)
        return;
    PlainMessageBox::Show(this, QMessageBox::Warning, tr("MIB-файлы"),
                          tr("В папке «%1» файлов с именами не в кодировке UTF-8: %2. Программа не может их открыть, "
                             "и в списках их нет. Переименуйте их, например командой\n"
                             "convmv -f cp1251 -t utf-8 --notest <файлы>")
                              .arg(folder)
                              .arg(count));
}

void CSMIPathDialog::OnDeleteSelectedPaths()
{
    DeleteRows(m_List_Paths, m_requiredPathRows, true);
}

void CSMIPathDialog::OnDeleteAllPaths()
{
    DeleteRows(m_List_Paths, m_requiredPathRows, false);
}

void CSMIPathDialog::OnAddFileNames()
{
    const QStringList files = QFileDialog::getOpenFileNames(
        this, tr("Выберите MIB-файлы для загрузки"), FileChooserFolder(),
        tr("MIB-файлы (*.mib *.smiv1 *.smiv2 *.my *.sming *.txt *-MIB);;Все файлы (*.*)"));
    if (files.isEmpty())
        return;
    const QString& first = files.first();
    // The chooser returns files of one folder, so the first is enough: "/mibs/a/X.mib" gives
    // "/mibs/a". It is remembered even if the files are refused below.
    FileChooserFolder() = first.left(first.lastIndexOf(u'/'));
    // Files that are no MIB module (a README beside the MIBs) are not offered.
    const std::optional<QStringList> refusals = MibFileScreen::Refusals(files, this);
    // No result at all means that nothing is added, not even files that might have passed.
    if (!refusals)
        return;
    QStringList offered;
    QStringList refused;
    // The refusals run parallel to the files, one entry per file; an empty entry means the file
    // may be added.
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (refusals->at(i).isEmpty())
            offered.append(files.at(i));
        else
            refused.append(QStringLiteral("%1: %2").arg(FileNamePart(files.at(i)), refusals->at(i)));
    }
    AddEntries(m_List_FileNames, offered, true);
    // Nothing has been loaded here, so the rows are matched against the statuses of the last load:
    // a new file gets no icon, while one that was removed and added again regains its old status.
    ShowFileStatuses();
    WarnOfUnreadableNames(FileChooserFolder());
    if (!refused.isEmpty()) {
        MibSetAsideBox::Show(this, tr("Выберите MIB-файлы для загрузки"),
                             tr("Эти файлы не добавлены, потому что их нельзя загрузить как MIB-модули:"),
                             tr("Остальные файлы добавлены."), refused);
    }
}

void CSMIPathDialog::OnDeleteSelectedFileNames()
{
    DeleteRows(m_List_FileNames, m_requiredFileRows, true);
}

void CSMIPathDialog::OnDeleteAllFileNames()
{
    DeleteRows(m_List_FileNames, m_requiredFileRows, false);
}

// Copies the selected module names, one per line, in row order whatever order they were selected
// in. Without a selection the clipboard keeps its content.
void CSMIPathDialog::OnCopyAsText()
{
    QStringList texts;
    for (int row = 0; row < m_List_LoadedModules->count(); ++row) {
        const QListWidgetItem* item = m_List_LoadedModules->item(row);
        if (item->isSelected())
            texts.append(item->text());
    }
    if (texts.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(texts.join(u'\n'));
}

// Appends the texts not listed yet. Folders are compared by full path, files by name alone, so
// "/b/A.mib" is skipped while an existing "/a/A.mib" is listed.
void CSMIPathDialog::AddEntries(QListWidget* list, const QStringList& texts, bool byFileName)
{
    // Collected once, so that duplicates among the new texts are all appended.
    QSet<QString> listed;
    for (int row = 0; row < list->count(); ++row) {
        const QString text = list->item(row)->text();
        if (text == m_requiredHeader || text == m_userHeader)
            continue;
        // A listed file that is gone from the disk does not block its name: if "/old/A.mib" no
        // longer exists, "/new/A.mib" can still be added beside it.
        if (!byFileName)
            listed.insert(text);
        else if (QFileInfo::exists(text))
            listed.insert(FileNamePart(text));
    }
    for (QString text : texts) {
        // Done before the comparison, because FileNamePart splits only at "/": "C:\MIBs\A.mib"
        // becomes "C:/MIBs/A.mib" and is compared as "A.mib".
        text.replace(u'\\', u'/');
        if (!listed.contains(byFileName ? FileNamePart(text) : text))
            list->addItem(text);
    }
}

void CSMIPathDialog::DeleteRows(QListWidget* list, int firstUserRow, bool selectedOnly)
{
    // Runs from the bottom up, so that removing a row does not shift those still to be visited,
    // and stops at firstUserRow to spare the headers and required entries. takeItem hands over
    // ownership, hence the delete.
    for (int row = list->count() - 1; row >= firstUserRow; --row) {
        if (!selectedOnly || list->item(row)->isSelected())
            delete list->takeItem(row);
    }
}

QStringList CSMIPathDialog::RowTexts(const QListWidget* list, int firstRow)
{
    QStringList texts;
    // A firstRow at or past the end gives an empty list, as when there are no user entries.
    for (int row = firstRow; row < list->count(); ++row)
        texts.append(list->item(row)->text());
    return texts;
}

// Reads the database's present state into the dialog. The folder and file rows themselves are left
// alone, so unsaved edits survive it.
void CSMIPathDialog::Refresh()
{
    QStringList modules;
    if (auto* database = qobject_cast<CSMIData*>(m_mib))
        database->GetLoadedModules(&modules);
    // The database gives the names in libsmi's order; sorting here makes them easier to find.
    std::sort(modules.begin(), modules.end());
    m_List_LoadedModules->clear();
    m_List_LoadedModules->addItems(modules);

    const COidTreeModel* model = m_kernel->GetOidTreeModel();
    m_LabelOidsCount->setText(tr("Элементов в MIB-дереве: %1").arg(model ? model->GetNodeCount() : 0));

    // Cleared first, so that files absent from the last load do not keep an older status.
    m_fileStatuses.clear();
    if (auto* database = qobject_cast<CSMIData*>(m_mib)) {
        for (const MibFileStatus& status : database->GetFileStatuses())
            m_fileStatuses.insert(status.file, status);
    }
    ShowFileStatuses();
}

void CSMIPathDialog::ShowFileStatuses()
{
    const QIcon failed = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    const QIcon partly = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (int row = 0; row < m_List_FileNames->count(); ++row) {
        QListWidgetItem* item = m_List_FileNames->item(row);
        // The row text must equal the status's file path exactly. Headers and files added since
        // the last load have no match.
        const auto status = m_fileStatuses.constFind(item->text());
        if (status == m_fileStatuses.constEnd()) {
            // Rows outlive a reload, so an icon and tool tip from an earlier status have to be
            // taken away explicitly.
            item->setIcon(QIcon());
            item->setToolTip(QString());
            continue;
        }
        item->setToolTip(PlainToolTip(StatusText(*status)));
        // Files that are not loaded are sorted out first; the warning icon is for those that count
        // as loaded but had errors, and a clean load gets none.
        if (!status->IsLoaded())
            item->setIcon(failed);
        else if (status->state == MibFileStatus::LoadedWithErrors)
            item->setIcon(partly);
        else
            item->setIcon(QIcon());
    }
    // The status line uses the same table, so it is rebuilt even though the current row has not
    // changed.
    ShowCurrentFileStatus();
}

// Chooses the status line's text in order: the current file's status, the default status for a
// file without one, or, on a header row or with no current row, the number of files not loaded.
void CSMIPathDialog::ShowCurrentFileStatus()
{
    const QListWidgetItem* item = m_List_FileNames->currentItem();
    const auto status = item ? m_fileStatuses.constFind(item->text()) : m_fileStatuses.constEnd();
    if (status != m_fileStatuses.constEnd()) {
        SetFileStatusText(FileNamePart(status->file) + QStringLiteral(": ") + StatusText(*status));
        return;
    }
    if (item && item->text() != m_requiredHeader && item->text() != m_userHeader) {
        SetFileStatusText(FileNamePart(item->text()) + QStringLiteral(": ") + StatusText(MibFileStatus()));
        return;
    }
    int notLoaded = 0;
    // Files marked fromSearchPath are left out of the count: with one file loaded, one refused and
    // one refused with that mark, the result is 1. A count of 0 blanks the line.
    for (const MibFileStatus& each : std::as_const(m_fileStatuses))
        notLoaded += each.IsLoaded() || each.fromSearchPath ? 0 : 1;
    SetFileStatusText(notLoaded == 0 ? QString()
                                     : tr("Не загружено файлов: %1 (отмечены значком; выберите файл, "
                                          "чтобы увидеть причину).")
                                           .arg(notLoaded));
}

void CSMIPathDialog::SetFileStatusText(const QString& text)
{
    // The full text is kept, because a later resize must fit the original again and not the
    // shortened form.
    m_fileStatusText = text;
    // Before the dialog is laid out, the label has no width of its own yet.
    const int width = m_Label_FileStatus->isVisible() ? m_Label_FileStatus->contentsRect().width() : 0;
    const QString shown = FittedText(text, m_Label_FileStatus->font(), width, StatusLines);
    m_Label_FileStatus->setText(shown);
    // The tool tip appears only when the label shows something other than the full text, including
    // text that was merely broken into lines.
    m_Label_FileStatus->setToolTip(shown == text ? QString() : PlainToolTip(text));
}

bool CSMIPathDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Also covers text set while the label was hidden and had to be passed through unfitted. The
    // event is still handed to the base class, so the label handles its own resize.
    if (watched == m_Label_FileStatus && event->type() == QEvent::Resize)
        SetFileStatusText(m_fileStatusText);
    return QDialog::eventFilter(watched, event);
}
