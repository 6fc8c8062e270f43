#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A synthetic stand-in for a large vendor MIB corpus, written at bench time: one folder
// per vendor, each with the vendor's SMI and TC modules and a chain of MIB modules that
// import each other (module k imports from module k - 1, and some from another vendor),
// with scalars, tables, enumerations, ranges, notifications, traps and conformance; one
// module in eight is SMIv1, and the last module of every eighth vendor is a file of
// about 3 MB, as the largest vendor files are. Beside it, a folder of hostile files.
class MibCorpus
{
public:
    struct Shape
    {
        int vendors = 113;
        int modulesPerVendor = 39;
        int tablesPerModule = 4;
        int columnsPerTable = 12;
        int notificationsPerModule = 3;
        // The last module of every `largeEvery`th vendor has this many tables, with long
        // descriptions.
        int largeEvery = 8;
        int largeTables = 400;
    };

    // With `describeOnly`, the lists are filled for a corpus written before.
    explicit MibCorpus(bool describeOnly = false)
        : m_describeOnly(describeOnly)
    {
    }

    // Writes the corpus below `root`; false when a file cannot be written.
    bool Write(const QString& root, const Shape& shape);
    // Writes the hostile files below `root`/hostile; false when one cannot be made.
    bool WriteHostile(const QString& root, int imports);

    // Per vendor folder, its files in name order (as a file chooser gives them).
    QList<QStringList> vendorFiles;
    QStringList vendorFolders;
    // All vendor files, folder after folder.
    QStringList files;
    // The hostile set: files given, the folder searched for what they import, and the
    // files expected to load (the FIFO's importer among them).
    QStringList hostileFiles;
    QString hostileSearchFolder;
    QString fifoImporter;
    QString manyImports;
    QString chainTop;

private:
    static QByteArray VendorSmi(int vendor);
    static QByteArray VendorTc(int vendor);
    static QByteArray Module(int vendor, int module, const Shape& shape);
    static QByteArray ModuleV1(int vendor, int module, const Shape& shape);
    bool Put(const QString& path, const QByteArray& text);

    bool m_describeOnly;
};
