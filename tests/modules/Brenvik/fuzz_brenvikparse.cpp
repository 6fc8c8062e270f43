// Definition files as they come: parse into a document, finish an accepted one as the
// window does (variables, layout, menus) and draw it once, then delete it.
#include "CHubDef.h"
#include "CViewDocument.h"
#include "DefinitionParser.h"
#include "FuzzViewHost.h"
#include "Text8Bit.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include <cstdint>
#include <cstdlib>

namespace {

QString s_folder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzViewHost::StartApplication();
    // A picture beside the definition file, for BITMAP statements that name it.
    const QString scratch = qEnvironmentVariable("QUAXEL_TEST_SCRATCH", QDir::tempPath());
    s_folder = scratch + QStringLiteral("/fuzz_brenvikparse/");
    QDir().mkpath(s_folder);
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(s_folder + QStringLiteral("a.bmp"), "BMP");
    // The font machinery keeps the engines its first use of a script makes: every character
    // a file can hold is drawn once before the runs.
    QByteArray characters;
    for (int byte = 1; byte < 256; ++byte)
        characters.append(char(byte));
    QPixmap canvas(16, 16);
    QPainter painter(&canvas);
    painter.drawText(0, 12, Text8Bit::Decode(characters));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzViewHost host;
    auto* document = new CViewDocument(&host);
    document->SetDefinitionFolder(s_folder);
    QBuffer input;
    input.setData(reinterpret_cast<const char*>(data), qsizetype(size));
    input.open(QIODevice::ReadOnly);
    const int result = DefinitionParser::Parse(document, &input);
    if (result < 0 || result > 2 || (result != 0 && DefinitionParser::ErrorText().isEmpty()))
        std::abort();
    if (result == 0 && document->FinishLoad()) {
        QPixmap picture = document->Hub().ChassisPicture();
        if (!picture.isNull()) {
            QPainter painter(&picture);
            document->Hub().Paint(0, 0, &painter, 0, 0);
        }
    }
    qDeleteAll(document->BuiltMenus());
    delete document;
    return 0;
}
