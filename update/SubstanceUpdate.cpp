#include "update/SubstanceUpdate.h"
#include "update/Glossary.h"
#include "update/PortalPages.h"
#include "update/UpdateDates.h"
#include "update/UpdateSql.h"
#include "core/Schema.h"
#include "core/WebText.h"
#include "framework/Database.h"
#include "framework/Dialogs.h"
#include "framework/RegEx.h"
#include "framework/Text.h"
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <algorithm>

const char* const SubstanceColumnList =
    "name, A, B, Bprime, C, E, F, G, HPLC, BefVis, BefUVS, BefUVL, Archers, AftVis, AftUV , M, "
    "F1, F2, F3, KResult, CResult, KCResult, PDResult , Cortex , Medulla , Notes, Related, "
    "Lichens, Synonyms, Path, GroupName, Class, GLossID";

namespace {
const char* const CorruptMessage = "Downloaded data corrupt.  Please try again.";

// The keys a pair of the metabolite answer can have.
const char* const PairKeyPattern = "[a-zA-Z1-9]+";

// Whether the entry's object has a member whose key is written with an
// escape but reads as a key a pair can have: the pattern misses that member
// though the reader reads it.
bool HidesAPairKeyInAnEscape(QByteArrayView entry)
{
    static const TRegEx pairKey(QByteArray("^") + PairKeyPattern + "\\z");
    const QStringList keys = KeysWrittenWithEscapes(entry);
    return std::any_of(keys.begin(), keys.end(), [](const QString& key) { return pairKey.IsMatch(key.toUtf8()); });
}

// As for the lichen pages: far more pages than the portal has substances for.
constexpr int MetabolitePageCap = 50;

// A bare value as a bound parameter; false for anything but a JSON number,
// null, true or false.
bool BareValue(const QByteArray& text, QVariant& value)
{
    if (text == "null") {
        value = QVariant();
        return true;
    }
    if (text == "true" || text == "false") {
        value = qlonglong(text == "true" ? 1 : 0);
        return true;
    }
    static const TRegEx number(R"RE(^-?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?$)RE");
    const TMatch match = number.Match(text);
    if (!match.Success || match.Length != text.size())
        return false;
    bool ok = false;
    if (match.Group(2).isEmpty() && match.Group(3).isEmpty()) {
        const qlonglong whole = text.toLongLong(&ok);
        if (ok) {
            value = whole;
            return true;
        }
    }
    const double real = text.toDouble(&ok);
    if (!ok)
        return false;
    value = real;
    return true;
}

// A pair's value as a bound parameter. A quoted value is the record's own
// member as the JSON reader reads it, every escape decoded; "" is NULL. The
// pair must be that member: a text the reader does not hold as the record's
// own string is not taken.
bool ParameterValue(const TSubstancePair& pair, const QJsonObject& record, QVariant& value)
{
    if (!pair.Value.startsWith('"'))
        return BareValue(pair.Value, value);
    const QJsonValue own = record.value(QLatin1StringView(pair.Key));
    if (!own.isString())
        return false;
    const QString text = own.toString();
    value = text.isEmpty() ? QVariant() : QVariant(text);
    return true;
}

TUpdateOutcome StopWith(IUpdateProgress& progress, const QString& message, TUpdateOutcome outcome)
{
    progress.Hide();
    ShowMessage(message);
    return outcome;
}

// Another program holds the database: nothing has been changed.
QString LockedMessage(const EDatabaseLocked& e)
{
    return "Substance update failed: " + e.Message + ".  Database unchanged.";
}
}

QString MetaboliteAddress(const QString& portalRoot, qint64 offset)
{
    const QString first = portalRoot + "/portal/api/v2/metabolite?limit=" + QString::number(MetabolitePageLimit);
    return offset == 0 ? first : first + "&offset=" + QString::number(offset);
}

std::vector<TSubstancePair> FindSubstancePairs(QByteArrayView text)
{
    // JSON blanks may stand on either side of the colon, whatever layout the
    // portal sends its answer in, and a blank after a bare value is not part
    // of it. A quoted value runs to its closing quote, past every escaped one.
    static const TRegEx pattern(QByteArray(R"RE("()RE") + PairKeyPattern
                                + R"RE()"[ \t\n\r]*:[ \t\n\r]*(("(?:[^"\\]++|\\.)++")|([^", \t\n\r]+)|("")))RE");
    std::vector<TSubstancePair> pairs;
    pattern.ForEachMatch(QByteArray::fromRawData(text.data(), text.size()), [&](const qsizetype* offsets, int) {
        pairs.push_back({text.sliced(offsets[2], offsets[3] - offsets[2]).toByteArray(),
                         text.sliced(offsets[4], offsets[5] - offsets[4]).toByteArray()});
    });
    return pairs;
}

namespace {
// Whether the JSON reader sees a record in the entry.
bool ReaderSeesRecord(const QJsonValue& entry)
{
    if (!entry.isObject())
        return false;
    const QJsonObject object = entry.toObject();
    return object.contains(QLatin1StringView("name")) && object.contains(QLatin1StringView("initialTimestamp"));
}
}

