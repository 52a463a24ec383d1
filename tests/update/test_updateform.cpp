// The update window end to end: its construction adds a missing glossary
// column, and its handlers drive the real wait window and text fetch
// against a local portal.
#include "UpdateTestKit.h"
#include "support/FakeHttpServer.h"
#include "support/FileBytes.h"
#include "core/Queries.h"
#include "core/Settings.h"
#include "core/WaitWindow.h"
#include "core/WebText.h"
#include "framework/Forms.h"
#include "framework/NetHTTP.h"
#include "update/LichenUpdate.h"
#include "update/UpdateForm.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {

// The exact path the substance update is expected to request; tests compare server.Requests()
// against it, and the empty-answer case routes an empty response to it.
const QString MetaboliteTarget = "/portal/api/v2/metabolite?limit=2000";
const QString GlossaryTarget = "/portal/glossary/index.php";

// Builds the path the lichen update requests for one morphology attribute, e.g. id "256" gives
// "/portal/api/v2/morphology/256/attribute?limit=10000&offset=0", the target the empty-answer case
// blanks.
QString AttributeTarget(const char* id)
{
    return QString("/portal/api/v2/morphology/") + id + "/attribute?limit=10000&offset=0";
}

// The metabolite records the portal lists.
const std::vector<QByteArray> Metabolites = MetaboliteRecords(
    {"\"name\":\"Atranorin\",\"A\":75,\"Notes\":\"cortex\",\"initialTimestamp\":\"2021-03-04\"",
     "\"name\":\"Zeorin\",\"A\":40,\"Notes\":null,\"initialTimestamp\":\"2021-03-05\""});

// Its one link carries 12 as the first openPopup argument, which the substance test expects as
// Atranorin's GLossID; Zeorin has no link and keeps a null GLossID.
const QByteArray GlossaryPage =
    "<html><body>\n"
    "<a href=\"#\" onclick=\"openPopup(12,'g');\">Atranorin</a><br>\n"
    "</body></html>\n";

class UpdateFormTest : public ::testing::Test {
protected:
    // The clock the updates read; it comes back as the stored date "1700000000" in the settings
    // and in UpdateDates.txt.
    static constexpr long long FixedNow = 1700000000;

    // The current folder is set to the database folder so UpdateDates.txt is written where
    // DatesFile reads it, and both dates start at "0" so every test begins as if never updated.
    void SetUp() override
    {
        previousDir = QDir::currentPath();
        QDir::setCurrent(db.Dir());
        SetUnixNowForTesting(FixedNow);
        SubstanceDataDate = "0";
        LichenDataDate = "0";
        InternetEnabled = true;
        PortalBaseAddress = server.BaseAddress();
        // The handlers fetch through this request; its error handler does nothing, and the
        // version-check tests read its ConnectionTimeout afterwards.
        request.IsTextRequest = true;
        request.OnRequestError = [](TNetHTTPRequest*, const QString&) {};
        SetWebTextRequest(&request);

        // These old rows are what a successful update moves into the backup tables and a failed
        // one must leave as they are.
        db.InsertLichen("Old lichen", "Old substance", "Old");
        db.InsertSubstance({{"name", "Old one"}, {"A", 10}, {"GLossID", "7"}});
        // Each attribute lists its own Atranorin name plus one shared usnic acid pair, so the
        // lichen test can see the shared pair stored only once.
        for (const char* id : MorphologyAttributeIds)
            ServePortalList(server, AttributePath(id),
                            MorphologyRecords({{QString("Atranorin ") + id, "Cladonia rangiferina"},
                                               {"usnic acid", "Usnea hirta"}}));
        ServePortalList(server, MetabolitePath, Metabolites);
        server.Route(GlossaryTarget, FakeResponse::Ok(GlossaryPage));
    }

    // Undoes what SetUp and CreateWindows set, so no test sees another's windows, main database,
    // settings or clock.
    void TearDown() override
    {
        // Deleting a null pointer does nothing, so tests that never call CreateWindows tear down
        // the same way.
        delete UpdateForm;
        UpdateForm = nullptr;
        delete WaitForm;
        WaitForm = nullptr;
        SetMainDatabase(nullptr, nullptr);
        connection.Close();
        SetWebTextRequest(nullptr);
        ResetSettings();
        Application->ResetForTests();
        SetUnixNowForTesting(0);
        QDir::setCurrent(previousDir);
    }

