#pragma once
// The whole program on a small database in a temporary working folder, with
// a local portal: the lichen update as the user runs it, from the main
// window's menu bar against the portal's attribute lists.
#include "UpdateTestKit.h"
#include "core/program_state_kit.h"
#include "support/FakeHttpServer.h"
#include "support/MenuInput.h"

#include "core/Entry.h"
#include "core/MainWindow.h"
#include "core/Settings.h"
#include "update/LichenUpdate.h"

#include <QApplication>
#include <QTreeWidget>
#include <functional>

class ProgramWithPortal : public ::testing::Test {
protected:
    // `fill` puts the test's rows into the database before the program opens it.
    void StartProgram(const std::function<void(FixtureDb&)>& fill)
    {
        fill(db);
        ASSERT_TRUE(QFile::copy(QStringLiteral(QS_SOURCE_DIR "/data/Default.scfg"), db.Dir() + "/Default.scfg"));
        db.CloseHandle();
        ASSERT_TRUE(QDir::setCurrent(db.Dir()));
        server.Route("/", FakeResponse::Ok("<html>up</html>"));
        InternetProbeAddress = server.Url("/");
        PortalBaseAddress = server.BaseAddress();
        CreateAllForms();
        Form1->Show();
        Form1->BringToFront();
        QApplication::processEvents();
        TestDialogs().Reset();
    }

    // Every attribute's list of (substance, lichen) pairs, by the attribute's
    // place among the portal's attributes.
    void ServeAttributes(const std::function<std::vector<std::pair<QString, QString>>(int)>& pairs)
    {
        for (int i = 0; i < int(MorphologyAttributeIds.size()); ++i)
            ServePortalList(server, AttributePath(MorphologyAttributeIds[size_t(i)]), MorphologyRecords(pairs(i)));
    }

    // Lichens > "Update Lichen Data", its question answered OK; whether it
    // ended "Complete" with nothing else said.
    static bool UpdateLichenDataFromMenu()
    {
        TestDialogs().Reset();
        TestDialogs().AnswerNext(mrOk);
        if (!ClickMenuItem(Form1->MainMenu1->MenuBar(), Form1->Lichens1, Form1->UpdateLichenData1))
            return false;
        return TestDialogs().Shown() ==
               QStringList({"This will replace all existing Lichen data. Continue?", "Complete"});
    }

    FixtureDb db;
    FakeHttpServer server;
    // Last, so the windows are gone before the server and the database folder.
    SavedProgramState saved;
};
