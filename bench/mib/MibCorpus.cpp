/*
 * Composes MIB modules as byte strings and stores them below a root folder, recording in the
 * public lists the paths that a benchmark loads. Names and object identifiers are computed from
 * the vendor and module numbers, so one module can import from another without having its text at
 * hand. File text goes to disk through Put, whose describe-only mode lets another process given
 * the same root and Shape rebuild the same lists without writing. Write and WriteHostile fill
 * separate lists and do not depend on each other.
 */
#include "MibCorpus.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

// The conversion has to be explicit: an int added to a string literal would move the pointer
// instead of appending digits.
QByteArray Number(int value)
{
    return QByteArray::number(value);
}

// "benchV7M12", the prefix of one module's descriptors.
QByteArray Prefix(int vendor, int module)
{
    return "benchV" + Number(vendor) + "M" + Number(module);
}

// The module's own header, the IMPORTS clauses of its neighbours and its file name all take the
// name from here, so they cannot drift apart. Vendor 3, module 7 gives BENCH-V3-M7-MIB.
QByteArray ModuleName(int vendor, int module)
{
    return "BENCH-V" + Number(vendor) + "-M" + Number(module) + "-MIB";
}

// The file names vary the way vendors' do.
QString FileName(int vendor, int module)
{
    // Vendor 1's module 1 gets index 2, so no extension, and its module 2 gets index 3, ".txt".
    // The choice rests on the numbers alone, so a describe-only run arrives at the same names.
    static const char* const extensions[] = {".mib", ".my", "", ".txt"};
    return QString::fromLatin1(ModuleName(vendor, module)) + QLatin1String(extensions[(vendor + module) % 4]);
}

// Builds one SMIv2 object definition. `extra` lands between the description and the assignment, so
// it must bring its own indentation and final newline, as the INDEX clause does. `description` is
// put between double quotes and must hold none itself.
QByteArray Object(const QByteArray& name, const QByteArray& syntax, const QByteArray& access, const QByteArray& parent,
                  int subid, const QByteArray& extra = QByteArray(),
                  const QByteArray& description = "Generated for the benchmark.")
{
    return name + " OBJECT-TYPE\n    SYNTAX " + syntax + "\n    MAX-ACCESS " + access
           + "\n    STATUS current\n    DESCRIPTION \"" + description + "\"\n" + extra + "    ::= { " + parent + " "
           + Number(subid) + " }\n\n";
}

// A description as long as vendors write them, over several lines.
QByteArray LongDescription()
{
    QByteArray text;
    for (int line = 0; line < 6; ++line)
        text += "The value of this object as the device reports it; see the vendor's manual for its use.\n         ";
    // Drops the newline and indentation left after the sixth line, so the closing quote follows
    // the text directly.
    return text.trimmed();
}

} // namespace

