// The .scfg text: exact bytes, reading back, refused and partial loads, the
// save checks, and the ColorMatrix hand-over.
#include "config/SearchConfigFile.h"
#include "support/FileBytes.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks the .scfg writer, parser and file wrappers against a "current" config. Each parse or read
// takes that config and returns it in Config with the file's values laid over it, so a refused or
// invalid value shows up as the current value kept. Saves are checked first by
// SearchConfigSaveError, whose message WriteSearchConfigFile returns without writing. The names
// here are the 18 matrix row labels in row order, and they also serve as the line prefixes the
// parser reads names from.
const std::array<QString, ConfigColorCount> Names = {
    "No Result", "White", "Brown", "P.Brown", "Purple", "Lilac", "Yellow", "P. Yellow", "Orange",
    "Pink",      "Red",   "P.Red", "D. Red",  "B. Blue", "D. Blue", "Green", "Gray", "Black"};

// Eighteen zeros, one per matrix column, matching how the writer prints the cells of a default
// config.
const QString Zeros = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";

// A default config with only the row names set, so every cell the tests leave alone is written as
// 0.
TSearchConfig NamedConfig()
{
    TSearchConfig c;
    c.ColorNames = Names;
    return c;
}

// A valid text whose matrix lines are given; the key lines follow.
QString TextWithLines(const QStringList& matrixLines, const QString& keys)
{
    // No line break follows the key lines, matching the writer, whose last line ends without CRLF.
    return matrixLines.join("\r\n") + "\r\n" + keys;
}

// Row i of the result is matrix row i, so a test can replace one line by index (index 10 is Red).
QStringList ZeroLines()
{
    QStringList lines;
    for (const QString& n : Names)
        lines << n + ": " + Zeros;
    return lines;
}

} // namespace

TEST(SearchConfigText, WritesExactBytesAndMakesTheMatrixSymmetric)
{
    TSearchConfig c = NamedConfig();
    // The writer copies each cell above the diagonal over its mirror, so 30 replaces 70, and it
    // does this in c itself, not only in the text.
    c.Similarity[2][5] = "30"; // above the diagonal: wins
    c.Similarity[5][2] = "70";
    c.UseTLCSpotColors = true;
    c.UseThallus = false;
    c.UseUVVisible = true;
    c.RFError = "2";
    c.Correlation = "7";
    c.MatchingMethod = 1;
    c.ThallusColors = {"Yellow", "No Result", "No Result", "Red", "White", "No Result"};

    const QString text = SearchConfigText(c);

    QString expected;
    // Only rows 2 and 5 differ from zeros: Brown has 30 in column 5, and Lilac has 30 in column 2.
    for (int i = 0; i < 18; ++i) {
        if (i == 2)
            expected += "Brown: 0,0,0,0,0,30,0,0,0,0,0,0,0,0,0,0,0,0\r\n";
        else if (i == 5)
            expected += "Lilac: 0,0,30,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n";
        else
            expected += Names[i] + ": " + Zeros + "\r\n";
    }
    // Booleans are written as 1 or 0, and each of the six thallus texts is followed by a comma,
    // including the last one.
    expected += "UseTLCSpotColors: 1\r\n"
                "UseThallus: 0\r\n"
                "UseUVVisible: 1\r\n"
                "RFError: 2\r\n"
                "Correlation: 7\r\n"
                "MatchingMethod: 1\r\n"
                "ThallusColors: Yellow,No Result,No Result,Red,White,No Result,";
    EXPECT_EQ(text, expected);
    // There are 18 matrix lines and 7 key lines, so 25 lines need 24 separators.
    EXPECT_EQ(text.count("\r\n"), 24); // 25 lines, none after the last
    EXPECT_EQ(c.Similarity[5][2], "30");
    EXPECT_EQ(c.Similarity[2][5], "30");
}

