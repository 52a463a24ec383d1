/*
 * Converts search configurations between TSearchConfig, the colour matrix rows and the .scfg text,
 * and chooses which files to load at startup. Loading runs ReadSearchConfigFile into
 * ParseSearchConfigText, which starts from the current settings and keeps each current value whose
 * file value fails validation, collecting a warning that WarningsMessage formats. Saving runs
 * WriteSearchConfigFile: the default file name is refused, then SearchConfigSaveError, and only
 * then SearchConfigText, which makes the matrix symmetric. CurrentSearch.cfg records the
 * configuration file and the matching method, and ChooseStartupConfig turns it into an ordered
 * list of files to try.
 */
#include "config/SearchConfigFile.h"
#include "core/RecordText.h"
#include "framework/Text.h"
#include <QFile>
#include <QFileInfo>
#include <algorithm>

// Compared with the file name part of a path, so a Default.scfg in any directory counts as the
// default file.
const QString DefaultConfigFileName = QStringLiteral("Default.scfg");
// At startup a reference to this name is redirected to Default.scfg when that file exists.
const QString OldDefaultConfigFileName = QStringLiteral("SearchConfigDefault.scfg");
const QString CurrentSearchFileName = QStringLiteral("CurrentSearch.cfg");
const QString OutdatedConfigMessage =
    QStringLiteral("Search Configuration File format is outdated and cannot be loaded");
const QString DefaultOverwriteMessage =
    QStringLiteral("Cannot overwrite the default file: Default.scfg\r\nChoose \"Save as\" and rename");
const QString NoConfigFoundMessage =
    QStringLiteral("Search configuration file not found. Please load one.");

