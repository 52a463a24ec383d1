// The substance update against a scripted portal: the metabolite records
// replace the table through its backup, the glossary identifiers follow, and
// no bad answer or failing statement loses a row.
#include "UpdateTestKit.h"
#include "support/FakeHttpServer.h"
#include "update/SubstanceUpdate.h"

#include <deque>
#include <string>

namespace {

// Base address of the scripted portal; Run strips it off to find the target of each request.
const QString Portal = "http://portal.test";
// The first metabolite request asks for up to 2000 records; later pages add an offset to this
// target, as SecondPage does.
const QString MetaboliteTarget = "/portal/api/v2/metabolite?limit=2000";
// Requested after the metabolite request, to set the glossary identifiers of the stored rows.
const QString GlossaryTarget = "/portal/glossary/index.php";

// The portal's answer to the metabolite request when it lists `records`.
QByteArray MetaboliteAnswer(const QList<QByteArray>& records)
{
    // Built for MetaboliteTarget, so it answers the first request as the default portal in Run
    // would.
    return PortalListAnswer(MetaboliteRecords(records), MetaboliteTarget);
}

// Gives the fields of one record without their braces. The notes are written as raw JSON, a quoted
// string or null, and BefVis is always an empty string, which the update stores as NULL.
QByteArray Record(const QByteArray& name, int a, const QByteArray& notes)
{
    return "\"name\":\"" + name + "\",\"A\":" + QByteArray::number(a) + ",\"BefVis\":\"\",\"Notes\":" + notes
           + ",\"initialTimestamp\":\"2021-03-04 05:06:07\",\"lastModified\":null";
}

// Three records: Name, name x and Atranorin. Name and name x differ from glossary terms only in
// case or by a suffix, and the last notes hold an escaped double quote.
const QList<QByteArray> GoodRecords = {Record("Atranorin", 75, "\"cortex\""), Record("Name", 40, "null"),
                                       Record("name x", 33, "\"a \\\"b\"")};
// Also cut in half to make a broken download.
const QByteArray GoodAnswer = MetaboliteAnswer(GoodRecords);

// Each entry gives the identifier in openPopup and the term as link text. Atranorin is listed
// twice, name and Name differ only in case, and one term holds a double quote.
const QByteArray GlossaryPage =
    "<html><body>\n"
    "<a href=\"#\" onclick=\"openPopup(12,'g');\">Atranorin</a><br>\n"
    "<a href=\"#\" onclick=\"openPopup(1124,'g');\">Atranorin</a><br>\n"
    "<a href=\"#\" onclick=\"openPopup(15,'g');\">name</a><br>\n"
    "<a href=\"#\" onclick=\"openPopup(16,'g');\">Name</a><br>\n"
    "<a href=\"#\" onclick=\"openPopup(17,'g');\">Atra\"norin</a><br>\n"
    "</body></html>\n";

// Each test starts from two old substances, the three good records as the portal's list, and the
// glossary page answering its target.
class SubstanceUpdateTest : public UpdateTest {
protected:
    void SetUp() override
    {
        UpdateTest::SetUp();
        // The old rows share no name with the new records, so Substances() shows whether the table
        // was replaced or restored.
        db.InsertSubstance({{"name", "Old one"}, {"A", 10}, {"GLossID", "7"}});
        db.InsertSubstance({{"name", "Old two"}, {"Notes", "kept"}});
        metabolites = MetaboliteRecords(GoodRecords);
        // Set in answers, so Run returns the page for the glossary address directly.
        answers[Portal + GlossaryTarget] = GlossaryPage;
    }

    // The portal lists `metabolites` as the real one does (or as
    // `metabolitePortal` says); `answers` holds the answers to other
    // requests, and any the test fixes itself.
    TUpdateOutcome Run()
    {
        // The fetch callback logs every address before answering, so requests shows the order and
        // count of all downloads.
        TUpdateContext context{connection,
                               [this](const QString& address) {
                                   requests << address;
                                   // An answer the test fixed for an address wins over the
                                   // scripted portal, which lets a test break just one request.
                                   if (answers.count(address))
                                       return answers[address];
                                   // Removes the base address, leaving the path and query that the
                                   // portal would see.
                                   const QString target = address.mid(Portal.size());
                                   // Any other address gets an empty answer, which the update
                                   // takes as a failed download.
                                   if (!target.startsWith(MetabolitePath + "?"))
                                       return QByteArray();
                                   // The request number passed on counts every request so far,
                                   // this one included, so the first metabolite request is number
                                   // 1.
                                   if (metabolitePortal)
                                       return metabolitePortal(metabolites, ReadPortalQuery(target),
                                                               int(requests.size()));
                                   // Otherwise the default portal answers for this target from the
                                   // whole list.
                                   return PortalListAnswer(metabolites, target);
                               },
                               progress, Portal};
        // Runs the whole update before returning its outcome; the database, requests, dialogs and
        // progress are inspected afterwards.
        return RunSubstanceUpdate(context);
    }

    // The rows SetUp wrote, in the form TableRows prints them: fields joined by | and NULL shown
    // as <null>.
    QStringList OldRows() const { return {"Old one|10|<null>|7", "Old two|<null>|kept|<null>"}; }
    QStringList Substances() { return TableRows("SELECT name, A, Notes, GLossID FROM Substances ORDER BY rowid"); }
    // Reads the same columns from the backup table that the update makes.
    QStringList Backup() { return TableRows("SELECT name, A, Notes, GLossID FROM SubstancesBackup ORDER BY rowid"); }

