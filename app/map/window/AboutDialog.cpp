/*
 * Fills the generated form once, in the constructor, from the build's constants and the licence
 * files. Some labels already hold text from the form: the version is put into that text, while the
 * authors and the support contacts are added on a new line below it. The logo and the site link
 * lead to one slot, which picks the page by the interface language.
 */
#include "AboutDialog.h"

#include "CLanguages.h"
#include "LicenseTexts.h"
#include "ProgramFolder.h"
#include "QuaxelBuildConfig.h"
#include "RemoveContextHelpButton.h"

#include <QDesktopServices>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QUrl>
#include <QtMath>

namespace {

QString Link(const QString& target, const QString& text)
{
    // Both strings go in with one arg call, so a "%2F" inside the target is not taken for the
    // second place, as it would be by two calls in a row.
    return QStringLiteral("<a href='%1'>%2</a>").arg(target.toHtmlEscaped(), text.toHtmlEscaped());
}

} // namespace

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent)
{
    setupUi(this);
    RemoveContextHelpButton(this);
    connect(logoBtn, &QPushButton::clicked, this, &AboutDialog::slotLogoPressed);
    connect(siteLink, &QLabel::linkActivated, this, &AboutDialog::slotLogoPressed);

    appVersionLabel->setText(appVersionLabel->text().arg(QStringLiteral(QUAXEL_VERSION)));
    mailtoLink->setText(Link(tr(QUAXEL_SUPPORT_MAILTO), tr("Написать разработчикам")));
    copyrightLabel->setText(QStringLiteral(QUAXEL_LEGAL_NOTICE));
    siteLink->setText(Link(QStringLiteral(QUAXEL_SITE_URL), QStringLiteral(QUAXEL_SITE_TEXT)));
    authorsLabel->setText(authorsLabel->text() + QLatin1Char('\n') + QStringLiteral(QUAXEL_AUTHORS));
    supportLabel->setText(supportLabel->text() + QLatin1Char('\n') + QStringLiteral(QUAXEL_SUPPORT_CONTACTS));

    const QString licenses = ProgramFolder::FilePath(QStringLiteral("licenses"));
    eulaEdit->setPlainText(LicenseTexts::Agreement(licenses));
    usedEdit->setPlainText(LicenseTexts::Components(licenses));
    ShowWholeColumns(usedEdit);
}

void AboutDialog::ShowWholeColumns(QTextEdit* edit)
{
    // Licence files come broken into lines of 80 columns: in a fixed-pitch font they wrap
    // where their authors broke them, and the view is wide enough to show them whole.
    edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    const int columns = edit->lineWrapColumnOrWidth();
    // Rounded up, so that a fraction of a pixel does not wrap the last letter: 80 columns of 7.21
    // pixels need 577, not 576.
    const int textWidth = qCeil(QFontMetricsF(edit->font()).horizontalAdvance(QString(columns, QLatin1Char('M'))));
    edit->setMinimumWidth(textWidth + 2 * edit->frameWidth() + edit->verticalScrollBar()->sizeHint().width()
                          + 2 * int(edit->document()->documentMargin()) + edit->fontMetrics().averageCharWidth());
}

void AboutDialog::slotLogoPressed()
{
    // An empty code, as before any translation has loaded, also leads to the other page.
    const bool russian = CLanguages::CurrentLanguageCode() == QLatin1String("ru");
    QDesktopServices::openUrl(
        QUrl(russian ? QStringLiteral(QUAXEL_PRODUCT_PAGE_RU) : QStringLiteral(QUAXEL_PRODUCT_PAGE_OTHER)));
}