namespace {

// Every .scfg line ends with CR LF and the parser splits on it, so a file with bare LF line ends
// never contains "\r\nRed:" and is refused as outdated.
const QString CrLf = QStringLiteral("\r\n");

// Same order as TSearchConfig::ThallusColors; used only to name a reaction in warnings and save
// errors.
const std::array<QString, ThallusColorCount> ThallusLabels = {
    QStringLiteral("K"),  QStringLiteral("C"),         QStringLiteral("KC"),
    QStringLiteral("PD"), QStringLiteral("UV-cortex"), QStringLiteral("UV-medulla")};

bool AllDigits(const QString& text)
{
    // An empty field is not a number, so an empty edit fails every check built on this.
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Digits only, value from `low` to `high` (leading zeros allowed).
bool WholeInRange(const QString& text, int low, int high)
{
    if (!AllDigits(text))
        return false;
    QString digits = text;
    // Keeps at least one digit, so "000" becomes "0" and "0050" becomes "50".
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    // More than three significant digits is refused before toInt, so 1000 and above always fail
    // whatever `high` is.
    if (digits.size() > 3)
        return false;
    const int v = digits.toInt();
    return v >= low && v <= high;
}

QString Quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

} // namespace

TSearchConfig::TSearchConfig()
{
    // Every cell starts as the valid similarity "0".
    for (auto& row : Similarity)
        row.fill(QStringLiteral("0"));
}

void TSearchConfig::MakeSymmetric()
{
    // The upper triangle wins: cell [2][0] takes the value of [0][2], and the diagonal is
    // unchanged.
    for (int i = 0; i < ConfigColorCount; ++i)
        for (int j = 0; j <= i; ++j)
            Similarity[i][j] = Similarity[j][i];
}

// Only the first ConfigColorCount rows of the 20 are written; the remaining rows are left as they
// were.
void ApplySearchConfigToColorMatrix(const TSearchConfig& config, std::array<TColorRow, 20>& matrix)
{
    for (int i = 0; i < ConfigColorCount; ++i) {
        TColorRow& row = matrix[i];
        row.ColorName = config.ColorNames[i];
        for (int j = 0; j < ConfigColorCount; ++j)
            row.Similarity[j] = config.Similarity[i][j];
        // The file carries 18 cells; the two spare cells carry no data.
        for (int j = ConfigColorCount; j < int(row.Similarity.size()); ++j)
            row.Similarity[j] = QStringLiteral("0");
    }
}

void ColorMatrixToSearchConfig(const std::array<TColorRow, 20>& matrix, TSearchConfig& config)
{
    for (int i = 0; i < ConfigColorCount; ++i) {
        config.ColorNames[i] = matrix[i].ColorName;
        for (int j = 0; j < ConfigColorCount; ++j)
            config.Similarity[i][j] = matrix[i].Similarity[j];
    }
}

void MakeColorMatrixSymmetric(std::array<TColorRow, 20>& matrix)
{
    // Same rule as TSearchConfig::MakeSymmetric: each lower cell takes its upper mirror.
    for (int i = 0; i < ConfigColorCount; ++i)
        for (int j = 0; j <= i; ++j)
            matrix[i].Similarity[j] = matrix[j].Similarity[i];
}

// Method 0 (RF Error) accepts a tolerance of 0; any other method needs at least 1.
int LowestThreshold(int method) { return method != 0 ? 1 : 0; }

bool IsValidSimilarity(const QString& text) { return WholeInRange(text, 0, 100); }

bool IsValidRFError(const QString& text)
{
    // The query takes the text as it stands, so only a plain SQL number will do.
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const int lowest = LowestThreshold(0);
    // Without a dot the whole text must be a number in range, e.g. "3" passes.
    if (dot < 0)
        return WholeInRange(text, lowest, ThresholdHighest);
    const QString whole = text.left(dot);
    const QString fraction = text.mid(dot + 1);
    // Both sides of the dot need digits, so ".5", "3." and "1.2.3" all fail.
    if (!WholeInRange(whole, lowest, ThresholdHighest) || !AllDigits(fraction))
        return false;
    // The whole part may equal ThresholdHighest only with a zero fraction: "H.0" passes, "H.5"
    // fails.
    return text.toDouble() <= ThresholdHighest;
}

bool IsValidCorrelation(const QString& text) { return WholeInRange(text, LowestThreshold(1), ThresholdHighest); }

bool IsValidThallusText(const QString& text)
{
    // A comma would split the comma-separated ThallusColors line and a line break would end it
    // early; an empty text is allowed.
    return !text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('\r')) &&
           !text.contains(QLatin1Char('\n'));
}

// Checks in a fixed order and returns the first problem only; an empty string means the
// configuration can be saved.
QString SearchConfigSaveError(const TSearchConfig& config)
{
    for (int k = 0; k < ThallusColorCount; ++k)
        if (!IsValidThallusText(config.ThallusColors[k]))
            return QStringLiteral("The thallus reaction %1 (%2) holds a comma or a line break and "
                                  "cannot be saved. Please change it.")
                .arg(ThallusLabels[k], Quoted(config.ThallusColors[k]));
    if (!IsValidRFError(config.RFError))
        return QStringLiteral("The RF Error tolerance must be a number from %1 to %2: ")
                   .arg(LowestThreshold(0))
                   .arg(ThresholdHighest) +
               Quoted(config.RFError);
    if (!IsValidCorrelation(config.Correlation))
        return QStringLiteral("The correlation factor must be a whole number from %1 to %2: ")
                   .arg(LowestThreshold(1))
                   .arg(ThresholdHighest) +
               Quoted(config.Correlation);
    for (int i = 0; i < ConfigColorCount; ++i) {
        const QString& name = config.ColorNames[i];
        // The parser splits a colour line at its first ": ", so a name containing one would not
        // read back.
        if (name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n')) ||
            name.contains(QStringLiteral(": ")))
            return QStringLiteral("The colour name %1 cannot be saved.").arg(Quoted(name));
        // Both mirror cells are checked because saving copies the upper one over the lower; the
        // message quotes whichever cell is invalid.
        for (int j = 0; j < ConfigColorCount; ++j)
            if (!IsValidSimilarity(config.Similarity[i][j]) ||
                !IsValidSimilarity(config.Similarity[j][i]))
                return QStringLiteral("The similarity of %1 to %2 must be a whole number from 0 "
                                      "to 100: %3")
                    .arg(name, config.ColorNames[j],
                         Quoted(IsValidSimilarity(config.Similarity[i][j])
                                    ? config.Similarity[j][i]
                                    : config.Similarity[i][j]));
    }
    return {};
}

