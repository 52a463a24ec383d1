// Both updates from the menu against a portal that writes its JSON as common
// server encoders do by default ("/" as "\/", every letter outside ASCII as
// \uXXXX): every stored value reads as the JSON means it, and the user finds
// a lichen by its real name.
#include "LichenUpdateByMenu.h"
#include "support/QtPrinters.h"
#include "update/SubstanceUpdate.h"

#include "lichens/LichenList.h"

#include <QLineEdit>
#include <QTest>

namespace {

const QByteArray Substances[] = {
    R"("name":"Atranorin/chloroatranorin","A":75,"Notes":"See https://lichens.example/atranorin",)"
    R"("Lichens":"Lepraria finkii/lobificans, Parmelia sulcata","initialTimestamp":"t")",
    R"("name":"γ-Collatolic acid","A":40,"Notes":"called \"gamma\" \\ 𝐀","Lichens":"Lecanora gangaleoides",)"
    R"("initialTimestamp":"t")",
    R"("name":"Çatalcain","A":30,"Notes":null,"Lichens":"Usnea hirta","initialTimestamp":"t")",
};

class EscapingPortal : public ProgramWithPortal {
protected:
    void SetUp() override
    {
        // Rows an earlier version stored with the escapes left in.
        StartProgram([](FixtureDb& db) {
            db.InsertSubstance({{"name", "Atranorin\\/chloroatranorin"}, {"A", 75}});
            db.InsertLichen("Lepraria finkii\\/lobificans", "Atranorin\\/chloroatranorin", "Lepraria");
        });
        ServeEscapedPortalList(server, MetabolitePath, MetaboliteRecords(QList<QByteArray>(std::begin(Substances),
                                                                                          std::end(Substances))));
        server.Route("/portal/glossary/index.php", FakeResponse::Ok("<html></html>", "text/html"));
        for (int i = 0; i < int(MorphologyAttributeIds.size()); ++i) {
            std::vector<std::pair<QString, QString>> pairs = {{"Usnic acid", "Usnea species " + QString::number(i)}};
            if (i == 0)
                pairs = {{"atranorin/chloroatranorin", "Lepraria finkii/lobificans"},
                         {"γ-Collatolic acid", "Lecanora gangaleoides"},
                         {"Çatalcain", "Xanthoparmelia ağrıensis"},
                         {" (+)-usnic acid", "Usnea hirta"},
                         {R"(zeorin \"β\" (minor))", "Physcia caesia"},
                         {R"(gyrophoric acid\\)", "Umbilicaria \\u00e7\\ud835\\udc00"}};
            ServeEscapedPortalList(server, AttributePath(MorphologyAttributeIds[size_t(i)]), MorphologyRecords(pairs));
        }
    }

    static bool UpdateSubstanceDataFromMenu()
    {
        TestDialogs().Reset();
        TestDialogs().AnswerNext(mrOk);
        if (!ClickMenuItem(Form1->MainMenu1->MenuBar(), Form1->Data1, Form1->DownloadSubstanceData1))
            return false;
        return TestDialogs().Shown()
               == QStringList({"This will replace all existing Substance data. Continue?", "Complete"});
    }

    // Values that still hold a backslash, in either table.
    QString Backslashes()
    {
        return db.Scalar("SELECT (SELECT count(*) FROM Lichens WHERE instr(Lichen || Substance || Genus, char(92)))"
                         " + (SELECT count(*) FROM Substances WHERE instr(name || ifnull(Notes, '') || "
                         "ifnull(Lichens, ''), char(92)))");
    }
};

TEST_F(EscapingPortal, BothUpdatesStoreEveryValueAsTheJsonMeansIt)
{
    // The page really is written with the escapes.
    const QByteArray page = EscapedAsServersWrite(PortalListAnswer(
        MorphologyRecords({{"atranorin/chloroatranorin", "Xanthoparmelia ağrıensis"}}), "/x?limit=10000&offset=0"));
    ASSERT_TRUE(page.contains(R"("atranorin\/chloroatranorin")")) << page.toStdString();
    ASSERT_TRUE(page.contains(R"("Xanthoparmelia a\u011fr\u0131ensis")")) << page.toStdString();

    ASSERT_TRUE(UpdateSubstanceDataFromMenu());
    EXPECT_EQ(QueryRows(db, "SELECT name, Notes, Lichens FROM Substances ORDER BY rowid"),
              QStringList({"Atranorin/chloroatranorin|See https://lichens.example/atranorin|"
                           "Lepraria finkii/lobificans, Parmelia sulcata",
                           QString::fromUtf8("γ-Collatolic acid|called \"gamma\" \\ 𝐀|Lecanora gangaleoides"),
                           QString::fromUtf8("Çatalcain|<null>|Usnea hirta")}));

    ASSERT_TRUE(UpdateLichenDataFromMenu());
    EXPECT_EQ(QueryRows(db, "SELECT Lichen, Substance, Genus FROM Lichens ORDER BY rowid LIMIT 6"),
              QStringList({"Lepraria finkii/lobificans|atranorin/chloroatranorin|Lepraria",
                           QString::fromUtf8("Lecanora gangaleoides|γ-Collatolic acid|Lecanora"),
                           QString::fromUtf8("Xanthoparmelia ağrıensis|Çatalcain|Xanthoparmelia"),
                           "Usnea hirta|(+)-usnic acid|Usnea", QString::fromUtf8("Physcia caesia|zeorin \"β\"|Physcia"),
                           QString::fromUtf8("Umbilicaria ç𝐀|gyrophoric acid\\|Umbilicaria")}));
    // The record's lichen meets its downloaded pair: decoded alike, no
    // second row.
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM Lichens WHERE Lichen = 'Lecanora gangaleoides'"), "1");
    // Only the two backslashes the portal meant are left (in a note and a
    // substance); the rows an earlier version stored with escapes are gone
    // with the tables they were in.
    EXPECT_EQ(Backslashes(), "2");
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM Lichens WHERE Lichen LIKE '%\\/%'"), "0");

    // The user finds the lichen by its real name in the lichen list.
    ASSERT_TRUE(ClickMenuItem(Form1->MainMenu1->MenuBar(), Form1->Lichens1, Form1->ViewLichens1));
    QApplication::processEvents();
    ASSERT_TRUE(LichenListForm->Visible());
    auto* edit = qobject_cast<QLineEdit*>(LichenListForm->SearchWordEdit->Widget());
    ASSERT_TRUE(edit);
    edit->setFocus();
    QTest::keyClicks(edit, "finkii/lob");
    QApplication::processEvents();
    EXPECT_EQ(LichenListForm->LichenListBox->Items()->ToStringList(), QStringList({"Lepraria finkii/lobificans"}));
}

} // namespace
