// Definition files as they come: parse into a document, then delete it.
#include "CViewDocument.h"
#include "DefinitionParser.h"
#include "FuzzViewHost.h"

#include <QBuffer>
#include <QDir>
#include <QImage>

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
    delete document;
    return 0;
}