QString SearchConfigText(TSearchConfig& config)
{
    // Mutates the caller's configuration, not only the text.
    config.MakeSymmetric();
    QString text;
    for (int i = 0; i < ConfigColorCount; ++i) {
        text += config.ColorNames[i] + QStringLiteral(": ");
        for (int j = 0; j < ConfigColorCount; ++j) {
            text += config.Similarity[i][j];
            if (j < ConfigColorCount - 1)
                text += QLatin1Char(',');
        }
        text += CrLf;
    }
    auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    text += QStringLiteral("UseTLCSpotColors: ") + flag(config.UseTLCSpotColors) + CrLf;
    text += QStringLiteral("UseThallus: ") + flag(config.UseThallus) + CrLf;
    text += QStringLiteral("UseUVVisible: ") + flag(config.UseUVVisible) + CrLf;
    text += QStringLiteral("RFError: ") + config.RFError + CrLf;
    text += QStringLiteral("Correlation: ") + config.Correlation + CrLf;
    text += QStringLiteral("MatchingMethod: ") + QString::number(config.MatchingMethod) + CrLf;
    // Every reaction, the last included, is followed by a comma, and this final line has no CR LF.
    text += QStringLiteral("ThallusColors: ");
    for (const QString& t : config.ThallusColors)
        text += t + QLatin1Char(',');
    return text;
}

TSearchConfigLoad ParseSearchConfigText(QString text, const TSearchConfig& current)
{
    TSearchConfigLoad load;
    load.Config = current;
    // A text where no line after the first starts with "Red:" is refused whole, with the current
    // settings returned unchanged.
    if (!text.contains(QStringLiteral("\r\nRed:"))) {
        load.Error = TConfigLoadError::Outdated;
        load.Message = OutdatedConfigMessage;
        return load;
    }
    TSearchConfig& cfg = load.Config;

    for (int i = 0; i < ConfigColorCount; ++i) {
        QString line = SplitOff(text, CrLf, true);
        // Colour names are taken as read, without validation.
        cfg.ColorNames[i] = SplitOff(line, QStringLiteral(": "), true);
        int j = 0;
        while (!line.isEmpty()) {
            const QString value = SplitOff(line, QStringLiteral(","), true);
            // Cells past ConfigColorCount are read and dropped; a bad cell keeps its current value
            // and is reported with a 1-based position, e.g. "Red, value 3".
            if (j < ConfigColorCount) {
                if (IsValidSimilarity(value))
                    cfg.Similarity[i][j] = value;
                else
                    load.Warnings << QStringLiteral("%1, value %2: %3")
                                         .arg(cfg.ColorNames[i])
                                         .arg(j + 1)
                                         .arg(Quoted(value));
            }
            ++j;
        }
        // A short line leaves nothing of the line before it behind.
        for (; j < ConfigColorCount; ++j)
            cfg.Similarity[i][j] = QStringLiteral("0");
    }

    // An invalid value leaves the field at its current value and adds a warning naming the key.
    auto setWhen = [&](QString& field, const QString& key, const QString& value, bool valid) {
        if (valid)
            field = value;
        else
            load.Warnings << key + QStringLiteral(": ") + Quoted(value);
    };
    // The body runs at least once; a remainder of five characters or fewer ends the loop and is
    // ignored. A key met twice takes its last value.
    do {
        const QString key = SplitOff(text, QStringLiteral(":"), true);
        QString value = SplitOff(text, CrLf, true);
        // The three switches accept any value: only "1" turns one on, anything else turns it off
        // without a warning.
        if (key == QLatin1String("UseTLCSpotColors"))
            cfg.UseTLCSpotColors = value == QLatin1String("1");
        else if (key == QLatin1String("UseThallus"))
            cfg.UseThallus = value == QLatin1String("1");
        else if (key == QLatin1String("UseUVVisible"))
            cfg.UseUVVisible = value == QLatin1String("1");
        else if (key == QLatin1String("RFError"))
            setWhen(cfg.RFError, key, value, IsValidRFError(value));
        else if (key == QLatin1String("Correlation"))
            setWhen(cfg.Correlation, key, value, IsValidCorrelation(value));
        else if (key == QLatin1String("ThallusColors"))
            for (int k = 0; k < ThallusColorCount; ++k) {
                // Warnings name the reaction, e.g. "ThallusColors KC".
                const QString token = SplitOff(value, QStringLiteral(","), true);
                setWhen(cfg.ThallusColors[k], key + QLatin1Char(' ') + ThallusLabels[k], token,
                        IsValidThallusText(token));
            }
        // Any other key, MatchingMethod included, is not read back.
    } while (text.size() > 5);
    return load;
}