    // The records that the default and scripted portals list; SetUp fills it with the good
    // records.
    std::vector<QByteArray> metabolites;
    // When set, it answers every metabolite request in place of PortalListAnswer, given the list,
    // the parsed query and the request number.
    std::function<QByteArray(const std::vector<QByteArray>& records, PortalQuery asked, int request)> metabolitePortal;
    // Fixed answers by full address, looked up before the portal.
    std::map<QString, QByteArray> answers;
    // Every address fetched, in order; tests clear it between rounds.
    QStringList requests;
};

// LichenDataDate is set first, so the dates file shows the lichen line kept beside the new
// substance line.
TEST_F(SubstanceUpdateTest, ReplacesTheRowsSetsGlossaryIdsAndRecordsTheDate)
{
    LichenDataDate = "1650000000";
    EXPECT_EQ(Run(), TUpdateOutcome::Complete);

    // The three records fit under the limit, so there is one metabolite request, then the glossary
    // request.
    EXPECT_EQ(requests, QStringList({Portal + MetaboliteTarget, Portal + GlossaryTarget}));
    // "Name" sets only the substance named Name (compared without case, not
    // as a pattern over every name); "name" and 1124 are never applied; a
    // term with a double quote matches nothing and breaks nothing.
    EXPECT_EQ(Substances(), QStringList({"Atranorin|75|cortex|12", "Name|40|<null>|16",
                                         "name x|33|a \"b|<null>"}));
    // A is stored as an integer, not as the text of the JSON number.
    EXPECT_EQ(db.Scalar("SELECT typeof(A) FROM Substances WHERE name = 'Atranorin'"), "integer");
    // The empty BefVis of every record becomes NULL.
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM Substances WHERE BefVis IS NULL"), "3");
    // The backup holds the rows from before the update.
    EXPECT_EQ(Backup(), OldRows());
    // The substance date written is the one SubstanceDataDate also holds, and the lines are joined
    // by CRLF.
    EXPECT_EQ(DatesFile(), QByteArray("Substances\t1700000000\r\nLichens\t1650000000"));
    EXPECT_EQ(SubstanceDataDate, QByteArray("1700000000"));
    EXPECT_EQ(Messages(), QStringList({"Complete"}));
    // The first four progress events come in exactly this order.
    EXPECT_EQ(progress.Events.mid(0, 4), QStringList({"caption:Updating substances", "label:Downloading data",
                                                      "show", "process"}));
    EXPECT_TRUE(progress.Events.contains("label:Inserting data"));
    // Five glossary entries: i * 120 / 5.
    EXPECT_EQ(progress.Positions.mid(progress.Positions.size() - 5), QList<int>({0, 24, 48, 72, 96}));
    EXPECT_EQ(progress.Events.last(), "hide");
}

// One malformed metabolite answer, with the message and outcome it must give.
struct SubstanceBadAnswer {
    const char* title;
    QByteArray answer;
    const char* message;
    TUpdateOutcome outcome;
};

// Lets googletest print a case by its title.
void PrintTo(const SubstanceBadAnswer& c, std::ostream* os) { *os << c.title; }

class SubstanceBadAnswerTest : public SubstanceUpdateTest,
                               public ::testing::WithParamInterface<SubstanceBadAnswer> {};

// Whatever the failure, the update stops after the metabolite request: there is no glossary
// request, the old rows are kept, no backup table exists and no date is written.
TEST_P(SubstanceBadAnswerTest, StopsBeforeAnyTableIsTouched)
{
    // Fixed in answers, so every metabolite request gets exactly this answer.
    answers[Portal + MetaboliteTarget] = GetParam().answer;
    EXPECT_EQ(Run(), GetParam().outcome);
    EXPECT_EQ(requests, QStringList({Portal + MetaboliteTarget}));
    EXPECT_EQ(Substances(), OldRows());
    // Checks sqlite_schema, so the backup table must not even exist.
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM sqlite_schema WHERE name = 'SubstancesBackup'"), "0");
    EXPECT_EQ(Messages(), QStringList({GetParam().message}));
    // The progress window has been hidden again.
    EXPECT_FALSE(progress.Visible);
    EXPECT_EQ(DatesFile(), QByteArray("<none>"));
}

// The message for answers that cannot be read at all: empty, an error text, or cut short.
const char* const NoInternet = "Error connecting to internet";
// The message for answers that read whole but whose list is empty or whose records break the
// expected shape.
const char* const Corrupt = "Downloaded data corrupt.  Please try again.";

// A half answer counts as a failed download, not as corrupt data. A complete answer counts as
// corrupt when it has no record, keys in another order than the first record's, a key naming no
// column, or an unquoted value.
INSTANTIATE_TEST_SUITE_P(Cases, SubstanceBadAnswerTest, ::testing::Values(
    SubstanceBadAnswer{"empty answer", "", NoInternet, TUpdateOutcome::DownloadFailed},
    SubstanceBadAnswer{"internet switched off", "Error", NoInternet, TUpdateOutcome::DownloadFailed},
    SubstanceBadAnswer{"cut off", GoodAnswer.left(GoodAnswer.size() / 2), NoInternet,
                       TUpdateOutcome::DownloadFailed},
    SubstanceBadAnswer{"no record", MetaboliteAnswer({}), Corrupt, TUpdateOutcome::DataCorrupt},
    SubstanceBadAnswer{"keys out of order",
                       MetaboliteAnswer({Record("X", 1, "null"),
                                         "\"name\":\"Y\",\"BefVis\":\"\",\"A\":1,\"Notes\":null,"
                                         "\"initialTimestamp\":\"t\""}),
                       Corrupt, TUpdateOutcome::DataCorrupt},
    SubstanceBadAnswer{"key that is no column",
                       MetaboliteAnswer({"\"name\":\"X\",\"Colour\":\"red\",\"initialTimestamp\":\"t\""}),
                       Corrupt, TUpdateOutcome::DataCorrupt},
    SubstanceBadAnswer{"bare text value",
                       MetaboliteAnswer({"\"name\":\"X\",\"A\":abc,\"initialTimestamp\":\"t\""}),
                       Corrupt, TUpdateOutcome::DataCorrupt}),
    TitleName());

// Keys after the list that look like columns are not read as another record, so only the one
// listed record is stored.
TEST_F(SubstanceUpdateTest, TrailingFieldsMakeNoRecord)
{
    // Replacing the list's closing bracket and the final brace puts three fields after the list.
    answers[Portal + MetaboliteTarget] =
        MetaboliteAnswer({Record("Atranorin", 75, "null")}).replace("\n]}", "\n],\"A\":1,\"B\":2,\"C\":3}");
    EXPECT_EQ(Run(), TUpdateOutcome::Complete);
    EXPECT_EQ(db.Count("Substances"), 1);
}

// A trigger aborts the insert of the record named Name partway through the new rows. The update
// restores the old rows from the backup, and a second round ends the same way, backup included.
TEST_F(SubstanceUpdateTest, ARejectedInsertLeavesTableAndBackupAsTheyWereTwice)
{
    db.Exec("CREATE TRIGGER RejectOne BEFORE INSERT ON Substances WHEN NEW.name = 'Name' "
            "BEGIN SELECT RAISE(ABORT, 'rejected'); END");
    for (int round = 1; round <= 2; ++round) {
        // Clears the recorded dialogs, so Messages() holds only this round's.
        TestDialogs().Reset();
        requests.clear();
        EXPECT_EQ(Run(), TUpdateOutcome::TableRestored) << round;
        EXPECT_EQ(Substances(), OldRows()) << round;
        EXPECT_EQ(Backup(), OldRows()) << round;
        EXPECT_EQ(Messages(), QStringList({"Error updating substances.  Backup restored."})) << round;
        // A failed insert stops the update before the glossary download.
        EXPECT_EQ(requests.size(), 1) << "no glossary request";
        EXPECT_FALSE(progress.Visible);
        EXPECT_EQ(DatesFile(), QByteArray("<none>"));
    }
}

// RAISE(ROLLBACK) ends the transaction inside the engine: the table holds its
// old rows at once, so no restore is tried (it would fail on the same
// trigger) and no failure to restore is reported; twice in a row.
TEST_F(SubstanceUpdateTest, AnInsertRolledBackByTheEngineLeavesTheOldRowsWithoutARestore)
{
    db.Exec("CREATE TRIGGER Reject BEFORE INSERT ON Substances BEGIN SELECT RAISE(ROLLBACK, 'rejected'); END");
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        TestDialogs().Reset();
        requests.clear();
        EXPECT_EQ(Run(), TUpdateOutcome::TableRestored);
        EXPECT_EQ(Substances(), OldRows());
        EXPECT_EQ(Backup(), OldRows());
        EXPECT_EQ(Messages(), QStringList({"Error updating substances.  Backup restored."}));
        // The update leaves no transaction open after the engine's own rollback.
        EXPECT_FALSE(connection.InTransaction());
        EXPECT_EQ(requests.size(), 1) << "no glossary request";
        EXPECT_FALSE(progress.Visible);
        EXPECT_EQ(DatesFile(), QByteArray("<none>"));
    }
}

