/*
 * Fills a small substance and lichen database in its own folder, copies the default search config
 * next to it and makes that folder the working directory. It then points the internet probe at a
 * local server, resets shared globals and creates every form, in that order. TearDown frees the
 * forms in reverse order, resets globals and settings again and restores the old working
 * directory. The static helpers read the spot list and the lichen list back as caption strings.
 */
#pragma once
// The main window with the windows it talks to, built on a small database in
// a temporary working folder, the internet probe answered by a local server.
#include "support/FakeHttpServer.h"
#include "support/FileBytes.h"
#include "support/FixtureDb.h"
#include "support/ScriptedDialogs.h"

#include "config/Cune.h"
#include "config/SearchConfig.h"
#include "core/HelpWindow.h"
#include "core/HintWindow.h"
#include "core/MainWindow.h"
#include "core/Settings.h"
#include "core/WaitWindow.h"
#include "framework/Text.h"
#include "identify/GenusList.h"
#include "identify/GroupList.h"
#include "identify/InputValues.h"
#include "identify/RFCalculator.h"
#include "lichens/LichenMatches.h"
#include "update/UpdateDates.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

// Substances: two near A 75 / C 79 (spot 1), one at A 40 / C 30 (spot 2),
// two elsewhere. Every listed substance is named by some lichen row.
inline void FillMainWindowDb(FixtureDb& db)
{
    // Atranorin at 75/79 and Chloroatranorin at 74/78 both lie within one unit of spot 1 on A and
    // C. Some Related names, such as Zz and Salaz, match no inserted substance and are kept as
    // given.
    db.InsertSubstance({{"name", "Atranorin"}, {"A", 75}, {"B", 73}, {"C", 79}, {"BefUVL", "Yellow"},
                        {"GroupName", "Depsides"}, {"Related", "Chloroatranorin, Orphanic acid"}});
    db.InsertSubstance({{"name", "Chloroatranorin"}, {"A", 74}, {"B", 72}, {"C", 78}, {"GroupName", "Depsides"},
                        {"Related", "Atranorin, Zz"}});
    db.InsertSubstance({{"name", "Norstictic acid"}, {"A", 40}, {"B", 32}, {"C", 30}, {"GroupName", "Depsidones"},
                        {"Related", "Salaz"}});
    db.InsertSubstance({{"name", "Salazinic acid"}, {"A", 10}, {"B", 4}, {"C", 8}, {"GroupName", "Depsidones"}});
    db.InsertSubstance({{"name", "Zeorin"}, {"A", 34}, {"B", 33}, {"C", 39}, {"GroupName", "Terpenoids"},
                        {"Related", "Lobaric acid"}});
    // Counted from these rows, Atranorin is named by four lichens and Chloroatranorin by one:
    // Cladonia rangiferina, which holds both. Each lichen's genus is the first word of its name.
    db.InsertLichen("Parmelia sulcata", "Atranorin", "Parmelia");
    db.InsertLichen("Parmelia sulcata", "Salazinic acid", "Parmelia");
    db.InsertLichen("Parmelia saxatilis", "Atranorin", "Parmelia");
    db.InsertLichen("Parmelia saxatilis", "Salazinic acid", "Parmelia");
    db.InsertLichen("Parmelia saxatilis", "Norstictic acid", "Parmelia");
    db.InsertLichen("Physcia aipolia", "Atranorin", "Physcia");
    db.InsertLichen("Physcia aipolia", "Zeorin", "Physcia");
    db.InsertLichen("Cladonia rangiferina", "Chloroatranorin", "Cladonia");
    db.InsertLichen("Cladonia rangiferina", "Atranorin", "Cladonia");
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before setCurrent below, so TearDown can go back to it.
        oldDir = QDir::currentPath();
        FillMainWindowDb(db);
        // The handle is closed once the rows are written, before any window is created.
        db.CloseHandle();
        QFile::copy(QStringLiteral(QS_SOURCE_DIR "/data/Default.scfg"), db.Dir() + "/Default.scfg");
        // From here on, relative paths such as Default.scfg resolve inside the database folder.
        QDir::setCurrent(db.Dir());
        // Any request for "/" gets a 200 page, so the probe finds the internet up.
        server.Route("/", FakeResponse::Ok("<html>up</html>"));
        InternetProbeAddress = server.Url("/");
        // Called before CreateWindows so the forms start from these defaults, and again in
        // TearDown so no test inherits another's spots or flags.
        ResetGlobals();
        CreateWindows();
        TestDialogs().Reset();
    }
    void TearDown() override
    {
        DeleteWindows();
        ResetGlobals();
        ResetSettings();
        QDir::setCurrent(oldDir);
    }

    static void ResetGlobals()
    {
        Spots.clear();
        CuneControls.clear();
        SpotsSaved = true;
        InternetEnabled = true;
        ChoosingCuneControl = false;
        SearchConfigSaved = true;
        SortColumn = 0;
        LichenDataDate = "0";
        SubstanceDataDate = "0";
        // Fixes the program's clock at zero for the whole test.
        SetUnixNowForTesting(0);
    }

    void CreateWindows()
    {
        // Form1 is created first and freed last in DeleteWindows.
        Application->CreateForm(Form1);
        Application->CreateForm(InputSpotValuesForm);
        Application->CreateForm(SearchConfigForm);
        Application->CreateForm(HelpForm);
        Application->CreateForm(LichenMatchesForm);
        Application->CreateForm(WaitForm);
        Application->CreateForm(CuneForm);
        Application->CreateForm(RFForm);
        Application->CreateForm(GenusForm);
        Application->CreateForm(HintForm);
        Application->CreateForm(GroupForm);
    }

    // Nulls the global pointer after deleting it, so code that checks the pointer sees no form
    // rather than a dangling one.
    template <class T> static void Free(T*& form)
    {
        delete form;
        form = nullptr;
    }
    static void DeleteWindows()
    {
        Free(GroupForm);
        Free(HintForm);
        Free(GenusForm);
        Free(RFForm);
        Free(CuneForm);
        Free(WaitForm);
        Free(LichenMatchesForm);
        Free(HelpForm);
        Free(SearchConfigForm);
        Free(InputSpotValuesForm);
        Free(Form1);
    }

    // Only the name and the A and C values are set; every other field keeps its default.
    static TSubstanceRecord Spot(int n, const QString& a, const QString& c)
    {
        TSubstanceRecord r;
        r.name = QStringLiteral("Spot %1").arg(n);
        r.A = a;
        r.C = c;
        return r;
    }
    // Spot 1 near Atranorin, spot 2 at Norstictic acid.
    static void TwoSpots()
    {
        Spots = {Spot(1, "75", "79"), Spot(2, "40", "30")};
        SortColumn = 100;
    }

    // Captions are returned in the list's current row order, so they reflect any sorting.
    static QStringList Captions()
    {
        QStringList c;
        for (int i = 0; i < Form1->SpotListView->Items()->Count(); ++i)
            c << Form1->SpotListView->Items()->Item(i)->Caption();
        return c;
    }
    static QStringList LichenLines()
    {
        return LichenMatchesForm->LichenListBox->Items()->ToStringList();
    }
    // Returns the first row whose caption matches exactly, or nullptr when none does.
    static TListItem* Row(const QString& caption)
    {
        for (int i = 0; i < Form1->SpotListView->Items()->Count(); ++i)
            if (Form1->SpotListView->Items()->Item(i)->Caption() == caption)
                return Form1->SpotListView->Items()->Item(i);
        return nullptr;
    }
    // Builds a path in the database folder, which is also the working directory after SetUp.
    QString Path(const QString& name) const { return db.Dir() + "/" + name; }

    FixtureDb db;
    FakeHttpServer server;
    QString oldDir;
};