bool ParseSubstanceRecords(const QByteArray& decoded, const TResultsText& list, const TPortalPage& page,
                           const QStringList& tableColumns, TSubstanceRecords& result, bool repeated)
{
    result = {};
    QHash<QString, QString> columnByLowerName;
    for (const QString& column : tableColumns)
        columnByLowerName.insert(AsciiLower(column), column);

    std::vector<QByteArray> firstKeys;
    const bool sound = ReadPageEntries(decoded, list, page, [&](qsizetype index, QByteArrayView text, const QJsonValue& entry) {
        const bool cameBefore = repeated && index == 0;
        const std::vector<TSubstancePair> pairs = FindSubstancePairs(text);
        const QJsonObject record = entry.toObject();
        // A member whose key is written with an escape the pattern does not
        // take, though the reader reads a key it would: the text cannot
        // show where that member stands in the record.
        if (text.contains('\\') && ReaderSeesRecord(entry) && HidesAPairKeyInAnEscape(text))
            return false;
        result.PairCount += int(pairs.size());
        bool inRecord = false;
        bool hasRecord = false;
        size_t keyIndex = 0;
        QVariantList values;
        for (const TSubstancePair& pair : pairs) {
            if (!inRecord) {
                // Pairs around the record belong to none; a second record
                // in one entry is not the list's.
                if (pair.Key != "name")
                    continue;
                if (hasRecord)
                    return false;
                inRecord = hasRecord = true;
                keyIndex = 0;
            } else if (pair.Key == "initialTimestamp") {
                if (result.Columns.isEmpty()) {
                    // The first record fixes the columns.
                    QSet<QString> seen;
                    for (const QByteArray& key : firstKeys) {
                        const QString lower = AsciiLower(QString::fromUtf8(key));
                        const auto column = columnByLowerName.constFind(lower);
                        if (column == columnByLowerName.constEnd() || seen.contains(lower))
                            return false;
                        seen.insert(lower);
                        result.Columns << column.value();
                    }
                } else if (keyIndex != firstKeys.size()) {
                    return false;
                }
                inRecord = false;
                continue;
            } else if (pair.Key == "name") {
                return false;   // a record that never ended
            }

            if (result.Columns.isEmpty()) {
                firstKeys.push_back(pair.Key);
            } else if (keyIndex >= firstKeys.size() || firstKeys[keyIndex] != pair.Key) {
                return false;
            }
            ++keyIndex;
            QVariant value;
            if (!ParameterValue(pair, record, value))
                return false;
            values << value;
        }
        // A record still open at the end of its entry was cut off; and the
        // text must read a record where the reader sees one, and only there.
        if (inRecord || hasRecord != ReaderSeesRecord(entry))
            return false;
        if (hasRecord && !cameBefore)
            result.Records.push_back(values);
        return true;
    });
    return sound && !result.Columns.isEmpty();
}

TUpdateOutcome ReplaceSubstanceRows(TUpdateContext& context, const TSubstanceRecords& records)
{
    TSQLConnection& db = context.Connection;
    IUpdateProgress& progress = context.Progress;
    const QString columns = SubstanceColumnList;
    // Whatever a window left reading must not keep the backup table from
    // being dropped.
    db.EndRunningStatements();

    // The backup is one transaction: a failed copy keeps the previous backup.
    try {
        ExecuteInTransaction(db, {
            "DROP TABLE IF EXISTS SubstancesBackup",
            SubstancesBackupCreateStatement,
            "INSERT INTO SubstancesBackup(" + columns + ") SELECT * FROM Substances"});
    } catch (const EDatabaseLocked& e) {
        return StopWith(progress, LockedMessage(e), TUpdateOutcome::DatabaseLocked);
    } catch (const std::exception&) {
        return StopWith(progress, "Unable to create backup of database", TUpdateOutcome::BackupFailed);
    }

    progress.SetLabel("Inserting data");
    progress.Show();
    progress.ProcessMessages();

    // Until the glossary page has been read, each new row has the glossary
    // identifier its namesake had, unless the portal sends identifiers of
    // its own; committed with the rows, so no later failure loses them.
    const bool keepGlossaryIds = !records.Columns.contains("GLossID", Qt::CaseInsensitive);
    try {
        db.StartTransaction();
        db.ExecuteDirect("DELETE FROM Substances");
        QVariantList values;
        values.reserve(qsizetype(records.Records.size()) * records.Columns.size());
        for (const QVariantList& record : records.Records)
            values += record;
        InsertRows(db, "INSERT INTO Substances(" + records.Columns.join(',') + ") Values ",
                   int(records.Columns.size()), values);
        if (keepGlossaryIds)
            KeepBackupGlossaryIds(db);
        db.Commit();
    } catch (const std::exception& e) {
        progress.Hide();
        // The old rows are back once the transaction has ended (the engine
        // may have ended it itself); only a transaction that stays open is
        // made good from the backup.
        QString error;
        if (!PutBackOldRows(db, {"DELETE FROM Substances",
                                 "INSERT INTO Substances(" + columns + ") SELECT * FROM SubstancesBackup"},
                            error)) {
            ShowMessage("Error updating substances.  Unable to restore the backup: " + error
                        + "\r\nThe previous substance data are kept in SubstancesBackup.");
            return TUpdateOutcome::RestoreFailed;
        }
        if (const auto* locked = dynamic_cast<const EDatabaseLocked*>(&e)) {
            ShowMessage(LockedMessage(*locked));
            return TUpdateOutcome::DatabaseLocked;
        }
        // Said only once the old rows are back.
        ShowMessage("Error updating substances.  Backup restored.");
        return TUpdateOutcome::TableRestored;
    }
    return TUpdateOutcome::Complete;
}