TSearchConfigLoad ReadSearchConfigFile(const QString& path, const TSearchConfig& current)
{
    {
        // The probe is opened only to test readability and closes at the end of this block, before
        // the whole file is read.
        QFile probe(path);
        if (!QFileInfo(path).isFile() || !probe.open(QIODevice::ReadOnly)) {
            TSearchConfigLoad load;
            load.Config = current;
            load.Error = TConfigLoadError::Unreadable;
            load.Message = QStringLiteral("Unable to open file: ") + path;
            return load;
        }
    }
    QString text = ReadUtf8File(path);
    // A file without a correlation line gets "Correlation: 5"; the leading CR LF starts a new line
    // because saved text does not end with one.
    if (!text.contains(QStringLiteral("Correlation:"), Qt::CaseInsensitive))
        text += QStringLiteral("\r\nCorrelation: 5");
    return ParseSearchConfigText(text, current);
}

QString WarningsMessage(const QStringList& warnings)
{
    if (warnings.isEmpty())
        return {};
    // With 13 warnings the message lists the first 10 and then "... and 3 more".
    constexpr int shown = 10;
    QString text = QStringLiteral(
        "These values of the file are not valid; the current values were kept:");
    for (int i = 0; i < warnings.size() && i < shown; ++i)
        text += CrLf + warnings[i];
    if (warnings.size() > shown)
        text += CrLf + QStringLiteral("... and %1 more").arg(warnings.size() - shown);
    return text;
}

TConfigSave WriteSearchConfigFile(const QString& path, TSearchConfig& config)
{
    TConfigSave save;
    // Only the file name part is compared, and case-sensitively, so "default.scfg" is not refused
    // here.
    if (IsDefaultConfigFile(path)) {
        save.Message = DefaultOverwriteMessage;
        return save;
    }
    // Validation runs before SearchConfigText, so a refused configuration is not made symmetric.
    save.Message = SearchConfigSaveError(config);
    if (!save.Message.isEmpty())
        return save;
    save.Ok = WriteUtf8File(path, SearchConfigText(config).toUtf8(), true);
    return save;
}

// Two lines with no trailing CR LF; ParseCurrentSearchText reads this form back.
QString CurrentSearchText(const QString& configFileName, int matchingMethod)
{
    return QStringLiteral("ConfigFile: ") + configFileName + CrLf +
           QStringLiteral("MatchingMethod: ") + QString::number(matchingMethod);
}

bool WriteCurrentSearchFile(const QString& configFileName, int matchingMethod, const QString& path)
{
    return WriteUtf8File(path, CurrentSearchText(configFileName, matchingMethod).toUtf8(), true);
}