// Another program holding the database: the update says that it failed and
// that nothing changed, whether the lock keeps it from reading or only from
// writing.
TEST_F(SubstanceUpdateTest, ADatabaseLockedByAnotherProgramIsReportedAndUnchanged)
{
    // The connection is reopened with a short busy timeout, so the update gives up on the lock
    // quickly instead of waiting.
    connection.Close();
    connection.Params << "BusyTimeout=50";
    connection.Open();
    // BEGIN EXCLUSIVE keeps other connections from reading and writing, while BEGIN IMMEDIATE only
    // keeps them from writing; db takes the lock as the other program.
    for (const char* lock : {"BEGIN EXCLUSIVE", "BEGIN IMMEDIATE"}) {
        SCOPED_TRACE(lock);
        TestDialogs().Reset();
        requests.clear();
        db.Exec(lock);
        // The outcome is kept and the lock released first, so the checks below can read the table
        // and the next round starts unlocked.
        const TUpdateOutcome outcome = Run();
        db.Exec("ROLLBACK");
        EXPECT_EQ(outcome, TUpdateOutcome::DatabaseLocked);
        EXPECT_EQ(Messages(), QStringList({"Substance update failed: database is locked.  Database unchanged."}));
        EXPECT_FALSE(connection.InTransaction());
        EXPECT_EQ(Substances(), OldRows());
        EXPECT_EQ(db.Scalar("SELECT count(*) FROM sqlite_schema WHERE name = 'SubstancesBackup'"), "0");
        // The metabolite download still happens; the lock stops the update only once it reaches
        // the database.
        EXPECT_EQ(requests.size(), 1) << "no glossary request";
        EXPECT_FALSE(progress.Visible);
        EXPECT_EQ(DatesFile(), QByteArray("<none>"));
    }
}

