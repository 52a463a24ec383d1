// Cune files: exact bytes, reading back by position, failures, and the check
// that only whole pairs can be accepted or saved.
#include "config/CuneFile.h"
#include "support/FileBytes.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds a control record with only the name, A, C and, if given, HPLC set; every other field
// keeps its default, so the expected bytes below list only these keys.
TSubstanceRecord Rec(const QString& name, const QString& a, const QString& c, const QString& hplc = {})
{
    TSubstanceRecord r;
    r.name = name;
    r.A = a;
    r.C = c;
    r.HPLC = hplc;
    return r;
}

} // namespace

TEST(CuneFile, RoundTripWithExactBytes)
{
    TSubstanceRecord published = Rec("Atranorin", "75", "79", "62");
    published.BefUVL = "Yellow";
    published.KResult = "Yellow"; // never written
    const std::vector<TSubstanceRecord> controls = {
        published, Rec("Atranorin", "73", "80"),
        Rec("Norstictic acid", "40", "30"), Rec("Norstictic acid", "42", "31")};

    QTemporaryDir dir;
    const QString path = dir.filePath("Plate 3.cune");
    ASSERT_TRUE(WriteCuneFile(path, controls));
    // Each record becomes "Key: value" lines ended by CRLF and closed by an empty line; a field
    // left empty, such as the second record's HPLC, gets no line at all.
    const QByteArray expected =
        "Name: Atranorin\r\nA: 75\r\nC: 79\r\nHPLC: 62\r\nBefUVL: Yellow\r\n\r\n"
        "Name: Atranorin\r\nA: 73\r\nC: 80\r\n\r\n"
        "Name: Norstictic acid\r\nA: 40\r\nC: 30\r\n\r\n"
        "Name: Norstictic acid\r\nA: 42\r\nC: 31\r\n\r\n";
    EXPECT_EQ(FileBytes(path, "<unreadable>"), expected);

    const TCuneLoad load = ReadCuneFile(path);
    ASSERT_TRUE(load.Ok);
    ASSERT_EQ(load.Controls.size(), 4u);
    EXPECT_EQ(load.Controls[0].name, "Atranorin");
    EXPECT_EQ(load.Controls[0].HPLC, "62");
    EXPECT_EQ(load.Controls[0].BefUVL, "Yellow");
    // KResult was set before the write but has no line in the file, so it reads back empty.
    EXPECT_EQ(load.Controls[0].KResult, "");
    EXPECT_EQ(load.Controls[1].A, "73");
    EXPECT_EQ(load.Controls[3].name, "Norstictic acid");
    EXPECT_EQ(load.Controls[3].C, "31");
    // The text rendered from the list read back equals the file, byte for byte.
    EXPECT_EQ(CuneFileText(load.Controls).toUtf8(), expected);
    // The display name is the file name without its ".cune" ending: "Plate 3.cune" gives "Plate
    // 3".
    EXPECT_EQ(CuneDisplayName(path), "Plate 3");
}

TEST(CuneFile, ReadsByPositionAndSkipsBlankLines)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        std::vector<QString> names;
    };
    // Each case gives raw bytes and the names expected in file order; "Y, X, Z" shows that the
    // reader keeps that order and neither sorts nor pairs controls by name.
    const Case cases[] = {
        {"extra line ends at the end", "Name: X\r\nA: 1\r\n\r\nName: Y\r\nA: 2\r\n\r\n\r\n\r\n\r\n", {"X", "Y"}},
        {"no line end after the last", "Name: X\r\n\r\nName: Y", {"X", "Y"}},
        {"bare line feeds", "Name: X\nA: 1\n\nName: Y\n", {"X", "Y"}},
        // A line of blanks or tabs ends a block as an empty line does, so
        // the next control is not read into the one before.
        {"a line of blanks between blocks", "Name: X\r\nA: 1\r\n  \t \r\nName: Y\r\nA: 2\r\n", {"X", "Y"}},
        {"names are not matched up", "Name: Y\r\n\r\nName: X\r\n\r\nName: Z\r\n\r\n", {"Y", "X", "Z"}},
        {"empty file", "", {}},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath("c.cune");
        // The bytes are written raw, not through WriteCuneFile, so layouts the writer never makes
        // still reach the reader.
        WriteBytes(path, c.bytes);
        const TCuneLoad load = ReadCuneFile(path);
        // Every case reads as success, including the empty file, which yields an empty list.
        ASSERT_TRUE(load.Ok);
        std::vector<QString> names;
        for (const auto& r : load.Controls)
            names.push_back(r.name);
        EXPECT_EQ(names, c.names);
    }
}

TEST(CuneFile, UnreadableFileGivesNoList)
{
    QTemporaryDir dir;
    // Two unreadable paths: one that does not exist, and the temporary directory itself, which
    // exists but is not a file.
    for (const QString& path : {dir.filePath("missing.cune"), dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        const TCuneLoad load = ReadCuneFile(path);
        EXPECT_FALSE(load.Ok);
        EXPECT_TRUE(load.Controls.empty());
        EXPECT_EQ(load.Message, "Unable to open file: " + path);
    }
}

TEST(CuneFile, OnlyWholePairsCanBeAcceptedOrSaved)
{
    const TSubstanceRecord r = Rec("X", "1", "2");
    // Each pair holds a list length and whether it counts as complete: 0 and the odd counts 1 and
    // 3 are refused, while 2, 4 and 20 are accepted.
    const std::pair<size_t, bool> cases[] = {{0, false}, {1, false}, {2, true}, {3, false}, {4, true}, {20, true}};
    for (const auto& [count, complete] : cases) {
        SCOPED_TRACE(count);
        EXPECT_EQ(IsCompleteCuneList(std::vector<TSubstanceRecord>(count, r)), complete);
    }
}

TEST(CuneFile, DisplayName)
{
    // Backslash paths and an upper-case extension are handled; "a.cune.Cune" keeps only "a", and a
    // name with no extension is left as it is.
    EXPECT_EQ(CuneDisplayName("C:\\Plates\\May.CUNE"), "May");
    EXPECT_EQ(CuneDisplayName("/p/a.cune.Cune"), "a");
    EXPECT_EQ(CuneDisplayName("plain"), "plain");
}