    // The windows as start-up makes them, on the fixture's database.
    void CreateWindows()
    {
        // The connection is opened and made the main database before the forms exist, because
        // building the update window already looks at the Substances table.
        connection.Params = db.ConnectionParams();
        connection.Open();
        query.SQLConnection = &connection;
        SetMainDatabase(&connection, &query);
        Application->CreateForm(WaitForm);
        // Counts the texts shown so far each time the wait window hides, so a test can tell
        // whether a message came before or after the hide.
        WaitForm->OnHide = [this](TObject*) { messagesAtHide << TestDialogs().Shown().size(); };
        Application->CreateForm(UpdateForm);
    }

    // As the menu command starts an update.
    void ClickWithWaitWindow(void (TUpdateForm::*handler)(TObject*))
    {
        // Every test expects the handler to hide this window again by the time it returns.
        WaitForm->Show();
        (UpdateForm->*handler)(nullptr);
    }

    // Each row comes back as its columns joined by "|", with NULL as "<null>", as the expected
    // lists show.
    QStringList Rows(const QString& sql) { return QueryRows(db, sql); }
    QStringList Lichens() { return Rows("SELECT Lichen, Substance, Genus FROM Lichens ORDER BY rowid"); }
    QStringList Substances() { return Rows("SELECT name, A, Notes, GLossID FROM Substances ORDER BY rowid"); }

    QByteArray DatesFile() const { return FileBytes(db.Dir() + "/UpdateDates.txt", "<none>"); }

    FixtureDb db;
    FakeHttpServer server;
    TNetHTTPRequest request;
    TSQLConnection connection;
    TSQLQuery query;
    QList<qsizetype> messagesAtHide;   // how many texts had been shown when the wait window hid

private:
    QString previousDir;
};

TEST_F(UpdateFormTest, BuildsHiddenButtonsBoundToTheHandlers)
{
    CreateWindows();
    EXPECT_EQ(UpdateForm->Caption(), "Downloading Data");
    EXPECT_EQ(UpdateForm->Tag, -1);
    EXPECT_EQ(UpdateForm->ClientWidth(), 555);
    EXPECT_EQ(UpdateForm->ClientHeight(), 516);
    // place is left, top, width and height of the button.
    struct Expected { TButton* button; const char* name; const char* caption; QRect place; };
    const Expected buttons[] = {
        {UpdateForm->LichenUpdateButton, "LichenUpdateButton", "LIPOR Update", {240, 408, 89, 25}},
        {UpdateForm->SubstanceUpdateButton, "SubstanceUpdateButton", "Substance Update", {360, 408, 105, 25}},
        {UpdateForm->VersionCheckButton, "VersionCheckButton", "VersionCheck", {480, 408, 89, 25}},
    };
    for (const Expected& e : buttons) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.button->Name, e.name);
        EXPECT_EQ(e.button->Caption(), e.caption);
        EXPECT_EQ(e.button->BoundsRect(), e.place);
        EXPECT_FALSE(e.button->Visible());
        // The buttons stay hidden, so they are reached only through their handlers; each must
        // still have one.
        EXPECT_TRUE(bool(e.button->OnClick));
    }
    EXPECT_EQ(UpdateForm->ImageList1->Name, "ImageList1");
    EXPECT_FALSE(UpdateForm->Visible());
}

TEST_F(UpdateFormTest, ConstructionAddsAMissingGlossaryColumnOnce)
{
    // Dropping the column makes the database look like an older format, which construction must
    // repair and report.
    db.Exec("ALTER TABLE Substances DROP COLUMN GLossID");
    CreateWindows();
    EXPECT_EQ(TestDialogs().Shown(),
              QStringList({"Database format has changed.  Update Substances before continuing."}));
    EXPECT_EQ(Rows("SELECT name, GLossID FROM Substances"), QStringList({"Old one|<null>"}));

    // The next start finds the column and says nothing.
    delete UpdateForm;
    UpdateForm = nullptr;
    TestDialogs().Reset();
    // The second construction on the same database finds the column and must stay silent.
    Application->CreateForm(UpdateForm);
    EXPECT_TRUE(TestDialogs().Shown().isEmpty());
}