TEST_F(SubstanceUpdateTest, AFailedBackupChangesNothing)
{
    // A view of that name cannot be dropped as a table: the backup fails.
    db.Exec("CREATE VIEW SubstancesBackup AS SELECT name FROM Substances");
    // The backup is made before any row changes, so its failure ends the update with the old rows.
    EXPECT_EQ(Run(), TUpdateOutcome::BackupFailed);
    EXPECT_EQ(Substances(), OldRows());
    EXPECT_EQ(Messages(), QStringList({"Unable to create backup of database"}));
    EXPECT_FALSE(progress.Visible);
}

// Neither an empty page nor an error text stops the new rows from being kept, but the date is not
// written and the user is told the old images remain.
TEST_F(SubstanceUpdateTest, AMissingGlossaryPageKeepsTheNewRowsWithoutDate)
{
    for (const QByteArray& page : {QByteArray(), QByteArray("Error")}) {
        TestDialogs().Reset();
        answers[Portal + GlossaryTarget] = page;
        EXPECT_EQ(Run(), TUpdateOutcome::ImagesFailed);
        EXPECT_EQ(db.Count("Substances"), 3);
        EXPECT_EQ(Messages(), QStringList({"Unable to update Substance images",
                                           "Original Substance images are still available."}));
        EXPECT_EQ(DatesFile(), QByteArray("<none>"));
    }
}

// When the glossary page cannot be read after the rows were replaced, each
// substance keeps the identifier its namesake had (names compared as LIKE
// compares them), so the images are indeed still available; a second such
// update, whose backup is the first one's result, keeps them too. A page
// that is read gives the identifiers of its entries only, as before.
TEST_F(SubstanceUpdateTest, AFailingGlossaryPageKeepsTheIdentifiersOfTheNamesakes)
{
    // The old table is replaced by rows built to test namesake matching: a different case, two
    // namesakes of Name, a name holding a LIKE wildcard, and a name that no record carries.
    db.Exec("DELETE FROM Substances");
    db.InsertSubstance({{"name", "ATRANORIN"}, {"GLossID", "12"}});
    db.InsertSubstance({{"name", "Name"}, {"GLossID", "16"}});
    db.InsertSubstance({{"name", "name"}, {"GLossID", "99"}});   // exact namesake first
    db.InsertSubstance({{"name", "name%"}, {"GLossID", "31"}});  // no pattern
    db.InsertSubstance({{"name", "Zeorin"}, {"GLossID", "40"}});
    // Runs over real HTTP, so the glossary failures can be status codes and broken transfers.
    FakeHttpServer server;
    ServePortalList(server, MetabolitePath, MetaboliteRecords(GoodRecords));
    // FetchLikeProgram downloads as the program does, against the server's own address.
    TUpdateContext context{connection, FetchLikeProgram, progress, server.BaseAddress()};
    // Atranorin takes 12 from ATRANORIN. Name takes 16 from its exact namesake, not 99 from name.
    // name x takes nothing, since name% is not a pattern, and Zeorin has no new row.
    const QStringList kept = {"Atranorin|75|cortex|12", "Name|40|<null>|16", "name x|33|a \"b|<null>"};

    // A server error, a page cut off after 60 bytes, and an empty answer.
    const FakeResponse failures[] = {FakeResponse::Status(500, "<html>trouble</html>"),
                                     FakeResponse::Cut(GlossaryPage, 60), FakeResponse::Empty()};
    for (const FakeResponse& failure : failures) {
        // The failure's kind, as a number, tells the rounds apart.
        SCOPED_TRACE(int(failure.kind));
        TestDialogs().Reset();
        server.Route(GlossaryTarget, failure);
        EXPECT_EQ(RunSubstanceUpdate(context), TUpdateOutcome::ImagesFailed);
        EXPECT_EQ(Substances(), kept);
        EXPECT_EQ(Messages(), QStringList({"Unable to update Substance images",
                                           "Original Substance images are still available."}));
        EXPECT_EQ(DatesFile(), QByteArray("<none>"));
    }
    // Each run backs up the table the previous round left.
    EXPECT_EQ(Backup(), kept) << "the last backup holds the kept identifiers";

    // A statement of the glossary step that fails rolls back only itself.
    db.Exec("CREATE TRIGGER RejectId BEFORE UPDATE OF GlossID ON Substances WHEN NEW.GlossID = '55' "
            "BEGIN SELECT RAISE(ABORT, 'rejected'); END");
    server.Route(GlossaryTarget, FakeResponse::Ok("<a onclick=\"openPopup(77,'g');\">Atranorin</a>"
                                                  "<a onclick=\"openPopup(55,'g');\">name x</a>",
                                                  "text/html"));
    TestDialogs().Reset();
    EXPECT_EQ(RunSubstanceUpdate(context), TUpdateOutcome::FinishFailed);
    EXPECT_EQ(Substances(), kept);
    // Dropped so that the next run can finish.
    db.Exec("DROP TRIGGER RejectId");

    // A page that applies an entry sets identifiers from its entries alone, so Name loses the
    // carried 16.
    server.Route(GlossaryTarget, FakeResponse::Ok("<a onclick=\"openPopup(77,'g');\">Atranorin</a>", "text/html"));
    TestDialogs().Reset();
    EXPECT_EQ(RunSubstanceUpdate(context), TUpdateOutcome::Complete);
    EXPECT_EQ(Substances(), QStringList({"Atranorin|75|cortex|77", "Name|40|<null>|<null>",
                                         "name x|33|a \"b|<null>"}));
}