// Describe-only answers true before touching the disk, so callers take the same path and fill the
// same lists. Otherwise an existing file is overwritten, and the folder must already exist because
// opening a file does not create one.
bool MibCorpus::Put(const QString& path, const QByteArray& text)
{
    if (m_describeOnly)
        return true;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Defines the vendor's root at enterprises 60000 + vendor, with Products, Mgmt, Modules and Traps
// as branches 1 to 4. Module hangs its nodes on Mgmt and Modules, ModuleV1 uses Mgmt and Traps,
// and both import these names, so a rename here must be made there too.
QByteArray MibCorpus::VendorSmi(int vendor)
{
    const QByteArray v = "benchV" + Number(vendor);
    return "BENCH-V" + Number(vendor)
           + "-SMI DEFINITIONS ::= BEGIN\n\nIMPORTS\n"
             "    MODULE-IDENTITY, OBJECT-IDENTITY, enterprises FROM SNMPv2-SMI;\n\n"
           + v
           + " MODULE-IDENTITY\n    LAST-UPDATED \"202401010000Z\"\n    ORGANIZATION \"Bench\"\n"
             "    CONTACT-INFO \"Bench\"\n    DESCRIPTION \"A vendor's root.\"\n    ::= { enterprises "
           + Number(60000 + vendor) + " }\n\n" + v
           + "Products OBJECT-IDENTITY\n    STATUS current\n    DESCRIPTION \"Products.\"\n    ::= { " + v + " 1 }\n\n"
           + v + "Mgmt OBJECT IDENTIFIER ::= { " + v + " 2 }\n" + v + "Modules OBJECT IDENTIFIER ::= { " + v + " 3 }\n"
           + v + "Traps OBJECT IDENTIFIER ::= { " + v + " 4 }\n\nEND\n";
}

// Defines the Status and Percent types that Module uses for columns and a scalar. Its identity
// takes number 1000 under Modules, where Module registers itself under its own number, so
// modulesPerVendor has to stay below 1000 to keep the identifiers distinct.
QByteArray MibCorpus::VendorTc(int vendor)
{
    const QByteArray v = "benchV" + Number(vendor);
    const QByteArray type = "BenchV" + Number(vendor);
    return "BENCH-V" + Number(vendor)
           + "-TC DEFINITIONS ::= BEGIN\n\nIMPORTS\n"
             "    MODULE-IDENTITY, Gauge32 FROM SNMPv2-SMI\n    TEXTUAL-CONVENTION FROM SNMPv2-TC\n    "
           + v + "Modules FROM BENCH-V" + Number(vendor) + "-SMI;\n\n" + v
           + "Tc MODULE-IDENTITY\n    LAST-UPDATED \"202401010000Z\"\n    ORGANIZATION \"Bench\"\n"
             "    CONTACT-INFO \"Bench\"\n    DESCRIPTION \"Textual conventions.\"\n    ::= { "
           + v + "Modules 1000 }\n\n" + type
           + "Status ::= TEXTUAL-CONVENTION\n    STATUS current\n    DESCRIPTION \"A state.\"\n"
             "    SYNTAX INTEGER { up(1), down(2), testing(3), unknown(4), dormant(5) }\n\n"
           + type
           + "Percent ::= TEXTUAL-CONVENTION\n    DISPLAY-HINT \"d\"\n    STATUS current\n"
             "    DESCRIPTION \"A share.\"\n    SYNTAX Gauge32 (0..100)\n\nEND\n";
}

// Builds an SMIv2 module in order: imports, identity and branches, scalars, tables, notifications,
// and last the groups and compliance statement. The groups come last because they list names
// gathered in `members` and `notifications` along the way.
QByteArray MibCorpus::Module(int vendor, int module, const Shape& shape)
{
    const QByteArray v = "benchV" + Number(vendor);
    const QByteArray type = "BenchV" + Number(vendor);
    const QByteArray p = Prefix(vendor, module);
    QByteArray text = ModuleName(vendor, module)
                      + " DEFINITIONS ::= BEGIN\n\nIMPORTS\n"
                        "    MODULE-IDENTITY, OBJECT-TYPE, NOTIFICATION-TYPE, Integer32, Unsigned32, Counter32,\n"
                        "    Counter64, Gauge32, TimeTicks, IpAddress FROM SNMPv2-SMI\n"
                        "    DisplayString, TruthValue, RowStatus FROM SNMPv2-TC\n"
                        "    MODULE-COMPLIANCE, OBJECT-GROUP, NOTIFICATION-GROUP FROM SNMPv2-CONF\n"
                        "    InterfaceIndex FROM IF-MIB\n    "
                      + v + "Modules, " + v + "Mgmt FROM BENCH-V" + Number(vendor) + "-SMI\n    " + type + "Status, "
                      + type + "Percent FROM BENCH-V" + Number(vendor) + "-TC";
    // Module 1 has no predecessor and ends the chain. Both Module and ModuleV1 define an Enabled
    // object, so this link holds whichever SMI version the previous module has.
    if (module > 1)
        text += "\n    " + Prefix(vendor, module - 1) + "Enabled FROM " + ModuleName(vendor, module - 1);
    // The import goes to the neighbour's module 1, which imports from no other module of the
    // chain, so these links do not run on from vendor to vendor. Vendor 7's module 10, for
    // example, needs benchV6M1Level.
    if (vendor > 1 && module % 5 == 0)
        text += "\n    " + Prefix(vendor - 1, 1) + "Level FROM " + ModuleName(vendor - 1, 1);
    // The module's identity sits under the vendor's Modules branch, but its objects sit under Mgmt
    // with the same number. Notifications and conformance hang on the identity, as 0 and 2.
    text += ";\n\n" + p
            + "MIB MODULE-IDENTITY\n    LAST-UPDATED \"202401010000Z\"\n    ORGANIZATION \"Bench\"\n"
              "    CONTACT-INFO \"Bench\"\n    DESCRIPTION \"Generated module.\"\n    REVISION \"202401010000Z\"\n"
              "    DESCRIPTION \"First.\"\n    ::= { "
            + v + "Modules " + Number(module) + " }\n\n" + p + "Notifications OBJECT IDENTIFIER ::= { " + p
            + "MIB 0 }\n" + p + "Objects OBJECT IDENTIFIER ::= { " + v + "Mgmt " + Number(module) + " }\n" + p
            + "Conformance OBJECT IDENTIFIER ::= { " + p + "MIB 2 }\n" + p + "Groups OBJECT IDENTIFIER ::= { " + p
            + "Conformance 1 }\n" + p + "Compliances OBJECT IDENTIFIER ::= { " + p + "Conformance 2 }\n\n";

    // Collects the scalars and table columns for the object group. Tables, entries and index
    // objects stay out, because an SMIv2 object group may not list not-accessible objects.
    QByteArrayList members;
    const QByteArray objects = p + "Objects";
    // Other definitions refer to three of these by name: Enabled and Level are imported by other
    // modules, and Name and Level are carried by the notifications. Those three must stay.
    const struct
    {
        const char* name;
        QByteArray syntax;
        const char* access;
    } scalars[] = {{"Enabled", "TruthValue", "read-write"},
                   {"Name", "DisplayString (SIZE (0..64))", "read-write"},
                   {"Count", "Counter32", "read-only"},
                   {"Uptime", "TimeTicks", "read-only"},
                   {"Level", "Integer32 (-100..100)", "read-write"},
                   {"Load", type + "Percent", "read-only"},
                   {"Address", "IpAddress", "read-only"}};
    // Scalars take 1 to 7 under Objects and tables start at 11, so there is room for three more
    // scalars before the numbers meet.
    int subid = 1;
    for (const auto& scalar : scalars) {
        text += Object(p + scalar.name, scalar.syntax, scalar.access, objects, subid++);
        members.append(p + scalar.name);
    }

    // Picked by c % 8, so the array must keep at least eight entries: column 2 is a Gauge32,
    // column 8 a DisplayString, column 9 a Counter64.
    const QByteArray columnSyntax[] = {
        "DisplayString",        "Counter64", "Gauge32", type + "Status", "Unsigned32 (0..4096)", "InterfaceIndex",
        "Integer32 (1..65535)", "Counter32"};
    // With the default shape this holds for module 39 of vendors 8, 16 and so on up to 112, 14
    // files in all. `largeEvery` must not be zero, since it is a divisor. ModuleV1 has no large
    // form, so a large file also needs a last module whose number does not leave 4 when divided by
    // 8.
    const bool large = vendor % shape.largeEvery == 0 && module == shape.modulesPerVendor;
    const int tables = large ? shape.largeTables : shape.tablesPerModule;
    const QByteArray description = large ? LongDescription() : QByteArray("Generated for the benchmark.");
    for (int t = 1; t <= tables; ++t) {
        const QByteArray table = p + "T" + Number(t);
        // Type names start with a capital in ASN.1 and value names with a small letter, hence a
        // second spelling beside `table`.
        const QByteArray entryType = "BenchV" + Number(vendor) + "M" + Number(module) + "T" + Number(t) + "Entry";
        text += Object(table + "Table", "SEQUENCE OF " + entryType, "not-accessible", objects, 10 + t);
        text += Object(table + "Entry", entryType, "not-accessible", table + "Table", 1,
                       "    INDEX { " + table + "Index }\n");
        // The row type grows in step with the columns defined in the loop and is appended after
        // them, so both always list the same columns in the same order.
        QByteArray sequence = entryType + " ::= SEQUENCE {\n    " + table + "Index Integer32";
        text += Object(table + "Index", "Integer32 (1..2147483647)", "not-accessible", table + "Entry", 1);
        // Starts at 2 because the index is column 1.
        for (int c = 2; c <= shape.columnsPerTable; ++c) {
            const bool last = c == shape.columnsPerTable;
            const QByteArray column = table + "C" + Number(c);
            const QByteArray syntax = last ? QByteArray("RowStatus") : columnSyntax[c % 8];
            // A SEQUENCE member names the type without its range: "Unsigned32 (0..4096)" becomes
            // "Unsigned32". The cut is at the first space, so an entry with a range needs a
            // one-word type followed by a space.
            const QByteArray sequenceSyntax = syntax.contains('(') ? syntax.left(syntax.indexOf(' ')) : syntax;
            sequence += ",\n    " + column + " " + sequenceSyntax;
            // With 12 columns, 3, 6 and 9 are read-write, 12 is the read-create RowStatus, and the
            // others are read-only.
            text += Object(column, syntax, last ? "read-create" : (c % 3 ? "read-only" : "read-write"), table + "Entry",
                           c, QByteArray(), description);
            members.append(column);
        }
        text += sequence + "\n}\n\n";
    }

    QByteArrayList notifications;
    for (int n = 1; n <= shape.notificationsPerModule; ++n) {
        const QByteArray name = p + "Event" + Number(n);
        text += name + " NOTIFICATION-TYPE\n    OBJECTS { " + p + "Name, " + p
                + "Level }\n    STATUS current\n    DESCRIPTION \"Generated notification.\"\n    ::= { " + p
                + "Notifications " + Number(n) + " }\n\n";
        notifications.append(name);
    }
    text += p + "ObjectGroup OBJECT-GROUP\n    OBJECTS { " + members.join(", ")
            + " }\n    STATUS current\n    DESCRIPTION \"Objects.\"\n    ::= { " + p + "Groups 1 }\n\n";
    text += p + "NotificationGroup NOTIFICATION-GROUP\n    NOTIFICATIONS { " + notifications.join(", ")
            + " }\n    STATUS current\n    DESCRIPTION \"Notifications.\"\n    ::= { " + p + "Groups 2 }\n\n";
    text += p
            + "Compliance MODULE-COMPLIANCE\n    STATUS current\n    DESCRIPTION \"Compliance.\"\n"
              "    MODULE -- this module\n        MANDATORY-GROUPS { "
            + p + "ObjectGroup, " + p + "NotificationGroup }\n    ::= { " + p + "Compliances 1 }\n\nEND\n";
    return text;
}

// The SMIv1 counterpart has no identity, groups or compliance, which that version lacks, and
// reports events as traps. It keeps the object names Enabled, Name and Level, since the next
// module's import and the traps need them.
QByteArray MibCorpus::ModuleV1(int vendor, int module, const Shape& shape)
{
    const QByteArray v = "benchV" + Number(vendor);
    const QByteArray p = Prefix(vendor, module);
    QByteArray text = ModuleName(vendor, module)
                      + " DEFINITIONS ::= BEGIN\n\nIMPORTS\n    Counter, Gauge, TimeTicks, IpAddress FROM RFC1155-SMI\n"
                        "    OBJECT-TYPE FROM RFC-1212\n    TRAP-TYPE FROM RFC-1215\n    "
                      + v + "Mgmt, " + v + "Traps FROM BENCH-V" + Number(vendor) + "-SMI";
    if (module > 1)
        text += "\n    " + Prefix(vendor, module - 1) + "Enabled FROM " + ModuleName(vendor, module - 1);
    text += ";\n\n" + p + "Objects OBJECT IDENTIFIER ::= { " + v + "Mgmt " + Number(module) + " }\n\n";
    // Unlike Object, this appends straight to `text` and writes the SMIv1 forms: ACCESS for
    // MAX-ACCESS, and status mandatory.
    auto object = [&](const QByteArray& name, const QByteArray& syntax, const QByteArray& access,
                      const QByteArray& parent, int subid, const QByteArray& extra = QByteArray()) {
        text += name + " OBJECT-TYPE\n    SYNTAX " + syntax + "\n    ACCESS " + access
                + "\n    STATUS mandatory\n    DESCRIPTION \"Generated.\"\n" + extra + "    ::= { " + parent + " "
                + Number(subid) + " }\n\n";
    };
    // Spells out the two values of TruthValue, as the module imports no textual conventions.
    object(p + "Enabled", "INTEGER { true(1), false(2) }", "read-write", p + "Objects", 1);
    object(p + "Name", "OCTET STRING (SIZE (0..64))", "read-write", p + "Objects", 2);
    object(p + "Count", "Counter", "read-only", p + "Objects", 3);
    object(p + "Level", "INTEGER (-100..100)", "read-write", p + "Objects", 4);
    for (int t = 1; t <= shape.tablesPerModule; ++t) {
        const QByteArray table = p + "T" + Number(t);
        const QByteArray entryType = "BenchV" + Number(vendor) + "M" + Number(module) + "T" + Number(t) + "Entry";
        object(table + "Table", "SEQUENCE OF " + entryType, "not-accessible", p + "Objects", 10 + t);
        object(table + "Entry", entryType, "not-accessible", table + "Table", 1, "    INDEX { " + table + "Index }\n");
        QByteArray sequence = entryType + " ::= SEQUENCE {\n    " + table + "Index INTEGER";
        object(table + "Index", "INTEGER", "read-only", table + "Entry", 1);
        for (int c = 2; c <= shape.columnsPerTable; ++c) {
            const QByteArray column = table + "C" + Number(c);
            // Neither type has a range, so the same text serves the column and the SEQUENCE
            // member.
            const QByteArray syntax = c % 2 ? QByteArray("Gauge") : QByteArray("OCTET STRING");
            sequence += ",\n    " + column + " " + syntax;
            object(column, syntax, "read-only", table + "Entry", c);
        }
        text += sequence + "\n}\n\n";
    }
    for (int n = 1; n <= shape.notificationsPerModule; ++n) {
        // A vendor's traps share one enterprise, so their numbers must differ between modules:
        // module 4 gives 401 to 403, module 12 gives 1201 to 1203. As SMIv1 modules are 8 apart,
        // the numbers stay distinct up to 800 traps a module.
        text += p + "Trap" + Number(n) + " TRAP-TYPE\n    ENTERPRISE " + v + "Traps\n    VARIABLES { " + p + "Name, "
                + p + "Level }\n    DESCRIPTION \"Generated trap.\"\n    ::= " + Number(module * 100 + n) + "\n\n";
    }
    return text + "END\n";
}

// Clears its lists first, so a repeated call does not add to old entries. On failure it stops at
// once: files already written stay on disk, and the lists hold only the vendors finished before.
bool MibCorpus::Write(const QString& root, const Shape& shape)
{
    vendorFiles.clear();
    vendorFolders.clear();
    files.clear();
    for (int vendor = 1; vendor <= shape.vendors; ++vendor) {
        // Padding to three digits makes name order equal number order up to vendor 999, as in
        // vendor007.
        const QString folder = root + QStringLiteral("/vendor%1").arg(vendor, 3, 10, QLatin1Char('0'));
        if (!m_describeOnly && !QDir().mkpath(folder))
            return false;
        QStringList written;
        const QString prefix = folder + QStringLiteral("/BENCH-V%1-").arg(vendor);
        if (!Put(prefix + QStringLiteral("SMI.my"), VendorSmi(vendor))
            || !Put(prefix + QStringLiteral("TC.my"), VendorTc(vendor)))
            return false;
        written << prefix + QStringLiteral("SMI.my") << prefix + QStringLiteral("TC.my");
        for (int module = 1; module <= shape.modulesPerVendor; ++module) {
            const QString path = folder + u'/' + FileName(vendor, module);
            // Modules 4, 12, 20, 28 and 36 of the default 39 are SMIv1.
            const QByteArray text = module % 8 == 4 ? ModuleV1(vendor, module, shape) : Module(vendor, module, shape);
            if (!Put(path, text))
                return false;
            written.append(path);
        }
        // Name order is not import order: M10 comes before M2, and the SMI and TC files follow the
        // modules that import from them. Whoever loads the list has to sort out the dependencies.
        written.sort();
        vendorFolders.append(folder);
        vendorFiles.append(written);
        files += written;
    }
    return true;
}

// The nodes take numbers from 59001 up to 59134 under enterprises, below the vendors' 60001 and
// up, so both sets can be loaded together without sharing an identifier.
bool MibCorpus::WriteHostile(const QString& root, int imports)
{
    const QString folder = root + QStringLiteral("/hostile");
    const QString chain = folder + QStringLiteral("/chain");
    if (!m_describeOnly && !QDir().mkpath(chain))
        return false;
    hostileFiles.clear();
    hostileSearchFolder = chain;

    // One file importing from tens of thousands of modules, none of which exists.
    manyImports = folder + QStringLiteral("/HOSTILE-IMPORTS-MIB.mib");
    QByteArray text = "HOSTILE-IMPORTS-MIB DEFINITIONS ::= BEGIN\nIMPORTS\n    enterprises FROM SNMPv2-SMI\n";
    // Each import names a module of its own, so no lookup can be answered by the result of an
    // earlier one.
    for (int i = 1; i <= imports; ++i)
        text += "    hostileImport" + Number(i) + " FROM HOSTILE-M" + Number(i) + "-MIB\n";
    text += ";\nhostileImports OBJECT IDENTIFIER ::= { enterprises 59001 }\nEND\n";
    if (!Put(manyImports, text))
        return false;

    // A named pipe where the search finds a module, and a file that imports that module.
    const QString fifo = chain + QStringLiteral("/HOSTILE-FIFO-MIB");
    // Opening a pipe for reading normally blocks until a writer appears, and nothing here writes
    // to it. mkfifo fails when the path exists, so a second writing run needs a fresh root, while
    // a describe-only run skips the call.
    if (!m_describeOnly && ::mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0)
        return false;
    fifoImporter = folder + QStringLiteral("/HOSTILE-FIFO-USER-MIB.mib");
    if (!Put(fifoImporter, "HOSTILE-FIFO-USER-MIB DEFINITIONS ::= BEGIN\nIMPORTS\n    enterprises FROM SNMPv2-SMI\n"
                           "    hostileFifo FROM HOSTILE-FIFO-MIB;\n"
                           "hostileFifoUser OBJECT IDENTIFIER ::= { enterprises 59002 }\nEND\n")) {
        return false;
    }

    // A chain of 45 modules found only through the search path, the top one given.
    for (int i = 1; i <= 45; ++i) {
        QByteArray module = "HOSTILE-CHAIN" + Number(i)
                            + "-MIB DEFINITIONS ::= BEGIN\nIMPORTS\n    enterprises FROM "
                              "SNMPv2-SMI";
        if (i > 1)
            module += "\n    hostileChain" + Number(i - 1) + " FROM HOSTILE-CHAIN" + Number(i - 1) + "-MIB";
        // Each node is child 1 of the node in the module before, so hostileChain45 resolves to
        // enterprises.59003 followed by 44 ones only if the whole chain was loaded.
        module += ";\nhostileChain" + Number(i) + " OBJECT IDENTIFIER ::= { "
                  + (i > 1 ? "hostileChain" + Number(i - 1) + " 1" : QByteArray("enterprises 59003")) + " }\nEND\n";
        if (!Put(chain + QStringLiteral("/HOSTILE-CHAIN%1-MIB").arg(i), module))
            return false;
    }
    chainTop = chain + QStringLiteral("/HOSTILE-CHAIN45-MIB");

    // A cycle of 35 modules that import each other, deeper than libsmi can nest.
    for (int i = 0; i < 35; ++i) {
        // Module 34 wraps round to import from module 0. The cycle is in the imports alone: each
        // node has its own number under enterprises, so no identifier depends on itself.
        const QByteArray module = "HOSTILE-CYCLE" + Number(i)
                                  + "-MIB DEFINITIONS ::= BEGIN\nIMPORTS\n"
                                    "    enterprises FROM SNMPv2-SMI\n    hostileCycle"
                                  + Number((i + 1) % 35) + " FROM HOSTILE-CYCLE" + Number((i + 1) % 35)
                                  + "-MIB;\nhostileCycle" + Number(i) + " OBJECT IDENTIFIER ::= { enterprises "
                                  + Number(59100 + i) + " }\nEND\n";
        const QString path = folder + QStringLiteral("/HOSTILE-CYCLE%1-MIB").arg(i);
        if (!Put(path, module))
            return false;
        hostileFiles.append(path);
    }

    const QString nul = folder + QStringLiteral("/HOSTILE-NUL-MIB");
    const QString huge = folder + QStringLiteral("/HOSTILE-HUGE-MIB");
    const QString garbage = folder + QStringLiteral("/HOSTILE-GARBAGE-MIB");
    QByteArray noise;
    // Yields bytes from 1 to 255, starting 1, 15, and never a zero, which the NUL file covers. The
    // sequence is the same in every run, and the largest product, about 1.58 billion, still fits a
    // 32-bit int.
    for (int i = 0; i < 200000; ++i)
        noise.append(static_cast<char>(1 + (i * 7919) % 255));
    // The fillers are built with an explicit length, so the 1 MiB of zero bytes is kept rather
    // than ending the string. The 5 MiB of the huge file form a single comment line.
    if (!Put(nul, "HOSTILE-NUL-MIB DEFINITIONS ::= BEGIN\n" + QByteArray(1 << 20, '\0') + "END\n")
        || !Put(huge, "HOSTILE-HUGE-MIB DEFINITIONS ::= BEGIN\n-- " + QByteArray(5 << 20, 'x') + "\nEND\n")
        || !Put(garbage, "HOSTILE-GARBAGE-MIB DEFINITIONS ::= BEGIN\n" + noise + "\nEND\n")) {
        return false;
    }
    hostileFiles << manyImports << fifoImporter << chainTop << nul << huge << garbage;
    return true;
}
