/*
 * Walks a window's widgets and actions and lists each text with a Cyrillic letter. InWindow()
 * collects from the window and its descendants through WidgetTexts(), which hands the widget's
 * actions to InActions(); that goes through ActionTexts(), which calls InActions() again for
 * submenus. A Findings object names the owner and filters the texts. A text reachable by two ways,
 * such as a menu found both as a child and through its action, is listed more than once, so the
 * count of findings is not a count of distinct texts.
 */
#include "RussianLeft.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTranslator>

namespace {

class Findings
{
public:
    // The owner is read only here, so the object keeps a description and no pointer.
    explicit Findings(const QObject* owner)
        : m_owner(
            QStringLiteral("%1 %2").arg(QString::fromLatin1(owner->metaObject()->className()), owner->objectName()))
    {
    }

    void Check(const QString& what, const QString& text)
    {
        if (RussianLeft::HasCyrillic(text))
            m_list.append(QStringLiteral("%1 %2: %3").arg(m_owner, what, text));
    }

    // Moves the list out, so call it once, after the last Check().
    QStringList Take() { return std::move(m_list); }

private:
    QString m_owner;
    QStringList m_list;
};

QStringList ActionTexts(const QAction* action)
{
    Findings found(action);
    found.Check(QStringLiteral("text"), action->text());
    // Without a tool tip of its own, an action derives one from its text, so one Russian text can
    // give two findings.
    found.Check(QStringLiteral("tool tip"), action->toolTip());
    found.Check(QStringLiteral("status tip"), action->statusTip());
    QStringList list = found.Take();
    if (const QMenu* menu = action->menu()) {
        Findings menuFound(menu);
        menuFound.Check(QStringLiteral("title"), menu->title());
        list += menuFound.Take();
        // Recursion reaches submenus of any depth.
        list += RussianLeft::InActions(menu->actions());
    }
    return list;
}

void CheckHeader(Findings* found, const QAbstractItemView* view, Qt::Orientation orientation)
{
    const QAbstractItemModel* model = view->model();
    if (!model)
        return;
    // A horizontal header has one section for each column, a vertical one for each row. With 3
    // columns, sections 0 to 2 are asked for.
    const int count = orientation == Qt::Horizontal ? model->columnCount() : model->rowCount();
    for (int section = 0; section < count; ++section) {
        found->Check(QStringLiteral("header %1").arg(section),
                     model->headerData(section, orientation, Qt::DisplayRole).toString());
        found->Check(QStringLiteral("header tip %1").arg(section),
                     model->headerData(section, orientation, Qt::ToolTipRole).toString());
    }
}

QStringList WidgetTexts(const QWidget* widget)
{
    Findings found(widget);
    // Only a window shows its title; on an embedded widget it would be a false finding.
    if (widget->isWindow())
        found.Check(QStringLiteral("title"), widget->windowTitle());
    found.Check(QStringLiteral("tool tip"), widget->toolTip());
    found.Check(QStringLiteral("status tip"), widget->statusTip());
    found.Check(QStringLiteral("what's this"), widget->whatsThis());
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        found.Check(QStringLiteral("text"), label->text());
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        found.Check(QStringLiteral("text"), button->text());
    if (const auto* group = qobject_cast<const QGroupBox*>(widget))
        found.Check(QStringLiteral("title"), group->title());
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        found.Check(QStringLiteral("placeholder"), line->placeholderText());
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
        found.Check(QStringLiteral("placeholder"), combo->placeholderText());
        for (int i = 0; i < combo->count(); ++i)
            found.Check(QStringLiteral("entry %1").arg(i), combo->itemText(i));
    }
    if (const auto* tabs = qobject_cast<const QTabBar*>(widget)) {
        for (int i = 0; i < tabs->count(); ++i) {
            found.Check(QStringLiteral("tab %1").arg(i), tabs->tabText(i));
            found.Check(QStringLiteral("tab tip %1").arg(i), tabs->tabToolTip(i));
        }
    }
    if (const auto* menu = qobject_cast<const QMenu*>(widget))
        found.Check(QStringLiteral("title"), menu->title());
    if (const auto* view = qobject_cast<const QAbstractItemView*>(widget)) {
        // The cells are data; only the headers shown are the interface's.
        if (const auto* header = qobject_cast<const QHeaderView*>(view)) {
            // isHidden() tells an explicit hide, unlike isVisible(), so headers are still checked
            // when the window itself has not been shown.
            if (!header->isHidden())
                CheckHeader(&found, header, header->orientation());
        }
    }
    return found.Take() + RussianLeft::InActions(widget->actions());
}

} // namespace

bool RussianLeft::InstallEnglish()
{
    // installTranslator() takes no ownership, so the application object is made the parent and
    // must already exist.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(qEnvironmentVariable("ENGLISH_QM"))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

QStringList RussianLeft::InWindow(const QWidget* window, const QStringList& dataNames)
{
    QStringList list = WidgetTexts(window);
    for (const QWidget* child : window->findChildren<QWidget*>()) {
        bool data = false;
        // Climbs from the child to the window, so everything inside a data widget is left out with
        // it, a table's headers included. Unnamed objects never match, even if the list holds an
        // empty name. The window itself is not tested: its own texts are checked whatever its
        // name.
        for (const QObject* o = child; o && o != window && !data; o = o->parent())
            data = !o->objectName().isEmpty() && dataNames.contains(o->objectName());
        if (!data)
            list += WidgetTexts(child);
    }
    return list;
}

QStringList RussianLeft::InActions(const QList<QAction*>& actions)
{
    QStringList list;
    for (const QAction* action : actions)
        list += ActionTexts(action);
    return list;
}

QStringList RussianLeft::InTexts(const QString& what, const QStringList& texts)
{
    QStringList list;
    for (const QString& text : texts) {
        if (HasCyrillic(text))
            list.append(QStringLiteral("%1: %2").arg(what, text));
    }
    return list;
}

bool RussianLeft::HasCyrillic(const QString& text)
{
    for (const QChar c : text) {
        // One Cyrillic letter is enough: "Порт 162" counts, while "Port 162" does not, as digits
        // and spaces belong to no single script.
        if (c.script() == QChar::Script_Cyrillic)
            return true;
    }
    return false;
}