// A glossary page that is read but applies no entry (a page of another
// layout, or only the entries never applied) says nothing of the images:
// the identifiers carried over from the namesakes stay, and the update is
// complete.
TEST_F(SubstanceUpdateTest, AGlossaryPageWithNoAppliedEntryKeepsTheCarriedIdentifiers)
{
    // Only Atranorin and Name have namesakes, carrying 12 and 16 into the new rows.
    db.Exec("DELETE FROM Substances");
    db.InsertSubstance({{"name", "Atranorin"}, {"GLossID", "12"}});
    db.InsertSubstance({{"name", "Name"}, {"GLossID", "16"}});
    FakeHttpServer server;
    ServePortalList(server, MetabolitePath, MetaboliteRecords(GoodRecords));
    TUpdateContext context{connection, FetchLikeProgram, progress, server.BaseAddress()};
    const QStringList kept = {"Atranorin|75|cortex|12", "Name|40|<null>|16", "name x|33|a \"b|<null>"};

    // A page with no entry at all, and a page holding only the entries 1124 for Atranorin and 15
    // for name, which are never applied.
    const QByteArray pages[] = {
        "<html><body>The glossary has moved.</body></html>",
        "<a onclick=\"openPopup(1124,'g');\">Atranorin</a><a onclick=\"openPopup(15,'g');\">name</a>"};
    for (const QByteArray& page : pages) {
        SCOPED_TRACE(page.toStdString());
        TestDialogs().Reset();
        server.Route(GlossaryTarget, FakeResponse::Ok(page, "text/html"));
        EXPECT_EQ(RunSubstanceUpdate(context), TUpdateOutcome::Complete);
        EXPECT_EQ(Substances(), kept);
        EXPECT_EQ(Messages(), QStringList({"Complete"}));
    }
}

// The trigger rejects setting 16 for Name. The new rows stay, but every identifier is NULL,
// Atranorin's included: the old rows had no namesakes to carry from, and the step's updates are
// undone together.
TEST_F(SubstanceUpdateTest, AFailingGlossaryStepRollsBackOnlyItself)
{
    db.Exec("CREATE TRIGGER RejectId BEFORE UPDATE OF GlossID ON Substances WHEN NEW.GlossID = '16' "
            "BEGIN SELECT RAISE(ABORT, 'rejected'); END");
    EXPECT_EQ(Run(), TUpdateOutcome::FinishFailed);
    EXPECT_EQ(Substances(), QStringList({"Atranorin|75|cortex|<null>", "Name|40|<null>|<null>",
                                         "name x|33|a \"b|<null>"}));
    ASSERT_EQ(Messages().size(), 1);
    // Only the start of the message is fixed; the rest is not checked.
    EXPECT_TRUE(Messages()[0].startsWith("Unable to set the substance glossary identifiers"));
    EXPECT_FALSE(progress.Visible);
    EXPECT_EQ(DatesFile(), QByteArray("<none>"));
}

// The same update over HTTP, where the server sees the targets without the base address.
TEST_F(SubstanceUpdateTest, RunsOverHttpAgainstTheFakePortal)
{
    FakeHttpServer server;
    ServePortalList(server, MetabolitePath, MetaboliteRecords(GoodRecords));
    server.Route(GlossaryTarget, FakeResponse::Ok(GlossaryPage, "text/html"));
    TUpdateContext context{connection, FetchLikeProgram, progress, server.BaseAddress()};
    EXPECT_EQ(RunSubstanceUpdate(context), TUpdateOutcome::Complete);
    EXPECT_EQ(server.Requests(), QStringList({MetaboliteTarget, GlossaryTarget}));
    EXPECT_EQ(db.Count("Substances"), 3);

    // The list is cut after 100 bytes: the download fails, and the three rows of the first run
    // stay.
    server.Route(MetaboliteTarget, FakeResponse::Cut(GoodAnswer, 100));
    TestDialogs().Reset();
    EXPECT_EQ(RunSubstanceUpdate(context), TUpdateOutcome::DownloadFailed);
    EXPECT_EQ(db.Count("Substances"), 3);
    EXPECT_EQ(Messages(), QStringList({NoInternet}));
}

// The metabolite list beyond what one request asks for: the ordinary run
// asks once; when the count says more, the next page is asked for from the
// last record received. Portals that page otherwise, or whose list changes
// between the pages, either give every record once or end the update
// before any table is touched.
struct MetabolitePaging {
    const char* title;
    int records;
    // Answers each metabolite request, as metabolitePortal does.
    std::function<QByteArray(const std::vector<QByteArray>& records, PortalQuery asked, int request)> answer;
    // Either Complete, or DataCorrupt with the old table untouched.
    TUpdateOutcome outcome;
    QStringList targets;   // the metabolite requests
    int stored = -1;       // substances stored when complete, when not all of them
};

void PrintTo(const MetabolitePaging& c, std::ostream* os) { *os << c.title; }

class SubstancePortalPaging : public SubstanceUpdateTest, public ::testing::WithParamInterface<MetabolitePaging> {};

// Gives distinct names and a small A, so the stored records can be counted by name.
QByteArray PagedFields(const QByteArray& name, int i)
{
    return "\"name\":\"" + name + "\",\"A\":" + QByteArray::number(i % 90) + ",\"initialTimestamp\":\"t\"";
}