TEST_F(UpdateFormTest, LichenUpdateReplacesTheRowsThroughTheWaitWindow)
{
    CreateWindows();
    ClickWithWaitWindow(&TUpdateForm::LichenUpdateButtonClick);

    // With ids a then b the rows are "Cladonia rangiferina|Atranorin a|Cladonia", "Usnea
    // hirta|usnic acid|Usnea", "Cladonia rangiferina|Atranorin b|Cladonia": one request per id, in
    // order, and the genus is the lichen name's first word.
    QStringList expectedTargets, expectedRows;
    for (const char* id : MorphologyAttributeIds) {
        expectedTargets << AttributeTarget(id);
        expectedRows << QString("Cladonia rangiferina|Atranorin %1|Cladonia").arg(id);
        // Every attribute lists this pair; it is stored once, where it came first.
        if (expectedRows.size() == 1)
            expectedRows << "Usnea hirta|usnic acid|Usnea";
    }
    EXPECT_EQ(server.Requests(), expectedTargets);
    EXPECT_EQ(Lichens(), expectedRows);
    // The replaced rows survive only in the backup table.
    EXPECT_EQ(Rows("SELECT Lichen FROM LichensBackup"), QStringList({"Old lichen"}));
    EXPECT_EQ(WaitForm->Caption(), "Lichen update");
    EXPECT_EQ(WaitForm->Label1->Caption(), "Reconciling data...");   // the last phase's
    EXPECT_FALSE(WaitForm->Visible());
    EXPECT_EQ(TestDialogs().Shown(), QStringList({"Complete"}));
    // Zero texts had been shown when the window hid, so "Complete" came after it.
    EXPECT_EQ(messagesAtHide, QList<qsizetype>({0}));   // hidden before "Complete"
    EXPECT_EQ(LichenDataDate, "1700000000");
    // Only the lichen date moves; the substance line keeps "0".
    EXPECT_EQ(DatesFile(), "Substances\t0\r\nLichens\t1700000000");
}

TEST_F(UpdateFormTest, SubstanceUpdateReplacesTheRowsAndSetsGlossaryIds)
{
    CreateWindows();
    ClickWithWaitWindow(&TUpdateForm::SubstanceUpdateButtonClick);

    // The metabolite list is fetched before the glossary index that supplies the ids.
    EXPECT_EQ(server.Requests(), QStringList({MetaboliteTarget, GlossaryTarget}));
    EXPECT_EQ(Substances(), QStringList({"Atranorin|75|cortex|12", "Zeorin|40|<null>|<null>"}));
    EXPECT_EQ(Rows("SELECT name FROM SubstancesBackup"), QStringList({"Old one"}));
    EXPECT_EQ(WaitForm->Caption(), "Updating substances");
    EXPECT_EQ(WaitForm->Label1->Caption(), "Inserting data");   // the last phase's
    EXPECT_FALSE(WaitForm->Visible());
    EXPECT_EQ(TestDialogs().Shown(), QStringList({"Complete"}));
    EXPECT_EQ(SubstanceDataDate, "1700000000");
    EXPECT_EQ(DatesFile(), "Substances\t1700000000\r\nLichens\t0");
}

TEST_F(UpdateFormTest, AnEmptyAnswerChangesNoTableAndHidesTheWaitWindow)
{
    // messagesBeforeHide differs because the lichen update hides the window before its message and
    // the substance update after.
    struct Case {
        const char* name;
        void (TUpdateForm::*handler)(TObject*);
        QString caption, label;
        QString emptyTarget;
        QString message;
        qsizetype messagesBeforeHide;
    };
    const Case cases[] = {
        {"lichens", &TUpdateForm::LichenUpdateButtonClick, "Lichen update", "Downloading data...",
         AttributeTarget("256"),
         "Data download failed. Database unchanged.", 0},
        // The substance update says so before it hides the window.
        {"substances", &TUpdateForm::SubstanceUpdateButtonClick, "Updating substances",
         "Downloading data", MetaboliteTarget,
         "Error connecting to internet", 1},
    };
    CreateWindows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDialogs().Reset();
        messagesAtHide.clear();
        // Only this one target answers empty; the update must stop at its download phase, as the
        // label shows, before any table changes.
        server.Route(c.emptyTarget, FakeResponse::Empty());
        ClickWithWaitWindow(c.handler);
        EXPECT_EQ(Lichens(), QStringList({"Old lichen|Old substance|Old"}));
        EXPECT_EQ(Substances(), QStringList({"Old one|10|<null>|7"}));
        EXPECT_EQ(WaitForm->Caption(), c.caption);
        EXPECT_EQ(WaitForm->Label1->Caption(), c.label);
        EXPECT_FALSE(WaitForm->Visible());
        EXPECT_EQ(TestDialogs().Shown(), QStringList({c.message}));
        EXPECT_EQ(messagesAtHide, QList<qsizetype>({c.messagesBeforeHide}));
    }
    // Neither failure writes the dates file.
    EXPECT_EQ(DatesFile(), "<none>");
}