TEST(SearchConfigText, ReadsBackWhatItWrote)
{
    TSearchConfig c = NamedConfig();
    // This fills an asymmetric matrix with values from 0 to 100; for example, [1][2] is 13 and
    // [2][1] is 17, so the writer's symmetry step really changes c.
    for (int i = 0; i < 18; ++i)
        for (int j = 0; j < 18; ++j)
            c.Similarity[i][j] = QString::number((i * 7 + j * 3) % 101);
    for (int i = 0; i < 18; ++i)
        c.Similarity[i][i] = "100";
    c.UseThallus = true;
    c.RFError = "1.5";
    c.Correlation = "12";
    // Non-ASCII and empty thallus texts must survive the round trip.
    c.ThallusColors = {"Gelb–orange", "", "Red", "", "White", "Grün"};
    const QString text = SearchConfigText(c); // c is now symmetric

    // Because every read field differs from c, the equality below proves each one was read from
    // the text and not kept from other.
    TSearchConfig other; // every field differs from c
    other.UseTLCSpotColors = true;
    other.UseUVVisible = true;
    other.MatchingMethod = c.MatchingMethod; // never read back
    const TSearchConfigLoad load = ParseSearchConfigText(text, other);
    ASSERT_TRUE(load.Ok());
    EXPECT_TRUE(load.Warnings.isEmpty());
    EXPECT_EQ(load.Config, c);

    TSearchConfig again = load.Config;
    // Writing the parsed config again gives the same text, so the format round-trips without
    // drift.
    EXPECT_EQ(SearchConfigText(again), text);
}

TEST(SearchConfigFile, WritesUtf8BytesAndReadsThemBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Mine.scfg");
    TSearchConfig c = NamedConfig();
    // A non-ASCII name shows the file is written as UTF-8.
    c.ColorNames[16] = "Grau–grün";
    c.Similarity[16][17] = "60";
    const TConfigSave save = WriteSearchConfigFile(path, c);
    ASSERT_TRUE(save.Ok) << save.Message.toStdString();
    EXPECT_EQ(FileBytes(path, "<unreadable>"), SearchConfigText(c).toUtf8());
    EXPECT_EQ(c.Similarity[17][16], "60");

    // Even with a default current config, the file gives back c, including the mirrored cell added
    // at save.
    const TSearchConfigLoad load = ReadSearchConfigFile(path, TSearchConfig());
    ASSERT_TRUE(load.Ok());
    EXPECT_EQ(load.Config, c);
}

TEST(SearchConfigFile, RefusedAndFailedLoadsChangeNothing)
{
    QTemporaryDir dir;
    TSearchConfig current = NamedConfig();
    // Non-default values here let the equality checks below prove a failed load returns current
    // unchanged.
    current.Similarity[3][4] = "44";
    current.RFError = "3";
    current.ThallusColors[0] = "Yellow";

    // EXPECT is used instead of ASSERT because gtest's ASSERT macros can only be used in functions
    // returning void, and this lambda returns the path.
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return dir.filePath(name);
    };
    struct Case {
        const char* what;
        QString path;
        TConfigLoadError error;
    };
    // Per these cases, a text without a case-sensitive Red line after its first line is outdated,
    // including an empty file; a path that cannot be opened as a file, such as a folder, is
    // unreadable.
    const Case cases[] = {
        {"no Red line", write("a.scfg", "White: 1,2\r\nBrown: 3\r\nRFError: 2"),
         TConfigLoadError::Outdated},
        {"Red only as the first line", write("b.scfg", "Red: 1,2\r\nRFError: 2"),
         TConfigLoadError::Outdated},
        {"red in lower case", write("c.scfg", "White: 1\r\nred: 1\r\nRFError: 2"),
         TConfigLoadError::Outdated},
        {"empty file", write("d.scfg", ""), TConfigLoadError::Outdated},
        {"missing file", dir.filePath("none.scfg"), TConfigLoadError::Unreadable},
        {"a folder", dir.path(), TConfigLoadError::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TSearchConfigLoad load = ReadSearchConfigFile(c.path, current);
        EXPECT_EQ(load.Error, c.error);
        EXPECT_FALSE(load.Ok());
        EXPECT_EQ(load.Config, current);
        // The outdated message is fixed text, while the unreadable message ends with the path
        // exactly as passed.
        if (c.error == TConfigLoadError::Outdated)
            EXPECT_EQ(load.Message, "Search Configuration File format is outdated and cannot be loaded");
        else
            EXPECT_EQ(load.Message, "Unable to open file: " + c.path);
    }
}