TEST_P(SubstancePortalPaging, TakesEveryRecordOnceOrTouchesNothing)
{
    const MetabolitePaging& c = GetParam();
    QList<QByteArray> fields;
    for (int i = 0; i < c.records; ++i)
        fields << PagedFields("Substance " + QByteArray::number(i), i);
    metabolites = MetaboliteRecords(fields);
    // Every metabolite request goes to the case's answer.
    metabolitePortal = c.answer;

    EXPECT_EQ(Run(), c.outcome);
    QStringList expected;
    for (const QString& target : c.targets)
        expected << Portal + target;
    // Only a complete update fetches the glossary page after the metabolite pages.
    if (c.outcome == TUpdateOutcome::Complete) {
        expected << Portal + GlossaryTarget;
        const int stored = c.stored < 0 ? c.records : c.stored;
        EXPECT_EQ(db.Count("Substances"), stored);
        // There are as many distinct names as rows, so the record that two pages share is stored
        // once.
        EXPECT_EQ(db.Scalar("SELECT count(DISTINCT name) FROM Substances"), QString::number(stored));
        EXPECT_EQ(Messages(), QStringList({"Complete"}));
    } else {
        // Otherwise nothing was touched: old rows, no backup table, one message, no date.
        EXPECT_EQ(Substances(), OldRows());
        EXPECT_EQ(db.Scalar("SELECT count(*) FROM sqlite_schema WHERE name = 'SubstancesBackup'"), "0");
        EXPECT_EQ(Messages(), QStringList({Corrupt}));
        EXPECT_FALSE(progress.Visible);
        EXPECT_EQ(DatesFile(), QByteArray("<none>"));
    }
    EXPECT_EQ(requests, expected);
}

// Builds an envelope of the records from the asked offset up to offset plus limit, with the count
// given separately, so a case can change the count alone.
QByteArray RealMetabolitePage(const std::vector<QByteArray>& r, PortalQuery q, qint64 count)
{
    return PortalEnvelope(q, count, r, q.Offset, q.Offset + q.Limit);
}

// The first page holds records 0 to 1999, and the next request starts again at the last of them,
// 1999, so one record comes on both pages.
const QString SecondPage = MetaboliteTarget + "&offset=1999";

// Records 2,001 to 2,009 made entries of no substance, so that the second
// page holds more entries than substance records.
std::vector<QByteArray> WithRoom(std::vector<QByteArray> list)
{
    for (int k = 2001; k <= 2009; ++k)
        list[size_t(k)] = "{\"id\":" + QByteArray::number(k + 1) + "}";
    return list;
}

// The real page, from the second request on with `from` replaced by `to`,
// with room (WithRoom) when asked.
QByteArray ChangedLaterMetabolitePage(const std::vector<QByteArray>& r, PortalQuery q, int request,
                                      const QByteArray& from, const QByteArray& to, bool room = false)
{
    // The count is the size of the list as changed, room included.
    const std::vector<QByteArray> list = room ? WithRoom(r) : r;
    QByteArray page = RealMetabolitePage(list, q, qint64(list.size()));
    // The first request is left as the real portal gives it, so only later pages differ.
    return request == 1 ? page : page.replace(from, to);
}

// A substance record that the list does not hold.
const QByteArray StrayMetabolite = "{\"id\":90000," + PagedFields("Stray", 1) + "}";