TCurrentSearch ParseCurrentSearchText(QString text)
{
    TCurrentSearch result;
    // A remainder of one character or less ends the loop; any value other than "1" gives method 0.
    do {
        // Split at the first colon only, so a drive letter stays in the value.
        const QString key = SplitOff(text, QStringLiteral(":"), true);
        const QString value = SplitOff(text, CrLf, true);
        if (key == QLatin1String("ConfigFile"))
            result.ConfigFile = value;
        else if (key == QLatin1String("MatchingMethod"))
            result.MatchingMethod = value == QLatin1String("1") ? 1 : 0;
    } while (text.size() > 1);
    return result;
}

TStartupChoice ChooseStartupConfig(const std::function<bool(const QString&)>& fileExists,
                                   const std::optional<QString>& currentSearchText)
{
    TStartupChoice choice;
    // Default.scfg is the named file unless CurrentSearch.cfg names another, even one that no
    // longer exists.
    const bool defaultExists = fileExists(DefaultConfigFileName);
    const bool oldDefaultExists = fileExists(OldDefaultConfigFileName);

    QString named;
    if (defaultExists)
        named = DefaultConfigFileName;
    if (currentSearchText) {
        const TCurrentSearch current = ParseCurrentSearchText(*currentSearchText);
        if (current.ConfigFile)
            named = *current.ConfigFile;
        // Without CurrentSearch.cfg the method is 0.
        choice.MatchingMethod = current.MatchingMethod;
    } else {
        choice.MatchingMethod = 0;
    }
    // A reference to the old default is redirected when the new one exists.
    if (named == OldDefaultConfigFileName && defaultExists)
        named = DefaultConfigFileName;

    // Steps come in order: the named file, then Default.scfg, then the old default, each only if
    // it exists and is not the named one. If none exists, Steps stays empty.
    const bool namedExists = !named.isEmpty() && fileExists(named);
    if (namedExists)
        choice.Steps.push_back({named, {}});
    // The fall-backs also serve when the named file exists but cannot be
    // loaded; its own failure message has then been shown already.
    if (defaultExists && !(namedExists && named == DefaultConfigFileName))
        choice.Steps.push_back(
            {DefaultConfigFileName,
             namedExists ? QString() : named + QStringLiteral(" not found.  Loading default file.")});
    // E.g. CurrentSearch.cfg names "Lab.scfg", which is missing, and only the old default exists:
    // the one step carries "Lab.scfg not found.  Loading old default file."
    if (oldDefaultExists && !(namedExists && named == OldDefaultConfigFileName))
        choice.Steps.push_back(
            {OldDefaultConfigFileName,
             namedExists || defaultExists
                 ? QString()
                 : named + QStringLiteral(" not found.  Loading old default file.")});
    return choice;
}

TStartupChoice ChooseStartupConfigInCurrentDir()
{
    // Bare names resolve against the current directory; a directory of that name does not count.
    auto exists = [](const QString& name) { return QFileInfo(name).isFile(); };
    std::optional<QString> current;
    if (exists(CurrentSearchFileName))
        current = ReadUtf8File(CurrentSearchFileName);
    return ChooseStartupConfig(exists, current);
}

QString FileNamePart(const QString& path)
{
    // Takes whichever separator comes last, so mixed paths work; with no separator, lastIndexOf
    // gives -1 and the whole path is kept, e.g. "C:\cfg\Default.scfg" gives "Default.scfg".
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')),
                                     path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

QString SearchConfigDisplayName(const QString& path)
{
    // Removes every ".scfg" in the name, in any case, not only a trailing one: "Lab.SCFG" shows as
    // "Lab".
    return FileNamePart(path).remove(QStringLiteral(".scfg"), Qt::CaseInsensitive);
}

bool IsDefaultConfigFile(const QString& path) { return FileNamePart(path) == DefaultConfigFileName; }
