#include "update/LichenUpdate.h"
#include "core/Schema.h"
#include "update/PortalPages.h"
#include "update/UpdateDates.h"
#include "update/UpdateSql.h"
#include "core/WebText.h"
#include "framework/Database.h"
#include "framework/Dialogs.h"
#include "framework/RegEx.h"
#include "framework/Text.h"
#include <QHash>
#include <QJsonObject>
#include <algorithm>
#include <future>

const std::array<const char*, 23> MorphologyAttributeIds = {
    "235", "236", "237", "238", "253", "254", "255", "256", "257", "258", "259", "260",
    "262", "263", "264", "265", "266", "267", "268", "269", "270", "271", "272"};

namespace {
const char* const DownloadFailedMessage = "Data download failed. Database unchanged.";
const char* const CorruptMessage = "Downloaded data corrupt.  Please try again.";

QByteArrayView FirstAsciiWord(QByteArrayView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    while (i < n && !letter(text[i]))
        ++i;
    const qsizetype start = i;
    while (i < n && letter(text[i]))
        ++i;
    return text.sliced(start, i - start);
}

TUpdateOutcome StopWith(IUpdateProgress& progress, const QString& message, TUpdateOutcome outcome)
{
    progress.Hide();
    ShowMessage(message);
    return outcome;
}
}

void TDownloadedLichens::Append(QByteArrayView lichen, QByteArrayView substance)
{
    const QByteArrayView genus = FirstAsciiWord(lichen);
    rows.push_back({text.size(), int(lichen.size()), int(substance.size()), int(genus.data() - lichen.data()),
                    int(genus.size())});
    text.append(lichen);
    text.append(substance);
}

QByteArrayView TDownloadedLichens::PairBytes(size_t row) const
{
    const TRow& r = rows[row];
    return QByteArrayView(text.constData() + r.At, r.LichenLength + r.SubstanceLength);
}

void TDownloadedLichens::DropRepeatedPairs()
{
    // The rows sorted by the hash of their pair, in their order within one
    // hash: a row repeats a pair when an earlier row of its hash holds the
    // same bytes. Sorting reads the rows in order, where a table looked up
    // row by row would jump through memory for every row; the hashes are
    // parted by their top bits, and the parts sorted by helper threads.
    struct TKey {
        size_t Hash;
        size_t Row;
        bool operator<(const TKey& other) const { return Hash != other.Hash ? Hash < other.Hash : Row < other.Row; }
    };
    constexpr int PartBits = 2;
    std::vector<TKey> parts[1 << PartBits];
    for (auto& part : parts)
        part.reserve(rows.size() / std::size(parts) + rows.size() / 16 + 16);
    for (size_t i = 0; i < rows.size(); ++i) {
        const size_t hash = qHash(PairBytes(i), size_t(rows[i].LichenLength));
        parts[hash >> (8 * sizeof(size_t) - PartBits)].push_back({hash, i});
    }
    std::vector<char> repeated(rows.size(), 0);
    auto dropIn = [this, &repeated](std::vector<TKey>& keys) {
        std::sort(keys.begin(), keys.end());
        for (size_t run = 0; run < keys.size();) {
            size_t end = run + 1;
            while (end < keys.size() && keys[end].Hash == keys[run].Hash)
                ++end;
            for (size_t k = run + 1; k < end; ++k)
                for (size_t e = run; e < k && !repeated[keys[k].Row]; ++e)
                    repeated[keys[k].Row] = !repeated[keys[e].Row]
                                            && rows[keys[e].Row].LichenLength == rows[keys[k].Row].LichenLength
                                            && PairBytes(keys[e].Row) == PairBytes(keys[k].Row);
            run = end;
        }
    };
    RunInParts(qsizetype(std::size(parts)), [&](qsizetype p) { dropIn(parts[p]); });
    size_t kept = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (!repeated[i])
            rows[kept++] = rows[i];
    rows.resize(kept);
}

