/*
 * Tests the mapping between a substance record's fields and the form controls that carry each
 * field's Tag, and the window helpers that find, count and place the application's windows.
 * FormToRecord reads a whole form, SetControlByTag and ReadControlByTag work on one Tag, and
 * SetControlFromQuery copies a column of the main query's current row into a control.
 * FormFromQuery writes two substances into a fixture database, opens the program's connection and
 * registers it with SetMainDatabase, which TearDown clears again. AppWindows creates its windows
 * through Application and holds them in unique_ptrs, so each test's windows are deleted when its
 * fixture is.
 */
#include "core/FormMapping.h"
#include "support/QtPrinters.h"
#include "core/Queries.h"
#include "support/FixtureDb.h"
#include "support/ScriptedDialogs.h"
#include "support/WindowPlacement.h"
#include <gtest/gtest.h>

#include <memory>


namespace {

// A record window in miniature: the control kinds the Tags stand for, two
// edits sharing Tag 1, and controls that carry no field.
class TaggedForm : public TForm {
public:
    // Untagged (0) and Negative (-1) carry no field; EditA and EditA2 share Tag 1, and EditA is
    // made first, so it comes first in component order and is the one the mapping uses.
    explicit TaggedForm(TComponent* owner) : TForm(owner)
    {
        Untagged = Make<TEdit>(0);
        Negative = Make<TEdit>(-1);
        EditA = Make<TEdit>(1);
        EditA2 = Make<TEdit>(1);
        BefVis = Make<TCheckBox>(9);
        BefUVL = Make<TComboBox>(11);
        KResult = Make<TComboBox>(15);
        Notes = Make<TMemo>(25);
        Related = Make<TListBox>(26);
        Synonyms = Make<TMemo>(27);
        ClassEdit = Make<TEdit>(28);
    }
    // The form is both owner and parent of each control, so creation order is component order.
    template <class T> T* Make(int tag)
    {
        T* c = new T(this, this);
        c->Tag = tag;
        return c;
    }
    TEdit *Untagged, *Negative, *EditA, *EditA2, *ClassEdit;
    TCheckBox* BefVis;
    TComboBox *BefUVL, *KResult;
    TMemo *Notes, *Synonyms;
    TListBox* Related;
};

TEST(FormMapping, ReadsAndSetsTheFirstControlOfEachTag)
{
    // A form whose only control has no Tag gives a record with every field empty and a MatchScore
    // of 0.
    TForm plain(nullptr);
    (new TEdit(&plain, &plain))->SetText("ignored");
    TSubstanceRecord empty = FormToRecord(&plain);
    for (int i = 0; i < FieldCount; ++i) EXPECT_EQ(empty.Field(i), "") << i;
    EXPECT_EQ(empty.MatchScore, 0.0f);

    TaggedForm form(nullptr);
    form.Untagged->SetText("untouched");
    // Only EditA, the first control with Tag 1, takes the text; EditA2 stays empty.
    SetControlByTag(&form, 1, "42");
    SetControlByTag(&form, 9, "+");
    SetControlByTag(&form, 11, "Yellow");
    SetControlByTag(&form, 15, "K+ red");
    SetControlByTag(&form, 25, "line1\r\nline2");
    SetControlByTag(&form, 28, "Depside");
    // Tag 0 and a Tag with no control change nothing and raise nothing.
    SetControlByTag(&form, 0, "never");
    SetControlByTag(&form, 5, "no such control");
    EXPECT_EQ(form.EditA->Text(), "42");
    EXPECT_EQ(form.EditA2->Text(), "");
    EXPECT_TRUE(form.BefVis->Checked());
    EXPECT_EQ(form.Untagged->Text(), "untouched");

    form.EditA2->SetText("second");
    form.Negative->SetText("minus");
    // EditA2's "second" is not read, because EditA comes first for Tag 1; Negative's text reaches
    // no field.
    TSubstanceRecord r = FormToRecord(&form);
    EXPECT_EQ(r.A, "42");
    EXPECT_EQ(r.BefVis, "+");
    EXPECT_EQ(r.BefUVL, "Yellow");
    EXPECT_EQ(r.KResult, "K+ red");
    EXPECT_EQ(r.Notes, "line1\r\nline2");
    EXPECT_EQ(r.Class, "Depside");
    // Fields without a control on the form read as empty.
    EXPECT_EQ(r.name, "");
    EXPECT_EQ(r.B, "");

    // Any text but "+" unchecks; an unchecked box reads as the empty text.
    for (QString text : {"-", "", "yes", " +"}) {
        // Checking the box first makes each case prove that its text unchecks it.
        SetControlByTag(&form, 9, "+");
        SetControlByTag(&form, 9, text);
        EXPECT_FALSE(form.BefVis->Checked()) << text.toStdString();
        TSubstanceRecord one;
        one.BefVis = "stale";
        // The field is overwritten even though the unchecked box reads as empty.
        ReadControlByTag(&form, 9, one);
        EXPECT_EQ(one.BefVis, "");
    }
}

TEST(FormMapping, AddsItemsToEveryComboBoxKeepingTheirText)
{
    TaggedForm form(nullptr);
    form.BefUVL->SetText("Blue");
    // Each call appends to every combo box on the form, so both lists end up as Red, Green.
    AddItemToComboBoxes(&form, "Red");
    AddItemToComboBoxes(&form, "Green");
    for (TComboBox* combo : {form.BefUVL, form.KResult}) {
        ASSERT_EQ(combo->Items()->Count(), 2);
        EXPECT_EQ(combo->Items()->Strings(0), "Red");
        EXPECT_EQ(combo->Items()->Strings(1), "Green");
    }
    EXPECT_EQ(form.BefUVL->Text(), "Blue");
    EXPECT_EQ(form.KResult->Text(), "");
}

class FormFromQuery : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Related holds the one-letter name "A" next to full names.
        db.InsertSubstance({{"name", "Atranorin"}, {"A", 75}, {"BefVis", "+"}, {"BefUVS", "-"},
                            {"Related", "Chloroatranorin, Usnic, A"},
                            {"Synonyms", "atranorine, parmelin"}, {"Class", "Depside"}});
        // " +" has a leading space, so it must not check the box.
        db.InsertSubstance({{"name", "Zeorin"}, {"Related", "A, B"}, {"BefVis", " +"}});
        // The fixture's own handle is closed before the program's connection opens the file.
        db.CloseHandle();
        connection.Params = db.ConnectionParams();
        connection.Open();
        // The later RunQuery calls and SetControlFromQuery go through this connection and query.
        SetMainDatabase(&connection, &query);
    }
    // Clearing the registration keeps later code from reaching this fixture's connection after it
    // is destroyed.
    void TearDown() override { SetMainDatabase(nullptr, nullptr); }
    void Select(const QString& name) { RunQuery("SELECT * FROM Substances WHERE name = ?", {name}); }
    QStringList Items() { return form.Related->Items()->ToStringList(); }

    FixtureDb db;
    TSQLConnection connection;
    TSQLQuery query{&connection};
    TaggedForm form{nullptr};
};