TEST(SearchConfigParse, InvalidValuesKeepTheCurrentValueAndWarnOnce)
{
    TSearchConfig current = NamedConfig();
    current.Similarity[10][4] = "33";
    current.RFError = "4";
    current.Correlation = "6";
    // These keys are valid and differ from current (RFError 2 against 4, Correlation 9 against 6),
    // so a kept current value can only come from rejection.
    const QString keys = "UseTLCSpotColors: 1\r\nRFError: 2\r\nCorrelation: 9\r\nThallusColors: ,,,,,,";

    struct Case {
        const char* what;
        QString redLine;  // matrix line 11
        QString keyLines; // replaces `keys` when not empty
        QString rf, corr, cell; // expected RFError, Correlation, Similarity[10][4]
        int warnings;
    };
    // Cells must be whole numbers from 0 to 100, RFError any number from 0 to 100, and Correlation
    // a whole number from 1 to 100. Each rejected value adds its own warning, so the three-faults
    // case gets three.
    const Case cases[] = {
        {"all valid", "Red: 0,0,0,0,55", "", "2", "9", "55", 0},
        {"cell not a number", "Red: 0,0,0,0,abc", "", "2", "9", "33", 1},
        {"cell above 100", "Red: 0,0,0,0,101", "", "2", "9", "33", 1},
        {"negative cell", "Red: 0,0,0,0,-1", "", "2", "9", "33", 1},
        {"decimal cell", "Red: 0,0,0,0,5.5", "", "2", "9", "33", 1},
        {"empty cell", "Red: 0,0,0,0,,7", "", "2", "9", "33", 1},
        {"tolerance not a number", "Red: 0,0,0,0,55", "RFError: x\r\nCorrelation: 9", "4", "9", "55", 1},
        {"decimal tolerance is kept", "Red: 0,0,0,0,55", "RFError: 1.5\r\nCorrelation: 9", "1.5", "9", "55", 0},
        {"tolerance above 100", "Red: 0,0,0,0,55", "RFError: 101\r\nCorrelation: 9", "4", "9", "55", 1},
        {"decimal correlation", "Red: 0,0,0,0,55", "RFError: 2\r\nCorrelation: 5.5", "2", "6", "55", 1},
        {"zero correlation", "Red: 0,0,0,0,55", "RFError: 2\r\nCorrelation: 0", "2", "6", "55", 1},
        {"empty correlation", "Red: 0,0,0,0,55", "RFError: 2\r\nCorrelation: ", "2", "6", "55", 1},
        {"correlation at the top of the arrows", "Red: 0,0,0,0,55", "RFError: 2\r\nCorrelation: 100", "2", "100", "55", 0},
        {"correlation above 100", "Red: 0,0,0,0,55", "RFError: 2\r\nCorrelation: 101", "2", "6", "55", 1},
        {"tolerance at the bottom of the arrows", "Red: 0,0,0,0,55", "RFError: 0\r\nCorrelation: 9", "0", "9", "55", 0},
        {"two-digit correlation is kept", "Red: 0,0,0,0,55", "RFError: 2\r\nCorrelation: 99", "2", "99", "55", 0},
        {"three faults", "Red: 0,0,0,0,x", "RFError: y\r\nCorrelation: z", "4", "6", "33", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList lines = ZeroLines();
        // The fifth cell of the Red line lands in Similarity[10][4], the Red-to-Purple cell.
        lines[10] = c.redLine;
        const TSearchConfigLoad load = ParseSearchConfigText(
            TextWithLines(lines, c.keyLines.isEmpty() ? keys : c.keyLines), current);
        ASSERT_TRUE(load.Ok());
        EXPECT_EQ(load.Config.RFError, c.rf);
        EXPECT_EQ(load.Config.Correlation, c.corr);
        EXPECT_EQ(load.Config.Similarity[10][4], c.cell);
        EXPECT_EQ(load.Warnings.size(), c.warnings) << load.Warnings.join(" | ").toStdString();
        // WarningsMessage is expected to be empty exactly when there are no warnings.
        EXPECT_EQ(WarningsMessage(load.Warnings).isEmpty(), c.warnings == 0);
    }
}

TEST(SearchConfigParse, ShortLinesFillZeroAndLongLinesAreCut)
{
    QStringList lines = ZeroLines();
    // A row of 9s just before the short row shows that missing cells become 0 rather than being
    // carried over from the previous line.
    lines[2] = "Brown: 9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9";
    lines[3] = "P.Brown: 1,2,3";                                        // short
    // This line has 21 values; only the first 18 are kept, filling columns 0 to 17 with 1 to 18.
    lines[4] = "Purple: 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21"; // long
    lines[5] = "Lilac: 7";                                              // one cell
    const TSearchConfigLoad load =
        ParseSearchConfigText(TextWithLines(lines, "RFError: 1"), NamedConfig());
    ASSERT_TRUE(load.Ok());
    EXPECT_TRUE(load.Warnings.isEmpty());
    const auto& m = load.Config.Similarity;
    EXPECT_EQ(m[3][0], "1");
    EXPECT_EQ(m[3][2], "3");
    for (int j = 3; j < 18; ++j)
        EXPECT_EQ(m[3][j], "0") << j; // not the 9s of the line before
    for (int j = 0; j < 18; ++j)
        EXPECT_EQ(m[4][j], QString::number(j + 1));
    // The row name comes from the text before the colon, even on a one-cell line.
    EXPECT_EQ(load.Config.ColorNames[5], "Lilac");
    EXPECT_EQ(m[5][0], "7");
    for (int j = 1; j < 18; ++j)
        EXPECT_EQ(m[5][j], "0");
}

TEST(SearchConfigParse, KeyLines)
{
    // Every field here is non-default, so each case's expect function lists exactly the fields its
    // key lines change.
    TSearchConfig current = NamedConfig();
    current.UseTLCSpotColors = true;
    current.UseThallus = true;
    current.UseUVVisible = true;
    current.RFError = "3";
    current.Correlation = "8";
    current.MatchingMethod = 1;
    current.ThallusColors = {"a", "b", "c", "d", "e", "f"};

    struct Case {
        const char* what;
        QString keys;
        std::function<void(TSearchConfig&)> expect; // applied to `current`
    };
    // Only the exact value 1 switches a flag on, so "yes" and "11" both switch it off. Key names
    // must match case exactly, and MatchingMethod is ignored. With fewer than six thallus texts,
    // the remaining slots become empty.
    const Case cases[] = {
        {"no key lines keep everything", "UseTLCSpotColors: 1", [](TSearchConfig&) {}},
        {"only 1 switches on", "UseTLCSpotColors: yes\r\nUseThallus: 0\r\nUseUVVisible: 11",
         [](TSearchConfig& c) { c.UseTLCSpotColors = c.UseThallus = c.UseUVVisible = false; }},
        {"MatchingMethod is not read", "MatchingMethod: 0\r\nRFError: 3", [](TSearchConfig&) {}},
        {"keys are case-sensitive", "rferror: 9\r\ncorrelation: 9", [](TSearchConfig&) {}},
        {"thallus texts", "ThallusColors: Yellow,No Result,No Result,Red,White,No Result,",
         [](TSearchConfig& c) {
             // The trailing comma does not add a seventh entry.
             c.ThallusColors = {"Yellow", "No Result", "No Result", "Red", "White", "No Result"};
         }},
        {"fewer thallus texts empty the rest", "ThallusColors: Yellow,Red",
         [](TSearchConfig& c) { c.ThallusColors = {"Yellow", "Red", "", "", "", ""}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TSearchConfigLoad load = ParseSearchConfigText(TextWithLines(ZeroLines(), c.keys), current);
        ASSERT_TRUE(load.Ok());
        // The expected config is current with only the case's changes applied.
        TSearchConfig expected = current;
        c.expect(expected);
        EXPECT_EQ(load.Config, expected);
    }
}

TEST(SearchConfigFile, MissingCorrelationGetsFive)
{
    QTemporaryDir dir;
    TSearchConfig current = NamedConfig();
    current.Correlation = "8";
    struct Case {
        const char* what;
        QString keys;
        QString correlation;
    };
    const Case cases[] = {
        {"no correlation line", "RFError: 1", "5"},
        {"lower-case key: no default, not read", "RFError: 1\r\ncorrelation: 9", "8"},
        {"correlation given", "RFError: 1\r\nCorrelation: 9", "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath("c.scfg");
        QFile f(path);
        // Truncate makes each case replace the previous case's text in the same file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(TextWithLines(ZeroLines(), c.keys).toUtf8());
        f.close();
        const TSearchConfigLoad load = ReadSearchConfigFile(path, current);
        ASSERT_TRUE(load.Ok());
        EXPECT_EQ(load.Config.Correlation, c.correlation);
    }
}

TEST(SearchConfigSave, RefusesWhatWouldNotReadBack)
{
    struct Case {
        const char* what;
        std::function<void(TSearchConfig&)> change;
        QString messagePart;
    };
    // Thallus slot 0 is named K, 3 PD and 5 UV-medulla; a similarity message names the row colour
    // and then the column colour (rows 4 and 9 are Purple and Pink). Commas or line breaks in
    // texts would split the comma-separated or CRLF-separated lines on reading.
    const Case cases[] = {
        {"comma in a thallus text", [](TSearchConfig& c) { c.ThallusColors[3] = "Red, then Brown"; },
         "thallus reaction PD"},
        {"line break in a thallus text", [](TSearchConfig& c) { c.ThallusColors[5] = "Red\nBrown"; },
         "thallus reaction UV-medulla"},
        {"CR in a thallus text", [](TSearchConfig& c) { c.ThallusColors[0] = "Red\r"; },
         "thallus reaction K"},
        {"tolerance not a number", [](TSearchConfig& c) { c.RFError = ""; }, "RF Error tolerance"},
        {"correlation decimal", [](TSearchConfig& c) { c.Correlation = "5.5"; }, "correlation factor"},
        {"correlation above the top", [](TSearchConfig& c) { c.Correlation = "101"; },
         "correlation factor must be a whole number from 1 to 100"},
        {"tolerance above the top", [](TSearchConfig& c) { c.RFError = "100.5"; },
         "RF Error tolerance must be a number from 0 to 100"},
        {"cell out of range", [](TSearchConfig& c) { c.Similarity[4][9] = "120"; },
         "similarity of Purple to Pink"},
        {"colour name with a line break", [](TSearchConfig& c) { c.ColorNames[3] = "P.\r\nBrown"; },
         "colour name"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSearchConfig config = NamedConfig();
        // The unchanged config passes, so the error comes only from the case's change.
        EXPECT_EQ(SearchConfigSaveError(config), "");
        c.change(config);
        EXPECT_TRUE(SearchConfigSaveError(config).contains(c.messagePart))
            << SearchConfigSaveError(config).toStdString();
        const QString path = dir.filePath("refused.scfg");
        const TConfigSave save = WriteSearchConfigFile(path, config);
        EXPECT_FALSE(save.Ok);
        EXPECT_EQ(save.Message, SearchConfigSaveError(config));
        // A refused save leaves no file behind.
        EXPECT_FALSE(QFile::exists(path));
    }
}

// Every position the main window's arrows reach in a method is a value the
// writer takes and the reader reads back; one step beyond either end is not.
TEST(SearchConfigSave, EveryArrowPositionReadsBack)
{
    // Method 0 is checked through RFError and method 1 through Correlation, using member pointers.
    const struct {
        int method;
        QString TSearchConfig::*field;
    } methods[] = {{0, &TSearchConfig::RFError}, {1, &TSearchConfig::Correlation}};
    for (const auto& m : methods) {
        SCOPED_TRACE(m.method);
        EXPECT_EQ(LowestThreshold(m.method), m.method == 0 ? 0 : 1);
        // The loop runs from one step below the lowest threshold to one step above
        // ThresholdHighest. For method 1, p of 0 fails the save check and the parse keeps 7, while
        // p of 1 is read back.
        for (int p = LowestThreshold(m.method) - 1; p <= ThresholdHighest + 1; ++p) {
            TSearchConfig config = NamedConfig();
            config.*m.field = QString::number(p);
            const bool reached = p >= LowestThreshold(m.method) && p <= ThresholdHighest;
            EXPECT_EQ(SearchConfigSaveError(config).isEmpty(), reached) << p;
            TSearchConfig current = NamedConfig();
            current.*m.field = QStringLiteral("7");
            // The writer is still run for refused values, so the parser's own rejection is tested
            // on the same text.
            const TSearchConfigLoad load = ParseSearchConfigText(SearchConfigText(config), current);
            ASSERT_TRUE(load.Ok());
            EXPECT_EQ(load.Config.*m.field, reached ? QString::number(p) : QStringLiteral("7")) << p;
        }
    }
}

TEST(SearchConfigSave, NeverOverwritesTheDefaultFile)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("sub");
    // A subfolder shows the check looks at the file name, not the whole path.
    const QString path = dir.filePath("sub/Default.scfg");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("shipped");
    }
    TSearchConfig config = NamedConfig();
    const TConfigSave save = WriteSearchConfigFile(path, config);
    EXPECT_FALSE(save.Ok);
    // The message holds a CRLF between its two sentences.
    EXPECT_EQ(save.Message, "Cannot overwrite the default file: Default.scfg\r\nChoose \"Save as\" and rename");
    EXPECT_EQ(FileBytes(path, "<unreadable>"), "shipped");

    // The name is compared exactly.
    EXPECT_TRUE(WriteSearchConfigFile(dir.filePath("default.scfg"), config).Ok);
}

TEST(SearchConfigNames, DisplayNameAndDefaultFile)
{
    struct Case {
        QString path, display;
        bool isDefault;
    };
    // The display name drops the folder, with either slash as separator, and the .scfg ending in
    // any letter case; both endings go from x.Scfg.scfg. Only the exact name Default.scfg counts
    // as the default file.
    const Case cases[] = {
        {"Default.scfg", "Default", true},
        {"/home/u/Default.scfg", "Default", true},
        {"C:\\Data\\My Lichens.SCFG", "My Lichens", false},
        {"x.Scfg.scfg", "x", false},
        {"default.scfg", "default", false},
        {"/a.scfg/plain", "plain", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(SearchConfigDisplayName(c.path), c.display);
        EXPECT_EQ(IsDefaultConfigFile(c.path), c.isDefault);
    }
}

TEST(SearchConfigMatrix, AppliesToAndReadsFromColorMatrix)
{
    TSearchConfig c = NamedConfig();
    c.Similarity[0][17] = "12";
    c.Similarity[17][0] = "21";
    // The matrix has two spare rows and columns beyond the config's 18.
    std::array<TColorRow, 20> matrix;
    // The apply step is expected to reset this spare cell in a used row to 0, while the spare
    // row's name stays as it is.
    matrix[3].Similarity[18] = "99"; // spare cells carry no data
    matrix[18].ColorName = "spare";
    // Applying copies cells as they are, without mirroring, so [17][0] stays 21.
    ApplySearchConfigToColorMatrix(c, matrix);
    EXPECT_EQ(matrix[0].ColorName, "No Result");
    EXPECT_EQ(matrix[17].ColorName, "Black");
    EXPECT_EQ(matrix[0].Similarity[17], "12");
    EXPECT_EQ(matrix[17].Similarity[0], "21");
    EXPECT_EQ(matrix[3].Similarity[18], "0");
    EXPECT_EQ(matrix[18].ColorName, "spare");

    TSearchConfig back;
    // Only the first 18 rows and columns are read back, giving the original names and cells.
    ColorMatrixToSearchConfig(matrix, back);
    EXPECT_EQ(back.ColorNames, c.ColorNames);
    EXPECT_EQ(back.Similarity, c.Similarity);

    // The cell above the diagonal wins, so the 12 at [0][17] replaces the 21 at [17][0].
    MakeColorMatrixSymmetric(matrix);
    EXPECT_EQ(matrix[17].Similarity[0], "12");
    EXPECT_EQ(matrix[0].Similarity[17], "12");
}