TDownloadedLichen TDownloadedLichens::operator[](size_t i) const
{
    const TRow& row = rows[i];
    const QByteArrayView lichen(text.constData() + row.At, row.LichenLength);
    return {lichen, QByteArrayView(text.constData() + row.At + row.LichenLength, row.SubstanceLength),
            lichen.sliced(row.GenusAt, row.GenusLength)};
}

void TDownloadedLichens::Clear()
{
    text = QByteArray();
    rows = {};
}

namespace {
// JSON blanks may stand on either side of the colon, whatever layout the
// portal sends its answer in.
const char* const SubstancePattern = R"RE("charStateName"[ \t\n\r]*:[ \t\n\r]*"([(-)-]?[^"(]+))RE";
const char* const LichenPattern = R"RE("sciname"[ \t\n\r]*:[ \t\n\r]*"([^("]+))RE";

// The record's own substance and lichen as the JSON reader reads them: its
// "charStateName", and its "sciname" or, as the portal lists them, that of
// its "taxon".
struct TOwnValues {
    QJsonValue Substance;
    QJsonValue Lichen;
};

TOwnValues OwnValues(const QJsonValue& entry)
{
    if (!entry.isObject())
        return {};
    const QJsonObject record = entry.toObject();
    const QJsonValue lichen = record.value(QLatin1StringView("sciname"));
    return {record.value(QLatin1StringView("charStateName")),
            lichen.isUndefined() ? record.value(QLatin1StringView("taxon")).toObject().value(QLatin1StringView("sciname"))
                                 : lichen};
}

// A value as it is stored, from the text the JSON reader decoded (every
// escape as JSON means it): read from its first character that is not a
// blank, cut before a remark in brackets as the text patterns cut it (a
// substance may open with a bracket or hyphen, as (+)-usnic acid does),
// without the blanks that end it. A substance that is nothing but a remark
// in brackets, such as "(trace)", names none. Empty when the record gives no
// such value: missing, null, not a string, or nothing but blanks.
QByteArray StoredValue(const QJsonValue& value, bool substance)
{
    if (!value.isString())
        return {};
    const QString text = value.toString();
    const qsizetype n = text.size();
    qsizetype from = 0;
    while (from < n && text[from].isSpace())
        ++from;
    if (from == n)
        return {};
    const QChar opening = text[from];
    const bool mayOpen = substance && (opening == u'(' || opening == u')' || opening == u'-');
    const qsizetype bodyFrom = mayOpen && from + 1 < n && text[from + 1] != u'(' ? from + 1 : from;
    qsizetype to = text.indexOf(u'(', bodyFrom);
    if (to < 0)
        to = n;
    while (to > from && text[to - 1].isSpace())
        --to;
    const QStringView stored = QStringView(text).sliced(from, to - from);
    if (stored.isEmpty() || (stored.front() == u'(' && stored.indexOf(u')') == stored.size() - 1))
        return {};
    return stored.toUtf8();
}

// What one entry of a page gives, from the values its text holds and what
// the reader read in it.
enum class TEntryPair { None, Pair, Corrupt };

TEntryPair JudgeEntry(int substances, int lichens, const QJsonValue& value, QByteArray& substance, QByteArray& lichen)
{
    // One record is one pair: a second one inside it is nothing the table
    // can hold.
    if (substances > 1 || lichens > 1)
        return TEntryPair::Corrupt;
    const TOwnValues own = OwnValues(value);
    // A value the text finds must be the record's own, not one nested
    // deeper whose record holds none.
    if ((substances == 1 && !own.Substance.isString()) || (lichens == 1 && !own.Lichen.isString()))
        return TEntryPair::Corrupt;
    substance = StoredValue(own.Substance, true);
    lichen = StoredValue(own.Lichen, false);
    // A value the reader reads where the text finds none: a layout or a key
    // spelling the patterns do not take, so the text cannot vouch for the
    // entry.
    if ((substances == 0 && !substance.isEmpty()) || (lichens == 0 && !lichen.isEmpty()))
        return TEntryPair::Corrupt;
    // A record without one of its two values gives no pair; being read on
    // its own, it cannot shift the pairs of the others.
    return substance.isEmpty() || lichen.isEmpty() ? TEntryPair::None : TEntryPair::Pair;
}
}

QString MorphologyAttributeAddress(const QString& portalRoot, const QString& id, qint64 offset)
{
    return portalRoot + "/portal/api/v2/morphology/" + UrlEncode(id)
           + "/attribute?limit=" + QString::number(MorphologyPageLimit) + "&offset=" + QString::number(offset);
}

TMorphologyPage::TMorphologyPage(const QByteArray& decoded, const TResultsText& list) : decoded(decoded), list(list)
{
    // Where the keys of both values stand, in one pass over the list's
    // text. A match starts at a quoted key and ends before the next quote,
    // so it lies within the entry that holds the key. The values themselves
    // are taken from the JSON reader, which decodes them.
    static const TRegEx pattern(QByteArray(SubstancePattern) + "|" + LichenPattern);
    const QByteArrayView text = QByteArrayView(decoded).sliced(list.List.From, list.List.To - list.List.From);
    pattern.ForEachMatch(QByteArray::fromRawData(text.data(), text.size()), [&](const qsizetype* offsets, int) {
        values.push_back({list.List.From + offsets[0], offsets[2] >= 0});
    });
}

TMorphologyParse TMorphologyPage::Take(const TPortalPage& page, TDownloadedLichens& rows, QByteArray& currentGenus,
                                       bool repeated) const
{
    // Each entry's outcome in a place of its own, so that the parts of a
    // long page can be read at once; they are gathered in order after.
    struct TOutcome {
        TEntryPair Kind = TEntryPair::None;
        QByteArray Lichen;
        QByteArray Substance;
        int Values = 0;   // the values that lie in the entry
    };
    std::vector<TOutcome> outcomes(list.Entries.size());
    const bool sound = ReadPageEntries(
        decoded, list, page,
        [&](qsizetype index, QByteArrayView text, const QJsonValue& value) {
            const qsizetype from = text.data() - decoded.constData();
            const qsizetype to = from + text.size();
            TOutcome& outcome = outcomes[size_t(index)];
            int substances = 0;
            int lichens = 0;
            auto it = std::lower_bound(values.begin(), values.end(), from,
                                       [](const TValue& v, qsizetype at) { return v.At < at; });
            for (; it != values.end() && it->At < to; ++it, ++outcome.Values)
                ++(it->Substance ? substances : lichens);
            outcome.Kind = JudgeEntry(substances, lichens, value, outcome.Substance, outcome.Lichen);
            return outcome.Kind != TEntryPair::Corrupt;
        },
        true);
    if (!sound)
        return TMorphologyParse::Corrupt;
    size_t held = 0;
    const TOutcome* last = nullptr;
    for (size_t i = 0; i < outcomes.size(); ++i) {
        held += size_t(outcomes[i].Values);
        // A later page's first record came with the page before.
        if (outcomes[i].Kind == TEntryPair::Pair && !(repeated && i == 0))
            last = &outcomes[i];
    }
    // Every value lies in an entry (a sound text never gives one between them).
    if (held != values.size())
        return TMorphologyParse::Corrupt;
    if (!last)
        return TMorphologyParse::NoSubstance;
    for (size_t i = repeated ? 1 : 0; i < outcomes.size(); ++i)
        if (outcomes[i].Kind == TEntryPair::Pair)
            rows.Append(outcomes[i].Lichen, outcomes[i].Substance);
    currentGenus = FirstAsciiWord(last->Lichen).toByteArray();
    return TMorphologyParse::Ok;
}

TMorphologyParse ParseMorphologyPage(const QByteArray& decoded, const TResultsText& list, const TPortalPage& page,
                                     TDownloadedLichens& rows, QByteArray& currentGenus, bool repeated)
{
    return TMorphologyPage(decoded, list).Take(page, rows, currentGenus, repeated);
}

bool NamesASubstance(const QByteArray& answer)
{
    static const TRegEx pattern(SubstancePattern);
    return pattern.IsMatch(answer);
}

qint64 LichenValuesLength(const TDownloadedLichens& rows)
{
    if (rows.empty())
        return 0;
    qint64 length = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const TDownloadedLichen row = rows[i];
        length += 11 + row.Lichen.size() + row.Substance.size() + row.Genus.size();
    }
    return length - 1;   // no comma after the last row
}

namespace {
constexpr int SortThreads = 4;
constexpr int SortRunKiB = -2048;   // a negative cache size counts KiB

// Drops the indexes of Lichens, empties it and fills it with `rows`, inside
// the caller's transaction; returns the dropped indexes for MakeIndexes,
// less those of earlier versions that the program's own replace.
// Building an index once after the last row is much cheaper than keeping
// it in order through every insert, and as all of it is one transaction a
// failure puts back the indexes with the rows.
std::vector<TIndexDefinition> FillLichens(TSQLConnection& db, const TDownloadedLichens& rows)
{
    std::vector<TIndexDefinition> indexes = TableIndexes(db, "Lichens");
    for (const TIndexDefinition& index : indexes)
        db.ExecuteDirect("DROP INDEX \"" + QString(index.Name).replace('"', "\"\"") + "\"");
    std::erase_if(indexes, [](const TIndexDefinition& index) {
        return ReplacedLichenIndexNames.contains(index.Name, Qt::CaseInsensitive);
    });

    db.ExecuteDirect("DELETE FROM Lichens");
    TSQLStatement insert(db, "INSERT INTO Lichens(Lichen,Substance,Genus) Values (?1,?2,?3)");
    for (size_t i = 0; i < rows.size(); ++i) {
        const TDownloadedLichen row = rows[i];
        insert.BindText(1, row.Lichen);
        insert.BindText(2, row.Substance);
        insert.BindText(3, row.Genus);
        insert.Execute();
    }
    return indexes;
}

// Reads a setting of the connection and sets it back to that when it goes;
// a switch as ON or OFF (cache_spill reads as a number of pages, which set
// back would change more than the switch).
class TPragmaBack {
public:
    TPragmaBack(TSQLConnection& db, const QString& name, bool isSwitch = false)
        : db(db), name(name), isSwitch(isSwitch)
    {
        TSQLQuery query(&db);
        query.SQL = "PRAGMA " + name;
        query.Open();
        before = query.FieldByName(name).AsInteger();
        query.Close();
    }
    ~TPragmaBack()
    {
        try {
            db.ExecuteDirect("PRAGMA " + name + " = "
                             + (isSwitch ? QString(before ? "ON" : "OFF") : QString::number(before)));
        } catch (const std::exception&) {
        }
    }
    int Before() const { return before; }

private:
    TSQLConnection& db;
    QString name;
    bool isSwitch;
    int before = 0;
};

// Makes `indexes` again and the program's own lichen indexes that are
// missing, so that a database of an earlier version gets them here, inside
// the update's transaction, and not while another command reads.
// The engine sorts an index's keys in runs as large as the page cache, and
// sorts several runs at once with helper threads: one run the size of the
// program's large cache is sorted by one thread, about three times slower.
// So while the indexes are made the cache is small and helper threads are
// allowed; the changed pages stay in memory meanwhile instead of being
// written out early because of the small cache. All is set back after.
void MakeIndexes(TSQLConnection& db, const std::vector<TIndexDefinition>& indexes)
{
    const TPragmaBack threads(db, "threads");
    const TPragmaBack spill(db, "cache_spill", true);
    const TPragmaBack cache(db, "cache_size");
    db.ExecuteDirect("PRAGMA threads = " + QString::number(std::max(threads.Before(), SortThreads)));
    db.ExecuteDirect("PRAGMA cache_spill = OFF");
    db.ExecuteDirect("PRAGMA cache_size = " + QString::number(SortRunKiB));
    for (const TIndexDefinition& index : indexes)
        db.ExecuteDirect(index.Create);
    for (const QString& sql : LichenIndexStatements)
        db.ExecuteDirect(sql);
}

// Runs `step` under a savepoint of the open transaction: when it raises, its
// own changes are undone and its message returned. When the engine has
// ended the whole transaction, the error passes on.
QString RunUndoable(TSQLConnection& db, const std::function<void()>& step)
{
    db.ExecuteDirect("SAVEPOINT AddNamedLichens");
    try {
        step();
        db.ExecuteDirect("RELEASE AddNamedLichens");
        return {};
    } catch (const std::exception& e) {
        if (!db.InTransaction())
            throw;
        db.ExecuteDirect("ROLLBACK TO AddNamedLichens");
        db.ExecuteDirect("RELEASE AddNamedLichens");
        const QString message = QString::fromUtf8(e.what());
        return message.isEmpty() ? QStringLiteral("failed") : message;
    }
}
}

TUpdateOutcome ReplaceLichenRows(TUpdateContext& context, const TDownloadedLichens& rows,
                                 const std::function<void()>& addNamed, QString* addNamedError)
{
    TSQLConnection& db = context.Connection;
    IUpdateProgress& progress = context.Progress;
    progress.SetLabel("Importing data...");
    progress.ProcessMessages();
    // Whatever a window left reading (also while the messages above ran)
    // must not keep the indexes from being dropped.
    db.EndRunningStatements();

    // The copy is one transaction, so a failed copy leaves the last good
    // backup as it was.
    try {
        ExecuteInTransaction(db, {
            "CREATE TABLE IF NOT EXISTS LichensBackup (Lichen TEXT NOT NULL, Substance TEXT NOT NULL, Genus TEXT NOT NULL)",
            "DELETE FROM LichensBackup",
            "INSERT INTO LichensBackup(Lichen, Substance, Genus) SELECT * FROM Lichens"});
    } catch (const std::exception&) {
        return StopWith(progress, "Unable to create backup.  Update cancelled", TUpdateOutcome::BackupFailed);
    }

    // Emptying and refilling are one transaction: a failure leaves the table
    // with its old rows once the transaction has ended, whether the engine
    // ended it or the rollback here; only a transaction that stays open is
    // made good from the backup. No window messages run while it is open,
    // so that no other command's statement can land inside it.
    try {
        db.StartTransaction();
        const std::vector<TIndexDefinition> indexes = FillLichens(db, rows);
        if (addNamed) {
            const QString error = RunUndoable(db, addNamed);
            if (addNamedError)
                *addNamedError = error;
        }
        MakeIndexes(db, indexes);
        db.Commit();
    } catch (const std::exception&) {
        progress.Hide();
        ShowMessage("Unable to update Lichen database.  Backup will be restored.");
        QString error;
        if (!PutBackOldRows(db, {"DELETE FROM Lichens",
                                 "INSERT INTO Lichens(Lichen, Substance, Genus) SELECT * FROM LichensBackup"},
                            error)) {
            ShowMessage("Unable to restore the backup: " + error
                        + "\r\nThe previous lichen data are kept in LichensBackup.");
            return TUpdateOutcome::RestoreFailed;
        }
        ShowMessage("Backup restored");
        return TUpdateOutcome::TableRestored;
    }
    return TUpdateOutcome::Complete;
}

TUpdateOutcome RunLichenUpdate(TUpdateContext& context)
{
    TUpdateRunGuard guard;
    if (!guard.Acquired())
        return TUpdateOutcome::AlreadyRunning;
    IUpdateProgress& progress = context.Progress;
    try {
        int progressStep = 1;
        QByteArray currentGenus;
        TDownloadedLichens rows;

        progress.SetCaption("Lichen update");
        progress.SetLabel("Downloading data...");
        progress.ProcessMessages();

        for (const char* id : MorphologyAttributeIds) {
            // An attribute of more records than one request may ask for
            // comes in pages, each later one asked for from the last record
            // received; the paging says when the pages end or cannot be
            // trusted.
            TPortalPaging paging(MorphologyPageLimit, MorphologyPageCap);
            while (true) {
                const bool overlapping = paging.Overlapping();
                const QByteArray body =
                    context.Fetch(MorphologyAttributeAddress(context.PortalRoot, id, paging.NextOffset()));
                // "Error" (internet switched off) and a cut-off body are
                // failed downloads like an empty answer.
                if (!IsCompleteAnswer(body))
                    return StopWith(progress, DownloadFailedMessage, TUpdateOutcome::DownloadFailed);
                // The page's structure is read by a helper thread while
                // this one decodes its text, finds its entries and searches
                // their values: both only read the body.
                std::future<TPortalPage> structure =
                    std::async(std::launch::async, [&body] { return ReadPortalPage(body); });
                const QByteArray text = DecodeWebBodyToUtf8(body);
                // The records are read from the reader's list alone.
                const std::optional<TResultsText> list = ResultsListText(text);
                std::optional<TMorphologyPage> values;
                if (list)
                    values.emplace(text, *list);
                const TPortalPage page = structure.get();
                if (!list || !page.IsList) {
                    // Nothing is read from such an answer; whether it names
                    // a substance at all tells an error page from a corrupt
                    // answer.
                    if (!overlapping && !NamesASubstance(text))
                        return StopWith(progress, DownloadFailedMessage, TUpdateOutcome::DownloadFailed);
                    return StopWith(progress, CorruptMessage, TUpdateOutcome::DataCorrupt);
                }
                // Each entry is read on its own, its text beside what the
                // reader read in it. A later page's first record came with
                // the page before and is not stored again; that it is that
                // record the paging checks.
                const TMorphologyParse parsed = values->Take(page, rows, currentGenus, overlapping);
                if (parsed == TMorphologyParse::Corrupt)
                    return StopWith(progress, CorruptMessage, TUpdateOutcome::DataCorrupt);
                // A later page may give no pair (no record, or none with one
                // but the repeated one); only the first page must.
                if (parsed == TMorphologyParse::NoSubstance && !overlapping)
                    return StopWith(progress, DownloadFailedMessage, TUpdateOutcome::DownloadFailed);
                const TPortalPaging::TStep step = paging.Take(page);
                if (step == TPortalPaging::TStep::Corrupt)
                    return StopWith(progress, CorruptMessage, TUpdateOutcome::DataCorrupt);
                if (step == TPortalPaging::TStep::Done)
                    break;
            }
            progress.SetPosition(progressStep * 100 / 25);
            ++progressStep;
        }
        // A pair the portal lists under two attributes, or twice in one, is
        // one row of the table.
        rows.DropRepeatedPairs();
        if (LichenValuesLength(rows) < MinimumLichenValuesLength)
            return StopWith(progress, DownloadFailedMessage, TUpdateOutcome::DownloadFailed);

        // The lichens the substance records name are added in the same
        // transaction, once the downloaded rows are in.
        TSQLConnection& db = context.Connection;
        auto addNamed = [&] {
            progress.SetPosition(progressStep * 100 / 25);
            ++progressStep;
            progress.SetLabel("Reconciling data...");
            InsertMissingLichenRows(db, ReconcileLichenNames(ReadSubstanceLichens(db), currentGenus));
        };
        QString addNamedError;
        const TUpdateOutcome replaced = ReplaceLichenRows(context, rows, addNamed, &addNamedError);
        if (replaced != TUpdateOutcome::Complete)
            return replaced;
        progress.ProcessMessages();
        rows.Clear();
        if (!addNamedError.isEmpty())
            return StopWith(progress, "Unable to add the lichens named in the substance records: " + addNamedError,
                            TUpdateOutcome::FinishFailed);

        LichenDataDate = CurrentDataDate();
        WriteUpdateDates();
        progress.Hide();
        ShowMessage("Complete");
        return TUpdateOutcome::Complete;
    } catch (const std::exception& e) {
        // Anything unforeseen still ends with the wait window hidden.
        return StopWith(progress, QString::fromUtf8(e.what()), TUpdateOutcome::DownloadFailed);
    }
}
