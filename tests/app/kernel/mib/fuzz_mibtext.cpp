// Feeds arbitrary texts and bytes to the MIB database's lookups and value conversions,
// and checks that binary OCTET STRINGs come back as the same bytes.
#include "CSMIData.h"
#include "SnmpOctets.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

#include <cstdlib>

namespace {

CSMIData& Database()
{
    static CSMIData* mib = [] {
        // A load runs its check in a child process, which needs the application object.
        static int argc = 1;
        static char name[] = "fuzz_mibtext";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
        auto* data = new CSMIData;
        const QString source = qEnvironmentVariable("QUAXEL_SOURCE_DIR");
        data->SetSearchPaths(source + "/resources/MIBs/ietf;" + source + "/resources/MIBs/iana");
        data->LoadModules({},
                          {source + "/tests/app/kernel/mibs/QUAXEL-TEST-MIB", source + "/resources/MIBs/ietf/IF-MIB"});
        return data;
    }();
    return *mib;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    CSMIData& mib = Database();
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    const QString text = QString::fromUtf8(bytes);
    static const char* const objects[] = {"1.3.6.1.4.1.99991.1.1.0",  "1.3.6.1.4.1.99991.1.5.0",
                                          "1.3.6.1.4.1.99991.1.8.0",  "1.3.6.1.4.1.99991.1.12.0",
                                          "1.3.6.1.4.1.99991.1.13.0", "1.3.6.1.4.1.99991.1.6.0"};
    const QString object = QString::fromLatin1(objects[data[0] % 6]);

    switch (data[0] % 4) {
    case 0: {
        MibNodeInfo info;
        mib.GetNodeInfo(text, &info);
        mib.GetNumericOid(text);
        mib.RenderName(text, data[0] & 0x10);
        mib.ResolveOid(text, QStringLiteral("IF-MIB"));
        break;
    }
    case 1: {
        int min = 0;
        int max = 0;
        mib.GetRange(text, &min, &max);
        mib.GetValueKind(text);
        mib.GetFirstChildOid(text);
        mib.GetNextSiblingOid(text);
        break;
    }
    case 2: {
        SnmpValue binding;
        mib.ValidateValue(object, text);
        mib.ValueToVarbind(object, text, &binding);
        break;
    }
    default: {
        // A value shown in hex form must be written back as the very same bytes.
        const QString shown = SnmpOctets::ToDisplay(bytes);
        if (bytes.size() <= SnmpOctets::MaxShownBytes && !SnmpOctets::IsText(bytes)
            && SnmpOctets::FromDisplay(shown) != bytes) {
            std::abort();
        }
        break;
    }
    }
    return 0;
}