TUpdateOutcome RunSubstanceUpdate(TUpdateContext& context)
{
    TUpdateRunGuard guard;
    if (!guard.Acquired())
        return TUpdateOutcome::AlreadyRunning;
    IUpdateProgress& progress = context.Progress;
    try {
        progress.SetCaption("Updating substances");
        progress.SetLabel("Downloading data");
        progress.Show();
        progress.ProcessMessages();

        // The one request brings every record unless its count says there
        // are more; those come page by page, guarded as the lichen pages.
        TPortalPaging paging(MetabolitePageLimit, MetabolitePageCap);
        QStringList tableColumns;
        TSubstanceRecords records;
        while (true) {
            const bool overlapping = paging.Overlapping();
            const QByteArray body = context.Fetch(MetaboliteAddress(context.PortalRoot, paging.NextOffset()));
            // "Error" (internet switched off) and a cut-off body are failed
            // downloads like an empty answer.
            if (!IsCompleteAnswer(body)) {
                ShowMessage("Error connecting to internet");
                progress.Hide();
                return TUpdateOutcome::DownloadFailed;
            }
            if (!overlapping) {
                try {
                    tableColumns = TableColumns(context.Connection, "Substances");
                } catch (const EDatabaseLocked& e) {
                    return StopWith(progress, LockedMessage(e), TUpdateOutcome::DatabaseLocked);
                }
            }
            const TPortalPage page = ReadPortalPage(body);
            if (!page.IsList)
                return StopWith(progress, CorruptMessage, TUpdateOutcome::DataCorrupt);
            // A later page without entries ends the list or is corrupt, as
            // the paging says, and has no record to parse; every other page
            // must hold records that fit the first, read from the reader's
            // list alone. A later page's first record came with the page
            // before and is not taken again; that it is that record the
            // paging checks.
            if (!overlapping || page.Entries > 0) {
                const QByteArray text = DecodeWebBodyToUtf8(body);
                const std::optional<TResultsText> list = ResultsListText(text);
                TSubstanceRecords pageRecords;
                if (!list || !ParseSubstanceRecords(text, *list, page, tableColumns, pageRecords, overlapping)
                    || (overlapping && pageRecords.Columns != records.Columns))
                    return StopWith(progress, CorruptMessage, TUpdateOutcome::DataCorrupt);
                if (!overlapping)
                    records = std::move(pageRecords);
                else {
                    records.Records.insert(records.Records.end(), pageRecords.Records.begin(),
                                           pageRecords.Records.end());
                    records.PairCount += pageRecords.PairCount;
                }
            }
            const TPortalPaging::TStep step = paging.Take(page);
            if (step == TPortalPaging::TStep::Corrupt)
                return StopWith(progress, CorruptMessage, TUpdateOutcome::DataCorrupt);
            if (step == TPortalPaging::TStep::Done)
                break;
        }
        for (int r = 0; r < int(records.Records.size()); ++r)
            progress.SetPosition(int(qint64(r) * 100 / records.PairCount));

        const TUpdateOutcome replaced = ReplaceSubstanceRows(context, records);
        if (replaced != TUpdateOutcome::Complete)
            return replaced;

        const QByteArray page = DecodeWebBodyToUtf8(context.Fetch(GlossaryIndexAddress(context.PortalRoot)));
        if (page.isEmpty() || page == "Error") {
            progress.Hide();
            ShowMessage("Unable to update Substance images");
            ShowMessage("Original Substance images are still available.");
            return TUpdateOutcome::ImagesFailed;
        }
        try {
            ApplyGlossaryEntries(context.Connection, progress, ParseGlossaryIndex(page),
                                 !records.Columns.contains("GLossID", Qt::CaseInsensitive));
        } catch (const std::exception& e) {
            return StopWith(progress,
                            "Unable to set the substance glossary identifiers: "
                                + QString::fromUtf8(e.what()),
                            TUpdateOutcome::FinishFailed);
        }

        SubstanceDataDate = CurrentDataDate();
        WriteUpdateDates();
        progress.Hide();
        ShowMessage("Complete");
        return TUpdateOutcome::Complete;
    } catch (const std::exception& e) {
        return StopWith(progress, QString::fromUtf8(e.what()), TUpdateOutcome::DataCorrupt);
    }
}