// A list of 1999 fits the limit of 2000 and is asked for once. A list of 2600 needs a second page
// from offset 1999, which the real page answers with records 1999 to 2599.
INSTANTIATE_TEST_SUITE_P(Portals, SubstancePortalPaging, ::testing::Values(
    MetabolitePaging{"1999 substances", 1999,
                     [](const auto& r, PortalQuery q, int) { return RealMetabolitePage(r, q, qint64(r.size())); },
                     TUpdateOutcome::Complete, {MetaboliteTarget}},
    MetabolitePaging{"2600 substances with their count", 2600,
                     [](const auto& r, PortalQuery q, int) { return RealMetabolitePage(r, q, qint64(r.size())); },
                     TUpdateOutcome::Complete, {MetaboliteTarget, SecondPage}},
    MetabolitePaging{"pages capped at 1000", 2600,
                     [](const auto& r, PortalQuery q, int) {
                         // Pages of 1000 give records 0 to 999, then 999 to 1998, then 1998 to the
                         // end, each next offset being the last record received.
                         return PortalEnvelope(q, qint64(r.size()), r, q.Offset, q.Offset + 1000);
                     },
                     TUpdateOutcome::Complete,
                     {MetaboliteTarget, MetaboliteTarget + "&offset=999", MetaboliteTarget + "&offset=1998"}},
    MetabolitePaging{"ignores limit", 2600,
                     [](const auto& r, PortalQuery q, int) {
                         // Everything comes in the first answer; the count is reached, so there is
                         // no second request.
                         return PortalEnvelope(q, qint64(r.size()), r, q.Offset, qint64(r.size()));
                     },
                     TUpdateOutcome::Complete, {MetaboliteTarget}},
    MetabolitePaging{"ignores offset", 2600,
                     [](const auto& r, PortalQuery q, int) {
                         // Every page starts at record 0, so the second page does not begin with
                         // record 1999.
                         return PortalEnvelope(q, qint64(r.size()), r, 0, q.Limit);
                     },
                     TUpdateOutcome::DataCorrupt, {MetaboliteTarget, SecondPage}},
    MetabolitePaging{"more records than its count said before", 4100,
                     [](const auto& r, PortalQuery q, int) { return RealMetabolitePage(r, q, 2100); },
                     TUpdateOutcome::DataCorrupt, {MetaboliteTarget, SecondPage}},
    MetabolitePaging{"a later page with other columns", 2600,
                     [](const auto& r, PortalQuery q, int) {
                         // Only pages after the first rename the A key.
                         QByteArray page = RealMetabolitePage(r, q, qint64(r.size()));
                         return q.Offset == 0 ? page : page.replace("\"A\":", "\"B\":");
                     },
                     TUpdateOutcome::DataCorrupt, {MetaboliteTarget, SecondPage}},
    MetabolitePaging{"loses its first 3 records after page 1", 2600,
                     [](const auto& r, PortalQuery q, int request) {
                         // From the second request on, the list has lost its first three records,
                         // so the record at offset 1999 is no longer the first page's last.
                         return request == 1 ? RealMetabolitePage(r, q, qint64(r.size()))
                                             : RealMetabolitePage(MovedList(r, 3), q, qint64(r.size()) - 3);
                     },
                     TUpdateOutcome::DataCorrupt, {MetaboliteTarget, SecondPage}},
    MetabolitePaging{"loses 3 at the front and gains 3 at the end", 2600,
                     [](const auto& r, PortalQuery q, int request) {
                         // Three records added at the end keep the count at 2600 while the list
                         // has shifted.
                         const std::vector<QByteArray> gained =
                             MetaboliteRecords({PagedFields("Gained 1", 1), PagedFields("Gained 2", 2),
                                                PagedFields("Gained 3", 3)});
                         return request == 1 ? RealMetabolitePage(r, q, qint64(r.size()))
                                             : RealMetabolitePage(MovedList(r, 3, gained), q, qint64(r.size()));
                     },
                     TUpdateOutcome::DataCorrupt, {MetaboliteTarget, SecondPage}},
    MetabolitePaging{"cut short after the repeated record while its count says more", 5000,
                     [](const auto& r, PortalQuery q, int request) {
                         // The later page holds only the repeated record, while the count still
                         // says 5000.
                         return request == 1 ? RealMetabolitePage(r, q, qint64(r.size()))
                                             : PortalEnvelope(q, qint64(r.size()), r, q.Offset, q.Offset + 1);
                     },
                     TUpdateOutcome::DataCorrupt, {MetaboliteTarget, SecondPage}},
    MetabolitePaging{"the count left out after the repeated record", 2600,
                     [](const auto& r, PortalQuery q, int request) {
                         return request == 1 ? RealMetabolitePage(r, q, qint64(r.size()))
                                             : PortalEnvelope(q, -1, r, q.Offset, q.Offset + 1);
                     },
                     TUpdateOutcome::DataCorrupt, {MetaboliteTarget, SecondPage}},
    MetabolitePaging{"a lower count after the repeated record", 2600,
                     [](const auto& r, PortalQuery q, int request) {
                         // A count of 1000, after 2000 records have come.
                         return request == 1 ? RealMetabolitePage(r, q, qint64(r.size()))
                                             : PortalEnvelope(q, 1000, r, q.Offset, q.Offset + 1);
                     },
                     TUpdateOutcome::DataCorrupt, {MetaboliteTarget, SecondPage}},
    MetabolitePaging{"the count falls to what has come after the repeated record", 2600,
                     [](const auto& r, PortalQuery q, int request) {
                         // The count now equals the 2000 records received, so the update ends
                         // complete with 2000 stored, not 2600.
                         return request == 1 ? RealMetabolitePage(r, q, qint64(r.size()))
                                             : PortalEnvelope(q, 2000, r, q.Offset, q.Offset + 1);
                     },
                     TUpdateOutcome::Complete, {MetaboliteTarget, SecondPage}, 2000},
    MetabolitePaging{"the list key spelled with an escape", 2600,
                     [](const auto& r, PortalQuery q, int) {
                         // The escaped key decodes to results, so the list is still found.
                         return RealMetabolitePage(r, q, qint64(r.size()))
                             .replace("\"results\":", "\"res\\u0075lts\":");
                     },
                     TUpdateOutcome::Complete, {MetaboliteTarget, SecondPage}},
    MetabolitePaging{"a list of its own before the list key spelled with an escape", 2010,
                     [](const auto& r, PortalQuery q, int request) {
                         // A decoy list holding the stray record comes first under the plain key,
                         // with the real list after it under the escaped key; the room keeps the
                         // second page's entries beyond its records.
                         return ChangedLaterMetabolitePage(
                             r, q, request, "\"results\":[",
                             "\"results\":[" + StrayMetabolite + "],\"res\\u0075lts\":[", true);
                     },
                     TUpdateOutcome::DataCorrupt, {MetaboliteTarget, SecondPage}},
    // The empty object makes room under the limit of records for the
    // decoy's.
    MetabolitePaging{"a list of its own before the results list on the first page", 1001,
                     [](const auto& r, PortalQuery q, int) {
                         std::vector<QByteArray> list = r;
                         list.back() = "{}";
                         // Both keys are spelled results, so the page names the list twice.
                         return RealMetabolitePage(list, q, qint64(list.size()))
                             .replace("\"results\":[", "\"results\":[" + StrayMetabolite + "],\"results\":[");
                     },
                     TUpdateOutcome::DataCorrupt, {MetaboliteTarget}},
    MetabolitePaging{"a list of its own before the results list", 2010,
                     [](const auto& r, PortalQuery q, int request) {
                         // The same decoy on later pages only, with the key written plainly both
                         // times.
                         return ChangedLaterMetabolitePage(r, q, request, "\"results\":[",
                                                           "\"results\":[" + StrayMetabolite + "],\"results\":[",
                                                           true);
                     },
                     TUpdateOutcome::DataCorrupt, {MetaboliteTarget, SecondPage}},
    // The records are read from the list alone.
    MetabolitePaging{"a record outside the list on a later page", 2600,
                     [](const auto& r, PortalQuery q, int request) {
                         // The stray record sits under its own key in the envelope, before the
                         // offset field and outside the list.
                         return ChangedLaterMetabolitePage(r, q, request, "{\"offset\":",
                                                           "{\"stray\":" + StrayMetabolite + ",\"offset\":");
                     },
                     TUpdateOutcome::Complete, {MetaboliteTarget, SecondPage}},
    // An answer that gives its count twice contradicts itself, whichever
    // of the two the reader would believe.
    MetabolitePaging{"two counts on the first page", 2600,
                     [](const auto& r, PortalQuery q, int) {
                         // chopped(1) drops the final brace, so a second count can be appended
                         // inside the object.
                         return RealMetabolitePage(r, q, qint64(r.size())).chopped(1) + ",\"count\":2000}";
                     },
                     TUpdateOutcome::DataCorrupt, {MetaboliteTarget}},
    MetabolitePaging{"two equal counts on a later page", 2600,
                     [](const auto& r, PortalQuery q, int request) {
                         // On later pages the repeated count equals the first one, and the answer
                         // is still corrupt.
                         return ChangedLaterMetabolitePage(r, q, request, "\n]}", "\n],\"count\":2600}");
                     },
                     TUpdateOutcome::DataCorrupt, {MetaboliteTarget, SecondPage}},
    // An entry gives one record at most; the empty object makes room under
    // the limit of records for the extra one.
    MetabolitePaging{"an entry holding a second record while an empty one makes room", 1001,
                     [](const auto& r, PortalQuery q, int) {
                         std::vector<QByteArray> list = r;
                         list.back() = "{}";
                         // The record with id 11 gains a nested object holding a whole record.
                         return RealMetabolitePage(list, q, qint64(list.size()))
                             .replace("{\"id\":11,", "{\"id\":11,\"extra\":{" + PagedFields("Extra", 1) + "},");
                     },
                     TUpdateOutcome::DataCorrupt, {MetaboliteTarget}},
    MetabolitePaging{"a record whose name is written with an escape", 1001,
                     [](const auto& r, PortalQuery q, int) {
                         // The escaped key decodes to name, yet the answer is taken as corrupt.
                         return RealMetabolitePage(r, q, qint64(r.size()))
                             .replace("{\"id\":11,\"name\":", "{\"id\":11,\"n\\u0061me\":");
                     },
                     TUpdateOutcome::DataCorrupt, {MetaboliteTarget}},
    // Any JSON layout is read whole.
    MetabolitePaging{"pretty-printed pages with line breaks after the colons", 2600,
                     [](const auto& r, PortalQuery q, int) {
                         // Same content as the real pages, only laid out differently.
                         return PrettyPrinted(RealMetabolitePage(r, q, qint64(r.size())), true);
                     },
                     TUpdateOutcome::Complete, {MetaboliteTarget, SecondPage}},
    MetabolitePaging{"an empty page while the count says more", 10,
                     [](const auto& r, PortalQuery q, int request) {
                         // The first answer gives two of ten records, so the next request asks
                         // from offset 1, and that page is empty.
                         return PortalEnvelope(q, qint64(r.size()), r, 0, request == 1 ? 2 : 0);
                     },
                     TUpdateOutcome::DataCorrupt, {MetaboliteTarget, MetaboliteTarget + "&offset=1"}}),
    TitleName());

