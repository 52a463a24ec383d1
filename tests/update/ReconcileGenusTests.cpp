// The genus of the lichens that substance records list: each its own first
// word, whatever the name's length; an abbreviated genus, with or without its
// full stop, that of the name before it. Taken apart alone, then through a
// lichen update from the main window's menu and the genus filter's list the
// user opens.
#include "LichenUpdateByMenu.h"
#include "support/QtPrinters.h"
#include "update/Reconcile.h"

#include "identify/GenusList.h"

#include <QCheckBox>

// Found by the printer of the tests beside the row's type.
void PrintTo(const TLichenRow& row, std::ostream* os)
{
    *os << (row.Lichen + "|" + row.Substance + "|" + row.Genus).toStdString();
}

namespace {

// A row of substance S.
TLichenRow Row(const char* lichen, const char* genus, const char* substance = "S")
{
    // The braces fill TLichenRow in the order PrintTo prints it (lichen, substance, genus), so the
    // genus given second in the call lands in the third field.
    return {lichen, substance, genus};
}

// Each case runs ReconcileLichenNames with the carried genus set beforehand and checks both the
// rows and the genus it leaves behind. The stored names lose abbreviation stops, qualifiers and
// the accented letter; for example, Pa. reticulata becomes Pa reticulata of genus Parmelia.
TEST(ReconcileGenus, AListedLichenIsOfItsOwnGenusAndAnAbbreviationOfTheOneBefore)
{
    // genusBefore is what the genus argument holds on entry, as from an earlier update, and
    // genusAfter is what the call must leave in it for the next one.
    const struct {
        const char* title;
        std::vector<TSubstanceLichens> substances;
        QByteArray genusBefore;
        std::vector<TLichenRow> rows;
        QByteArray genusAfter;
    } cases[] = {
        {"a name of ten bytes after a longer one, abbreviations after an abbreviation",
         {{"S", "Cladonia rangiferina, Usnea alpa, Parmelia sulcata, P. saxatilis, P. caperata"}},
         "",
         {Row("Cladonia rangiferina", "Cladonia"), Row("Usnea alpa", "Usnea"), Row("Parmelia sulcata", "Parmelia"),
          Row("P saxatilis", "Parmelia"), Row("P caperata", "Parmelia")},
         "Parmelia"},
        {"eleven bytes as ten", {{"S", "Cladonia rangiferina, Usnea hirta"}}, "",
         {Row("Cladonia rangiferina", "Cladonia"), Row("Usnea hirta", "Usnea")}, "Usnea"},
        {"a short name first keeps no carried genus", {{"S", "Usnea alpa"}}, "Cladonia",
         {Row("Usnea alpa", "Usnea")}, "Usnea"},
        {"an abbreviation first in its list takes the genus of the row before, not a letter",
         {{"S1", "Parmelia sulcata, P. saxatilis"}, {"S2", "P. caperata, Usnea hirta"}},
         "",
         {Row("Parmelia sulcata", "Parmelia", "S1"), Row("P saxatilis", "Parmelia", "S1"),
          Row("P caperata", "Parmelia", "S2"), Row("Usnea hirta", "Usnea", "S2")},
         "Usnea"},
        {"an abbreviation first of all takes the downloaded genus", {{"S", "P. saxatilis"}}, "Lecanora",
         {Row("P saxatilis", "Lecanora")}, "Lecanora"},
        {"abbreviations with and without their full stop",
         {{"S", "Parmelia sulcata, P saxatilis, P. caperata, Pa perlata, Pa. reticulata, Usnea hirta, U florida"}},
         "",
         {Row("Parmelia sulcata", "Parmelia"), Row("P saxatilis", "Parmelia"), Row("P caperata", "Parmelia"),
          Row("Pa perlata", "Parmelia"), Row("Pa reticulata", "Parmelia"), Row("Usnea hirta", "Usnea"),
          Row("U florida", "Usnea")},
         "Usnea"},
        {"an abbreviation without its full stop first of all, then a name of three letters",
         {{"S", "P saxatilis, Lec allophana"}}, "Lecanora",
         {Row("P saxatilis", "Lecanora"), Row("Lec allophana", "Lec")}, "Lec"},
        {"a substance without a name lists no lichen",
         {{"", "Usnea hirta"}, {"  ", "Cladonia rangiferina"}, {"S", "Lecanora allophana"}}, "",
         {Row("Lecanora allophana", "Lecanora")}, "Lecanora"},
        {"a full stop as third byte, a name without letters between",
         {{"S", "Cladonia pyxidata, 12345 678, Cl. rangiformis"}},
         "",
         {Row("Cladonia pyxidata", "Cladonia"), Row("Cl rangiformis", "Cladonia")}, "Cladonia"},
        {"one word, qualifiers and an accented letter",
         {{"S", "Lecanora sp., Lecidea lapicidaé, Xanthoria parietina var. ectanea"}},
         "",
         {Row("Lecanora", "Lecanora"), Row("Lecidea lapicida", "Lecidea"), Row("Xanthoria parietina", "Xanthoria")},
         "Xanthoria"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // A copy is needed, since the case is const and the call writes the last genus back into
        // its argument.
        QByteArray genus = c.genusBefore;
        // On a mismatch, the rows are printed through the PrintTo above.
        EXPECT_EQ(ReconcileLichenNames(c.substances, genus), c.rows);
        EXPECT_EQ(genus, c.genusAfter);
    }
}

// Starts the program on a database of two substances whose lists mix full names with
// abbreviations, and on a portal whose attributes answer with lichens of other genera.
class ReconciledGenera : public ProgramWithPortal {
protected:
    void SetUp() override
    {
        StartProgram([](FixtureDb& db) {
            // Atranorin's list abbreviates Parmelia with one letter, with and without a full stop,
            // and also with two letters.
            db.InsertSubstance({{"name", "Atranorin"}, {"A", 75},
                                {"Lichens", "Cladonia rangiferina, Usnea alpa, Parmelia sulcata, P saxatilis, "
                                            "P. caperata, Pa perlata"}});
            // Salazinic acid opens with an abbreviation, so its genus can only come from the last
            // name of Atranorin's list, the Parmelia of Pa perlata.
            db.InsertSubstance({{"name", "Salazinic acid"}, {"A", 10}, {"Lichens", "P caperata, Usnea hirta, U. florida"}});
        });
        // Lichens of their own under every attribute, none of the listed ones.
        ServeAttributes([](int i) {
            // The number i keeps each attribute's lichen names apart.
            const QString n = QString::number(i);
            // Usnea recurs here and in the substance lists, while Lecanora comes only from these
            // answers; that is why Lecanora is in the genus list checked at the end.
            return std::vector<std::pair<QString, QString>>{{"Usnic acid", "Usnea species " + n},
                                                            {"Zeorin", "Lecanora species " + n}};
        });
    }
};

TEST_F(ReconciledGenera, ALichenUpdateStoresEachListedLichenWithItsGenusAndTheFilterListsNoLetter)
{
    // ASSERT, since the rows and the filter checked below come only from a finished update.
    ASSERT_TRUE(UpdateLichenDataFromMenu());
    // Ordered by rowid, the rows follow the lists in order. Names are stored without the
    // abbreviations' full stops, and U florida takes Usnea from Usnea hirta before it.
    EXPECT_EQ(QueryRows(db, "SELECT Lichen, Substance, Genus FROM Lichens "
                            "WHERE Substance IN ('Atranorin', 'Salazinic acid') ORDER BY rowid"),
              QStringList({"Cladonia rangiferina|Atranorin|Cladonia", "Usnea alpa|Atranorin|Usnea",
                           "Parmelia sulcata|Atranorin|Parmelia", "P saxatilis|Atranorin|Parmelia",
                           "P caperata|Atranorin|Parmelia", "Pa perlata|Atranorin|Parmelia",
                           "P caperata|Salazinic acid|Parmelia", "Usnea hirta|Salazinic acid|Usnea",
                           "U florida|Salazinic acid|Usnea"}));

    // The genus filter, switched on by a click on its box.
    QCheckBox* box = qobject_cast<QCheckBox*>(Form1->FilterGenusCheckBox->Widget());
    // The cast gives null when the filter's widget is not a check box, so ASSERT stops the test
    // before that pointer is used.
    ASSERT_TRUE(box);
    // The click lands five pixels in from the left edge, halfway down the box.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    // Lets the click's handlers run, so that the genus form is shown before it is checked.
    QApplication::processEvents();
    ASSERT_TRUE(GenusForm->Visible());
    // Each genus appears once, sorted, with no entry for the abbreviations P, Pa or U.
    EXPECT_EQ(GenusForm->GenusListBox->Items()->ToStringList(),
              QStringList({"Cladonia", "Lecanora", "Parmelia", "Usnea"}));
}

} // namespace
