// The lichen search of the main window when the Lichens table holds a pair
// more than once: after a lichen update whose portal lists the pair under
// two attributes, and on a database an earlier version left so. As the user
// meets it: the substance row clicked, the count on "View Lichens" and over
// the row, the button clicked in either mode, "All Matches" clicked.
#include "update/LichenUpdateByMenu.h"

#include "core/HintWindow.h"
#include "lichens/LichenMatches.h"
#include "support/PointerInput.h"
#include "support/QtPrinters.h"

#include <QTest>

namespace {

class LichenPairHeldTwice : public ProgramWithPortal {
protected:
    void SetUp() override
    {
        // One spot at A 75, C 79 matches Atranorin and Chloroatranorin.
        StartProgram([](FixtureDb& db) {
            db.InsertSubstance({{"name", "Atranorin"}, {"A", 75}, {"B", 73}, {"C", 79}});
            db.InsertSubstance({{"name", "Chloroatranorin"}, {"A", 74}, {"B", 72}, {"C", 78}});
            db.InsertSubstance({{"name", "Zeorin"}, {"A", 34}, {"B", 33}, {"C", 39}});
        });
    }

    static void MatchOneSpot()
    {
        TSubstanceRecord spot;
        spot.name = QStringLiteral("Spot 1");
        spot.A = QStringLiteral("75");
        spot.C = QStringLiteral("79");
        Spots = {spot};
        SortColumn = 100;
        Form1->MatchAllSpots();
        Form1->ViewLichensButton->SetEnabled(true);   // as after "Add TLC Spot"
        QApplication::processEvents();
    }

    static QTreeWidget* Tree() { return Form1->SpotListView->Tree(); }
    static QPoint RowPoint(const QString& caption) { return RowCaptionPoint(Tree(), caption); }
    static QString HintOver(const QString& caption)
    {
        // Qt drops a move to where the pointer already is: start elsewhere.
        QTest::mouseMove(Form1->Button1->Widget(), QPoint(3, 3));
        QTest::mouseMove(Tree()->viewport(), RowPoint(caption));
        return HintForm->Visible() ? HintForm->Panel->Caption() : QStringLiteral("<hidden>");
    }
    static void ClickMatchMode(const QString& caption)
    {
        if (!ClickRadioButton(LichenMatchesForm->MatchRadio->Widget(), caption))
            ADD_FAILURE() << "no match mode " << caption.toStdString();
    }
    static QStringList MatchLines() { return LichenMatchesForm->LichenListBox->Items()->ToStringList(); }

    // Parmelia sulcata and Physcia aipolia hold Atranorin alone, Cladonia
    // rangiferina holds it with Chloroatranorin; whatever rows say so, each
    // lichen is counted and listed once.
    static void ExpectEachLichenOnce()
    {
        TestDialogs().Reset();
        MatchOneSpot();
        ASSERT_EQ(Tree()->findItems("Chloroatranorin", Qt::MatchExactly).size(), 1);

        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, RowPoint("Atranorin"));
        EXPECT_EQ(Form1->ViewLichensButton->Caption(), "3 Lichens");
        EXPECT_EQ(HintOver("Atranorin"), "3 Lichens");
        EXPECT_EQ(HintOver("Chloroatranorin"), "1 Lichen");

        QTest::mouseClick(Form1->ViewLichensButton->Widget(), Qt::LeftButton);
        ASSERT_TRUE(LichenMatchesForm->Visible());
        const QStringList inexact = {"Substances:",      "Atranorin",       "",
                                     "Lichens:",         "Parmelia sulcata", "Physcia aipolia",
                                     "Cladonia rangiferina"};
        EXPECT_EQ(MatchLines(), inexact);
        ClickMatchMode("Exact");
        EXPECT_EQ(MatchLines(),
                  QStringList({"Substances:", "Atranorin", "", "Lichens:", "Parmelia sulcata", "Physcia aipolia"}));
        ClickMatchMode("Inexact");
        EXPECT_EQ(MatchLines(), inexact);