// A substance record outside the list, wherever it stands, on the first page
// or a later one, while the list holds entries that give no record (so a
// limit of records to entries could not tell): the list's records are
// stored, the stray one never.
std::vector<MetabolitePaging> StrayMetabolitePages()
{
    // Each case holds its title as a const char*, so the strings are kept in a static deque, whose
    // push_back never moves the strings already stored.
    static std::deque<std::string> titles;
    std::vector<MetabolitePaging> cases;
    for (const StrayPlace& place : StrayPlaces) {
        titles.push_back(std::string("a record ") + place.Title + " on the first page");
        cases.push_back({titles.back().c_str(), 1001,
                         [&place](const auto& r, PortalQuery q, int) {
                             std::vector<QByteArray> list = r;
                             // The empty last entry leaves 1000 records, the number expected to be
                             // stored.
                             list.back() = "{}";
                             return WithStray(RealMetabolitePage(list, q, qint64(list.size())), StrayMetabolite,
                                              place);
                         },
                         TUpdateOutcome::Complete, {MetaboliteTarget}, 1000});
        titles.push_back(std::string("a record ") + place.Title + " on a later page");
        cases.push_back({titles.back().c_str(), 2010,
                         [&place](const auto& r, PortalQuery q, int request) {
                             // The count stays 2010, the entries in the list, while WithRoom
                             // leaves 2001 records to store.
                             const QByteArray page = RealMetabolitePage(WithRoom(r), q, qint64(r.size()));
                             return request == 1 ? page : WithStray(page, StrayMetabolite, place);
                         },
                         TUpdateOutcome::Complete, {MetaboliteTarget, SecondPage}, 2001});
    }
    return cases;
}

// ValuesIn takes the cases built above, and TitleName names the tests by their titles.
INSTANTIATE_TEST_SUITE_P(Strays, SubstancePortalPaging, ::testing::ValuesIn(StrayMetabolitePages()), TitleName());

}
