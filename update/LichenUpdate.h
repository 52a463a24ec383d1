#pragma once
// The lichen data update: the portal's lichen-substance pairs of 23
// morphology attributes replace the Lichens rows (through LichensBackup),
// then the lichens named in Substances are added and the date is recorded.
#include "update/PortalPages.h"
#include "update/Reconcile.h"
#include "update/UpdateProgress.h"
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <functional>
#include <vector>

// The portal's morphology attributes whose character states name substances,
// in the order they are requested.
extern const std::array<const char*, 23> MorphologyAttributeIds;

// The most records one attribute request asks for.
constexpr int MorphologyPageLimit = 10000;

// No attribute of the portal comes near this many pages (half a million
// records); a portal that keeps sending more is not trusted further.
constexpr int MorphologyPageCap = 50;

// PortalRoot + "/portal/api/v2/morphology/<id>/attribute?limit=10000&offset=<offset>"
QString MorphologyAttributeAddress(const QString& portalRoot, const QString& id, qint64 offset = 0);

// One downloaded pair as its row of Lichens, UTF-8.
struct TDownloadedLichen {
    QByteArrayView Lichen;
    QByteArrayView Substance;
    QByteArrayView Genus;   // the first run of ASCII letters of Lichen
};

// The downloaded pairs, their values one after the other in one buffer: what
// is kept while the pages come in grows with the pairs, not with the answers
// they came in. The rows it hands out point into the buffer and hold until
// the next Append.
class TDownloadedLichens {
public:
    void Append(QByteArrayView lichen, QByteArrayView substance);
    // Leaves each pair of lichen and substance (the same bytes) in its first
    // row only, the rows in their order.
    void DropRepeatedPairs();
    size_t size() const { return rows.size(); }
    bool empty() const { return rows.empty(); }
    TDownloadedLichen operator[](size_t i) const;
    void Clear();

private:
    struct TRow {
        qsizetype At;          // the lichen, then the substance
        int LichenLength;
        int SubstanceLength;
        int GenusAt;           // within the lichen
        int GenusLength;
    };
    QByteArrayView PairBytes(size_t row) const;

    QByteArray text;
    std::vector<TRow> rows;
};

enum class TMorphologyParse {
    Ok,            // every pair appended
    NoSubstance,   // no entry gives a pair (an empty list, records without both values)
    Corrupt        // an entry the text and the reader read apart, or a list that is not the reader's
};

// Appends one row per entry of one page that gives a pair of substance and
// lichen, and sets `currentGenus` to the genus of the last pair the page
// gives. The page is its decoded text, the list found in it and what the
// JSON reader read of it. Each entry is read on its own: the values are the
// record's own as the reader reads them, escapes decoded, each read from its
// first character that is not a blank, cut before a remark and without the
// blanks that end it. A record without one of the two (missing, null, not a
// string, nothing but blanks or a remark) gives no pair. Corrupt: an entry
// whose text holds a second substance or lichen, a value the text finds that
// is not the record's own, or one the reader reads where the text finds none
// (a layout or spelling the patterns do not take). Nothing is appended
// unless the page is Ok. On a later page the first entry, the record the
// page before ended with, is read as any other and its pair left out.
TMorphologyParse ParseMorphologyPage(const QByteArray& decoded, const TResultsText& list, const TPortalPage& page,
                                     TDownloadedLichens& rows, QByteArray& currentGenus, bool repeated = false);

// The same in two steps, so that the text is searched while the JSON reader
// reads the page on another thread: the keys of the values are found in one
// pass over the list's text, then Take gives each entry the keys that lie in
// its text beside what the reader read in it. `decoded` and `list` must outlive
// it.
class TMorphologyPage {
public:
    TMorphologyPage(const QByteArray& decoded, const TResultsText& list);
    TMorphologyParse Take(const TPortalPage& page, TDownloadedLichens& rows, QByteArray& currentGenus,
                          bool repeated = false) const;

private:
    struct TValue {
        qsizetype At;          // where its match starts in the decoded text
        bool Substance;        // else a lichen
    };
    const QByteArray& decoded;
    const TResultsText& list;
    std::vector<TValue> values;
};

// Whether the answer (the decoded text) names a substance anywhere: an
// answer in which no list of records can be found is then corrupt, else one
// of no data (an error page, "Error"). Only the message depends on it.
bool NamesASubstance(const QByteArray& answer);

// The length in bytes of the VALUES list the rows make,
// ("lichen","substance","genus") joined by commas.
qint64 LichenValuesLength(const TDownloadedLichens& rows);

// The downloaded data must make at least this many bytes of VALUES list.
constexpr qint64 MinimumLichenValuesLength = 1000;

// Runs the whole update; the wait window is expected on screen. Reports
// every end through the wait window and a message.
TUpdateOutcome RunLichenUpdate(TUpdateContext& context);

// Replacement of the Lichens rows by `rows` with the backup in LichensBackup
// (the phase after the download). Shows the messages of a failure.
// `addNamed`, when given, runs in the same transaction once the rows are in
// and before the table's indexes are made again (the reconciliation: its
// few inserts are then as cheap as the downloaded ones). When it raises, its
// own changes are undone, the downloaded rows still replace the table and
// its message comes back in `addNamedError`.
TUpdateOutcome ReplaceLichenRows(TUpdateContext& context, const TDownloadedLichens& rows,
                                 const std::function<void()>& addNamed = {}, QString* addNamedError = nullptr);