TEST_F(FormFromQuery, FillsControlsByKind)
{
    Select("Atranorin");
    // Tag 10 has no control on TaggedForm, so its call only has to pass without effect.
    for (int tag : {1, 9, 10, 26, 27, 28}) SetControlFromQuery(&form, tag);
    EXPECT_EQ(form.EditA->Text(), "75");
    EXPECT_TRUE(form.BefVis->Checked());
    // Short names are listed too, so saving the record keeps them.
    EXPECT_EQ(Items(), QStringList({"Chloroatranorin", "Usnic", "A"}));
    // The comma-separated Synonyms become one memo line each, joined by CR LF.
    EXPECT_EQ(form.Synonyms->Text(), "atranorine\r\nparmelin");
    EXPECT_EQ(form.ClassEdit->Text(), "Depside");

    // Zeorin has no Synonyms or Class, so the memo and edit are emptied rather than left with
    // Atranorin's values.
    Select("Zeorin");
    for (int tag : {9, 26, 27, 28}) SetControlFromQuery(&form, tag);
    EXPECT_FALSE(form.BefVis->Checked());   // only exactly "+" checks
    // The list is replaced by the new row's names, not appended to.
    EXPECT_EQ(Items(), QStringList({"A", "B"}));
    EXPECT_EQ(form.Synonyms->Text(), "");
    EXPECT_EQ(form.ClassEdit->Text(), "");
}