TEST_F(UpdateFormTest, AClickWhileAnUpdateRunsIsRefused)
{
    CreateWindows();
    // Runs inside the lichen update's first round of pending messages, as a
    // menu command chosen meanwhile would.
    bool clickedWhileRunning = false;
    // Queued, the lambda runs only when the lichen update lets pending events through, i.e. while
    // it is running; the substance click made there must be refused.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&clickedWhileRunning] {
            clickedWhileRunning = UpdateIsRunning();
            UpdateForm->SubstanceUpdateButtonClick(nullptr);
        },
        Qt::QueuedConnection);
    ClickWithWaitWindow(&TUpdateForm::LichenUpdateButtonClick);
    QCoreApplication::processEvents();   // never leave the click queued past the test

    ASSERT_TRUE(clickedWhileRunning);

    EXPECT_FALSE(server.Requests().contains(MetaboliteTarget));
    // One request per attribute and none more: the refused substance update fetched nothing.
    EXPECT_EQ(server.Requests().size(), qsizetype(MorphologyAttributeIds.size()));
    EXPECT_EQ(Substances(), QStringList({"Old one|10|<null>|7"}));
    EXPECT_EQ(TestDialogs().Shown(), QStringList({"Complete"}));
    EXPECT_EQ(WaitForm->Caption(), "Lichen update");
}

TEST_F(UpdateFormTest, VersionCheckAsksTheVersionPageAndRemindsOfOldData)
{
    // Points the version check at the local server instead of the real version page.
    VersionPageAddress = server.BaseAddress() + "/Lichen/Version.html";
    server.Route("/Lichen/Version.html", FakeResponse::Ok("1.2.3.0\r\n", "text/html"));
    QFile dates(db.Dir() + "/UpdateDates.txt");
    ASSERT_TRUE(dates.open(QIODevice::WriteOnly));
    dates.write("Substances\t1600000000\r\nLichens\t1699990000");   // 1157 days, and recent
    dates.close();
    CreateWindows();
    // A value other than 60000 lets the test see that the check sets the timeout back afterwards.
    request.ConnectionTimeout = 1234;

    ClickWithWaitWindow(&TUpdateForm::VersionCheckButtonClick);

    EXPECT_EQ(server.Requests(), QStringList({"/Lichen/Version.html"}));
    // 1700000000 − 1600000000 = 100000000 s, which is 1157 whole days; the lichen date is 10000 s
    // old, under a day, so only the substance reminder is shown.
    EXPECT_EQ(TestDialogs().Shown(),
              QStringList({"Current Program Version: 1.2.2.0\r\nNew Version: 1.2.3.0\r\n\r\n View Help for link.",
                           "Update Substance database. Current data is 1157 days old."}));
    // The new-version text must not appear while the wait window is still up.
    EXPECT_EQ(messagesAtHide.first(), 0) << "hidden before the new-version message";
    EXPECT_FALSE(WaitForm->Visible());
    EXPECT_EQ(WaitForm->Caption(), "Checking for updates...");
    EXPECT_EQ(request.ConnectionTimeout, 60000);
    // The check loads both dates from the file into the settings.
    EXPECT_EQ(SubstanceDataDate, "1600000000");
    EXPECT_EQ(LichenDataDate, "1699990000");
}

TEST_F(UpdateFormTest, VersionCheckWithInternetOffEndsQuietlyAndRestoresTheTimeout)
{
    CreateWindows();
    // Switched off only after the windows exist; the check then asks nothing of the server and
    // shows no text, yet still restores the timeout.
    InternetEnabled = false;
    request.ConnectionTimeout = 1234;
    ClickWithWaitWindow(&TUpdateForm::VersionCheckButtonClick);
    EXPECT_EQ(WaitForm->Caption(), "Checking for updates...");
    EXPECT_FALSE(WaitForm->Visible());
    EXPECT_TRUE(TestDialogs().Shown().isEmpty());
    EXPECT_EQ(request.ConnectionTimeout, 60000);
    EXPECT_TRUE(server.Requests().isEmpty());
}

} // namespace