        // Both substances: Cladonia rangiferina once.
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, Qt::ControlModifier, RowPoint("Chloroatranorin"));
        ASSERT_EQ(Form1->SpotListView->SelCount(), 2);
        EXPECT_EQ(Form1->ViewLichensButton->Caption(), "1 Lichens");
        QTest::mouseClick(Form1->AllLichensButton->Widget(), Qt::LeftButton);
        EXPECT_EQ(MatchLines(), QStringList({"Substances:", "Atranorin", "Chloroatranorin", "Lichens:",
                                             "Cladonia rangiferina", ""}));
        EXPECT_TRUE(TestDialogs().Messages().isEmpty());
    }
};

TEST_F(LichenPairHeldTwice, AfterALichenUpdateListingAPairUnderTwoAttributes)
{
    // The first two attributes both list Parmelia sulcata and Cladonia
    // rangiferina with Atranorin; every attribute has lichens of its own.
    ServeAttributes([](int i) {
        const QString n = QString::number(i);
        std::vector<std::pair<QString, QString>> pairs = {{"Usnic acid", "Usnea species " + n},
                                                          {"Zeorin", "Lecanora species " + n}};
        if (i == 0)
            pairs.insert(pairs.end(), {{"Atranorin", "Parmelia sulcata"}, {"Atranorin", "Physcia aipolia"},
                                       {"Atranorin", "Cladonia rangiferina"},
                                       {"Chloroatranorin", "Cladonia rangiferina"}});
        if (i == 1)
            pairs.insert(pairs.end(), {{"Atranorin", "Cladonia rangiferina"}, {"Atranorin", "Parmelia sulcata"}});
        return pairs;
    });
    ASSERT_TRUE(UpdateLichenDataFromMenu());
    ExpectEachLichenOnce();
}

TEST_F(LichenPairHeldTwice, OnADatabaseAnEarlierVersionLeftWithRepeatedRows)
{
    const char* const rows[][2] = {
        {"Parmelia sulcata", "Atranorin"},        {"Physcia aipolia", "Atranorin"},
        {"Cladonia rangiferina", "Chloroatranorin"}, {"Parmelia sulcata", "Atranorin"},
        {"Cladonia rangiferina", "Atranorin"},    {"Physcia aipolia", "ATRANORIN"},
        {"Cladonia rangiferina", "Chloroatranorin"}, {"Cladonia rangiferina", "Atranorin"},
        {"Parmelia sulcata", "atranorin"},
    };
    for (const auto& r : rows)
        db.InsertLichen(r[0], r[1], QString(r[0]).section(' ', 0, 0));
    db.CloseHandle();
    ExpectEachLichenOnce();
}

// Many lichens, each held twice, then a second substance searched in the same
// session: each lichen once, in the order its first row came, and the second
// list is not thinned by what the first search saw.
TEST_F(LichenPairHeldTwice, ManyLichensThenAnotherSubstanceEachOnceInFirstRowOrder)
{
    const int n = 1500;
    const auto name = [](int i) { return QStringLiteral("Lecanora n%1").arg(i, 4, 10, QLatin1Char('0')); };
    QStringList firstOrder;
    db.Exec("BEGIN");
    for (int i = 0; i < n; ++i) {   // every seventh first, then the rest
        const int k = (i * 7) % n;
        db.InsertLichen(name(k), "Atranorin", "Lecanora");
        firstOrder << name(k);
    }
    for (int i = n - 1; i >= 0; --i)
        db.InsertLichen(name(i), i % 2 ? "atranorin" : "Atranorin", "Lecanora");
    for (int i : {0, 7, 1499, 14, 7})   // the first search's first lichens among them
        db.InsertLichen(name(i), "Chloroatranorin", "Lecanora");
    db.Exec("COMMIT");
    db.CloseHandle();
    MatchOneSpot();

    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, RowPoint("Atranorin"));
    EXPECT_EQ(Form1->ViewLichensButton->Caption(), QString("%1 Lichens").arg(n));
    QTest::mouseClick(Form1->ViewLichensButton->Widget(), Qt::LeftButton);
    ASSERT_TRUE(LichenMatchesForm->Visible());
    EXPECT_EQ(MatchLines().mid(4), firstOrder);

    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, RowPoint("Chloroatranorin"));
    EXPECT_EQ(Form1->ViewLichensButton->Caption(), "4 Lichens");
    QTest::mouseClick(Form1->ViewLichensButton->Widget(), Qt::LeftButton);
    EXPECT_EQ(MatchLines().mid(4), QStringList({name(0), name(7), name(1499), name(14)}));
}

} // namespace