TEST_F(FormFromQuery, AMissingColumnRaisesBeforeAnyControlChanges)
{
    form.EditA->SetText("keep");
    // The result has only the name column, so the column for Tag 1 is missing.
    RunQuery("SELECT name FROM Substances");
    EXPECT_THROW(SetControlFromQuery(&form, 1), EDatabaseError);
    EXPECT_EQ(form.EditA->Text(), "keep");
}

// Windows of the application, removed again at the end of each test.
class AppWindows : public ::testing::Test {
protected:
    // CreateForm fills f; the window is kept in windows so it is deleted when the fixture is.
    TForm* Window(const QString& name, int left, int top, int width, int height, int tag = 0)
    {
        TForm* f = nullptr;
        Application->CreateForm(f);
        f->Name = name;
        f->Tag = tag;
        f->SetBounds(left, top, width, height);
        windows.emplace_back(f);
        return f;
    }
    std::vector<std::unique_ptr<TForm>> windows;
};

TEST_F(AppWindows, LookupByNameTagAndVisibility)
{
    TForm* main = Window("TestMainForm", 0, 0, 400, 300);
    TForm* list = Window("TestListForm", 0, 0, 200, 100, 100);
    TForm* one = Window("TestOneForm", 0, 0, 200, 100, 101);
    TForm* config = Window("TestConfigForm", 0, 0, 200, 100, 2);
    TForm* copy = Window("TestCompare7", 0, 0, 200, 100, 101);
    // Counted from the starting value, since other windows may already be showing.
    int before = CountViewWindows();

    config->Show();
    one->Show();
    // Only shown windows count, and config's Tag 2 does not: config and one shown gives one more.
    EXPECT_EQ(CountViewWindows(), before + 1);
    list->Show();
    copy->Show();
    EXPECT_EQ(CountViewWindows(), before + 3);
    // Matches a part of the name of a shown window; hiding copy removes the match.
    EXPECT_TRUE(ShowingFormNameContains("TestCompare"));
    copy->Hide();
    EXPECT_FALSE(ShowingFormNameContains("TestCompare"));
    EXPECT_EQ(CountViewWindows(), before + 2);

    EXPECT_TRUE(IsFormShowing(one));
    // main was never shown.
    EXPECT_FALSE(IsFormShowing(main));
    EXPECT_TRUE(FormNameExists("TestCompare7"));
    // Name lookup is exact and case-sensitive: neither the lower-case name nor a prefix is found.
    EXPECT_FALSE(FormNameExists("testcompare7"));
    EXPECT_FALSE(FormNameExists("TestCompare"));
    EXPECT_EQ(FindFormByName("TestOneForm"), one);
    EXPECT_EQ(FindFormByName("NoSuchForm"), nullptr);
    for (TForm* f : {list, one, config}) f->Hide();
}

TEST_F(AppWindows, PlacesAroundTheMainWindowsCentreLine)
{
    // 801 / 2 = 400 in integer division, so 101 + 400 = 501.
    Window("TestMainForm", 101, 50, 801, 600);   // centre line at 101 + 400 = 501
    TForm* a = Window("TestA", 7, 20, 301, 200);
    TForm* b = Window("TestB", 9, 30, 250, 200);
    // A single window is centred on the line: 501 - 301 / 2 = 351; its top and width are kept.
    PlaceSideBySide(a);
    EXPECT_EQ(a->Left(), 501 - 150);
    EXPECT_EQ(a->Top(), 20);
    EXPECT_EQ(a->Width(), 301);
    // With two, a ends at the line (501 - 301 = 200) and b starts there, each keeping its own top.
    PlaceSideBySide(a, b);
    EXPECT_EQ(a->Left(), 501 - 301);
    EXPECT_EQ(b->Left(), 501);
    EXPECT_EQ(a->Top(), 20);
    EXPECT_EQ(b->Top(), 30);
    // Placing a window does not show it.
    EXPECT_FALSE(a->Visible());
}

