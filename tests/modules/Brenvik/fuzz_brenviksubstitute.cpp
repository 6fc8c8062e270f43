// Texts and bindings as they come: the substitutions end within their bounds.
#include "CDef.h"
#include "CViewDocument.h"
#include "CViewGroup.h"
#include "FuzzViewHost.h"
#include "SubstitutePortSlot.h"
#include "Text8Bit.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzViewHost::StartApplication();
    return 0;
}

// The input's lines before the first empty one bind variables: "<level>name=value", level
// 0 the hub, 1 the slot definition, 2 the port definition; a value in double quotes is an
// expression. The rest is the text, substituted for the port definition.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzViewHost host;
    const QString input = Text8Bit::Decode(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const qsizetype split = input.indexOf(QStringLiteral("\n\n"));
    const QStringList lines = split < 0 ? QStringList() : input.left(split).split(u'\n');
    const QString text = split < 0 ? input : input.mid(split + 2);

    CViewDocument document(&host);
    auto* slotGroup = new CViewGroup(&document, &document.Hub());
    document.Hub().AddGroup(slotGroup);
    auto* slot = new CDef(&document, slotGroup);
    slot->SetName(QStringLiteral("s"));
    slotGroup->AddDefinition(slot);
    auto* portGroup = new CViewGroup(&document, slot);
    slot->AddGroup(portGroup);
    auto* port = new CDef(&document, portGroup);
    port->SetName(QStringLiteral("p"));
    portGroup->AddDefinition(port);
    CDef* levels[] = {&document.Hub(), slot, port};

    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        if (line.size() < 2 || equals < 1)
            continue;
        const int level = line.at(0).unicode() % 3;
        const QString value = line.mid(equals + 1);
        levels[level]->BindVariable(line.mid(1, equals - 1), value.startsWith(u'"') ? value : u'\'' + value + u'\'');
        if (value.startsWith(u'"'))
            document.AddVariable(value.mid(1, value.size() - 2));
    }

    const QString substituted = document.SubstituteVariables(SubstitutePortSlot(text, 3, 7), port);
    if (substituted.size() > qMax<qsizetype>(65536, SubstitutePortSlot(text, 3, 7).size()))
        std::abort();
    return 0;
}
