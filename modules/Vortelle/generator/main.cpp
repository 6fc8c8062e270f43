// Draws the picture container's pictures into PNG files:
//   vortelle-pictures <device models file> <pictures file> <output folder>

#include "PictureDrawer.h"
#include "PictureRecipeReader.h"
#include "PictureWriter.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    // No window and no text is drawn, so no display and no font are needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QTextStream err(stderr);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4) {
        err << "usage: vortelle-pictures <device models file> <pictures file> <output folder>\n";
        return 2;
    }

    QList<PictureRecipe> recipes;
    QString error;
    if (!PictureRecipeReader::Read(arguments.at(1), arguments.at(2), &recipes, &error)) {
        err << error << '\n';
        return 1;
    }
    const QDir output(arguments.at(3));
    if (!output.mkpath(QStringLiteral("."))) {
        err << output.path() << ": the folder cannot be made\n";
        return 1;
    }
    for (const PictureRecipe& recipe : std::as_const(recipes)) {
        QImage canvas;
        if (!PictureDrawer::Draw(recipe, &canvas, &error)
            || !PictureWriter::Write(canvas, recipe.kind, output.filePath(recipe.name + QStringLiteral(".png")),
                                     &error)) {
            err << error << '\n';
            return 1;
        }
    }
    return 0;
}