// Placed before their first show, windows sized by their client area grow
// by the frame the show adds; they still meet at the centre line, frame to
// frame, and the one centred alone stays centred.
TEST_F(AppWindows, WindowsPlacedBeforeTheirFirstShowMeetAtTheCentreLine)
{
    Window("TestMainForm", 101, 50, 801, 600);   // centre line at 501
    TForm* a = Window("TestA", 7, 20, 301, 200);
    TForm* b = Window("TestB", 9, 30, 250, 200);
    TForm* c = Window("TestC", 9, 300, 250, 200);
    // Setting the client width marks each window as sized by its client area, so the first show
    // adds the frame.
    for (TForm* f : {a, b, c}) f->SetClientWidth(f->ClientWidth());
    const int widthBefore = a->Width();
    PlaceSideBySide(a, b);
    PlaceSideBySide(c);
    for (TForm* f : {a, b, c}) f->Show();
    ASSERT_GT(a->Width(), widthBefore);   // the frame came with the show
    ExpectSideBySideAt(a, b, 501);
    // c is centred by the width it has after the show.
    EXPECT_EQ(c->Left(), 501 - c->Width() / 2);
    for (TForm* f : {a, b, c}) f->Hide();
}

TEST_F(AppWindows, ArrangesOneComparisonCopyBesideTheRecordWindow)
{
    Window("TestMainForm", 100, 50, 800, 600);   // centre line at 500
    // Tag 100 marks the record window and 101 its comparison copies.
    TForm* record = Window("ViewRecordForm", 0, 40, 300, 400, 100);
    TForm* c1 = Window("Compare1", 0, 90, 320, 400, 101);
    ArrangeCompareWindows();
    // record ends at the centre line, 500 - 300 = 200, and Compare1 starts there; both keep their
    // tops.
    EXPECT_EQ(record->Left(), 200);
    EXPECT_EQ(c1->Left(), 500);
    EXPECT_EQ(record->Top(), 40);
    EXPECT_EQ(c1->Top(), 90);
}

TEST_F(AppWindows, ArrangesFourComparisonCopiesInARowAndACascade)
{
    Window("TestMainForm", 100, 50, 800, 600);
    TForm* record = Window("ViewRecordForm", 0, 40, 300, 400, 100);
    TForm* c1 = Window("Compare1", 0, 0, 301, 400, 101);
    TForm* c2 = Window("Compare2", 0, 0, 303, 400, 101);
    TForm* c3 = Window("Compare3", 0, 0, 300, 400, 101);
    TForm* c4 = Window("Compare4", 0, 0, 300, 400, 101);
    TForm* c6 = Window("Compare6", 5, 6, 300, 400, 101);   // after a gap: not reached
    ArrangeCompareWindows();
    // c1 is centred (500 - 301 / 2 = 350), record sits left of it (350 - 300 = 50), and c2 starts
    // at c1's right edge, 350 + 301 = 651.
    EXPECT_EQ(record->Left(), 500 - 450);
    EXPECT_EQ(record->Top(), 40);
    EXPECT_EQ(QPoint(c1->Left(), c1->Top()), QPoint(500 - 150, 40));
    EXPECT_EQ(QPoint(c2->Left(), c2->Top()), QPoint(500 + 151, 40));
    // Copies past the second cascade from the record window's place in steps of 60: c3 at (110,
    // 100), c4 at (170, 160).
    EXPECT_EQ(QPoint(c3->Left(), c3->Top()), QPoint(50 + 60, 40 + 60));
    EXPECT_EQ(QPoint(c4->Left(), c4->Top()), QPoint(50 + 120, 40 + 120));
    // Compare5 is missing, so Compare6 is never reached and keeps its place.
    EXPECT_EQ(QPoint(c6->Left(), c6->Top()), QPoint(5, 6));
    EXPECT_EQ(c2->Width(), 303);
}

} // namespace
