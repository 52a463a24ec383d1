#pragma once
// The substance data update: the portal's metabolite records replace the
// Substances rows (through SubstancesBackup), then the glossary identifiers
// are set and the date is recorded.
#include "update/PortalPages.h"
#include "update/UpdateProgress.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

// The most records the metabolite request asks for.
constexpr int MetabolitePageLimit = 2000;

// PortalRoot + "/portal/api/v2/metabolite?limit=2000", followed by
// "&offset=<offset>" for a later page.
QString MetaboliteAddress(const QString& portalRoot, qint64 offset = 0);

// One key/value pair of the metabolite answer.
struct TSubstancePair {
    QByteArray Key;
    QByteArray Value;   // quoted values keep their quotes
};

// Every pair of the text, in order.
std::vector<TSubstancePair> FindSubstancePairs(QByteArrayView text);

struct TSubstanceRecords {
    QStringList Columns;                // the keys of every record, in order
    std::vector<QVariantList> Records;  // one value per column
    int PairCount = 0;                  // pairs in the whole answer
};

// Takes the records of one page apart and checks them. The page is its
// decoded text, the list found in it and what the JSON reader read of it.
// Each entry is read on its own: a record runs from a "name" pair up to
// the next "initialTimestamp" pair, and an entry holds one at most; the
// pairs around it belong to none. An entry the reader sees as a record (an
// object with "name" and "initialTimestamp" members) must give one from
// its text, and an entry whose text gives one must be such an object;
// anything else ({}, null, ..) gives none. There must be one record at
// least, each with the same keys in the same order, every key a column in
// `tableColumns` (compared without ASCII case) and once only; bare values
// only numbers, null, true or false. Values become bound parameters: quoted
// text without its quotes, "" as NULL. False when the page fails a check.
// With `repeated` (a later page) the first entry, which the page before
// brought, is checked as any other but left out of Records.
bool ParseSubstanceRecords(const QByteArray& decoded, const TResultsText& list, const TPortalPage& page,
                           const QStringList& tableColumns, TSubstanceRecords& result, bool repeated = false);

// The columns of Substances as the backup and the restore name them.
extern const char* const SubstanceColumnList;

// Runs the whole update; the wait window is expected on screen.
TUpdateOutcome RunSubstanceUpdate(TUpdateContext& context);

// Replacement of the Substances rows with the backup in SubstancesBackup.
TUpdateOutcome ReplaceSubstanceRows(TUpdateContext& context, const TSubstanceRecords& records);
