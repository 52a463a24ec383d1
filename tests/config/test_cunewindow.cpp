// The cune window: building the control list, its file, the correction it
// feeds into the spot list, and the commands it refuses.
#include "test_searchconfigwindow_kit.h"
#include "core/Queries.h"
#include "substances/ViewRecord.h"
#include "support/FileBytes.h"
#include "support/ListInput.h"
#include "support/RefusingDisk.h"

#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

#include <functional>

namespace {

// Each test starts with two substances in the database, Atranorin (A 30, HPLC 20) and Zeorin (A
// 60); these become the values of the "Published" rows, and CreateCuneWindows builds the cune
// window and the windows it works with.
class CuneWindow : public ConfigWindows {
protected:
    void SetUp() override
    {
        ConfigWindows::SetUp();
        db.InsertSubstance({{"name", "Atranorin"}, {"A", 30}, {"HPLC", 20}});
        db.InsertSubstance({{"name", "Zeorin"}, {"A", 60}});
        CreateCuneWindows();
    }
    void TearDown() override
    {
        delete ViewRecordForm;   // made by the tests that pick from the substance list
        // Cleared so that PickControl in the next test creates the form again instead of reusing a
        // deleted one.
        ViewRecordForm = nullptr;
        ConfigWindows::TearDown();
    }
    // One control with its local values, as the user enters it.
    static void AddControl(const QString& name, const QString& a, const QString& hplc = {})
    {
        // AddCuneControl adds only the published row; the typed values then become the local row
        // when Add is clicked.
        AddCuneControl(name);
        CuneForm->AEdit->SetText(a);
        CuneForm->HPLCEdit->SetText(hplc);
        CuneForm->AddButton->Click();
    }
    // Each row reads as its caption plus its first sub-item, the A value, e.g. "Atranorin -
    // Published 30".
    static QStringList Rows()
    {
        QStringList out;
        TListItems* items = CuneForm->CuneListView->Items();
        for (int i = 0; i < items->Count(); ++i)
            out << items->Item(i)->Caption() + " " + items->Item(i)->SubItems()->Strings(0);
        return out;
    }
    static void Select(int row)
    {
        CuneForm->CuneListView->ClearSelection();
        // A row of -1 leaves nothing selected, which the tests use to try commands that need a
        // selection.
        if (row >= 0)
            CuneForm->CuneListView->Items()->Item(row)->SetSelected(true);
    }
    // A click through the window at a point of a widget, so Qt finds what
    // lies under the pointer itself.
    static void ClickAt(QWidget* widget, const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
    {
        QWidget* window = widget->window();
        // The click goes to the top-level window's handle at the point mapped into that window,
        // and processEvents lets the selection or menu it causes appear before the caller checks.
        QTest::mouseClick(window->windowHandle(), button, {}, widget->mapTo(window, at));
        QApplication::processEvents();
    }
    static void Press(TControl* control) { ClickAt(control->Widget(), control->Widget()->rect().center()); }
    static QPoint RowPoint(int row)
    {
        QTreeWidget* tree = CuneForm->CuneListView->Tree();
        // visualItemRect is in viewport coordinates, so the point lies inside the row at x 30,
        // halfway down it.
        return {30, tree->visualItemRect(tree->topLevelItem(row)).center().y()};
    }
    // A control picked as the user does: the tool button, then a double-click
    // on its name in the substance list.
    static void PickControl(const QString& name)
    {
        if (!ViewRecordForm)
            Application->CreateForm(ViewRecordForm);   // the pick also shows the record
        Press(CuneForm->AddCuneIcon);
        // The tool button must open the substance list; the double-click on the name is what adds
        // the control.
        ASSERT_TRUE(RecordListForm->Visible());
        ASSERT_TRUE(DoubleClickLine(RecordListForm->RecordListBox->List(), name));
    }
    // Right-click on a row, then Edit in the pop-up that opens.
    static void EditByPopUp(int row)
    {
        QMenu* menu = CuneForm->PopupMenu1->SubMenu();
        ClickAt(CuneForm->CuneListView->Tree()->viewport(), RowPoint(row), Qt::RightButton);
        ASSERT_TRUE(menu->isVisible());
        // The Edit entry is clicked at the centre of its own area in the menu, as the user would.
        ClickAt(menu, menu->actionGeometry(CuneForm->Edit1->Action()).center());
    }
    // The panel counts as open only when both the A edit and the Add button are enabled.
    static bool PanelEnabled() { return CuneForm->AEdit->Enabled() && CuneForm->AddButton->Enabled(); }
    static bool AcceptAndSaveEnabled()
    {
        // Accept and Save are always enabled together; the helper checks that and then reports
        // either one.
        EXPECT_EQ(CuneForm->AcceptButton->Enabled(), CuneForm->SaveCuneIcon->Enabled());
        return CuneForm->AcceptButton->Enabled();
    }
};

// Expected file after the first test: the published rows take A and HPLC from the database and the
// local rows the typed values; Zeorin has no HPLC, so its rows have no HPLC line.
const QByteArray PlateFile = "Name: Atranorin\r\nA: 30\r\nHPLC: 20\r\n\r\n"
                             "Name: Atranorin\r\nA: 27\r\nHPLC: 18\r\n\r\n"
                             "Name: Zeorin\r\nA: 60\r\n\r\n"
                             "Name: Zeorin\r\nA: 50\r\n\r\n";

TEST_F(CuneWindow, ControlsFileAndCorrectedSpot)
{
    CuneForm->Show();
    EXPECT_FALSE(PanelEnabled());   // shown with an empty list
    EXPECT_FALSE(AcceptAndSaveEnabled());

    // One published row is not a whole pair, so Accept and Save stay off while the panel waits for
    // the local values.
    AddCuneControl("Atranorin");
    EXPECT_TRUE(PanelEnabled());
    EXPECT_EQ(Rows(), QStringList({"Atranorin - Published 30"}));
    EXPECT_FALSE(AcceptAndSaveEnabled());
    CuneForm->AEdit->SetText("27");
    CuneForm->HPLCEdit->SetText("18");
    // Adding the local row closes the panel and empties its edits; with two rows the list is
    // complete and Accept and Save come on.
    CuneForm->AddButtonClick(nullptr);
    EXPECT_FALSE(PanelEnabled());
    EXPECT_EQ(CuneForm->AEdit->Text(), "");
    EXPECT_TRUE(AcceptAndSaveEnabled());
    AddControl("Zeorin", "50");
    EXPECT_EQ(Rows(), QStringList({"Atranorin - Published 30", "Atranorin - Local 27", "Zeorin - Published 60",
                                   "Zeorin - Local 50"}));
    EXPECT_EQ(CuneControls[1].HPLC, "18");
    // B was never typed, so the local record keeps it empty.
    EXPECT_EQ(CuneControls[1].B, "");

    const QString path = InDir("Plate 1.cune");
    // The next file dialog returns this path, so the save goes there without a user.
    TestDialogs().NextFileName(path);
    CuneForm->SaveCuneIconClick(nullptr);
    EXPECT_EQ(FileBytes(path, "<missing>"), PlateFile);
    ASSERT_EQ(TestDialogs().FileRequests().size(), 1u);
    EXPECT_EQ(TestDialogs().FileRequests()[0].Filter, "cune files (*.cune)|*.cune");
    // Once the file is written, the main window's label shows its display name.
    EXPECT_EQ(Form1->CuneLabel->Caption(), "Plate 1");

    // Accept: the spot list gets the corrected row of the spot.
    TSubstanceRecord spot;
    spot.name = "Spot 1";
    spot.A = "40";
    Spots = {spot};
    CuneForm->AcceptButtonClick(nullptr);
    // Accept hides the window and turns "Apply Cune" on.
    EXPECT_FALSE(CuneForm->Visible());
    EXPECT_TRUE(Form1->ApplyCuneCheckBox->Checked());
    TListItems* list = Form1->SpotListView->Items();
    ASSERT_GE(list->Count(), 2);
    EXPECT_EQ(list->Item(0)->Caption(), "Spot 1");
    // The spot's own row stays first, and a "- Cune" row with the corrected value follows it.
    EXPECT_EQ(list->Item(1)->Caption(), "Spot 1 - Cune");
    // Sub-item 0 holds A; the spot's A of 40 appears corrected as 45.
    EXPECT_EQ(list->Item(1)->SubItems()->Strings(0), "45");
    EXPECT_TRUE(TestDialogs().Messages().isEmpty());

    // Reading the file back gives the same list.
    const TCuneControls saved = CuneControls;
    CuneControls.clear();
    RefillCuneList();
    Form1->CuneLabel->SetCaption("");
    TestDialogs().NextFileName(path);
    CuneForm->LoadCuneIconClick(nullptr);
    ASSERT_EQ(CuneControls.size(), 4u);
    for (size_t i = 0; i < saved.size(); ++i)
        for (int f = 0; f <= 8; ++f)
            EXPECT_EQ(CuneControls[i].Field(f), saved[i].Field(f)) << i << " field " << f;
    EXPECT_EQ(Rows().size(), 4);
    // A load shows the window with the panel closed, since the loaded list is already complete.
    EXPECT_TRUE(CuneForm->Visible());
    EXPECT_FALSE(PanelEnabled());
    EXPECT_TRUE(Form1->ApplyCuneCheckBox->Enabled());
    EXPECT_EQ(Form1->CuneLabel->Caption(), "Plate 1");
    // The second file request is the one made by the load.
    EXPECT_EQ(TestDialogs().FileRequests()[1].Filter, "Cune Files (*.cune)|*.cune");
}

// The main window names a cune file only once the controls are in it: a
// save the disk refuses leaves the label (and the old file) as they were.
TEST_F(CuneWindow, TheMainWindowsLabelNamesACuneFileOnlyOnceItIsWritten)
{
    CuneForm->Show();
    AddControl("Atranorin", "27", "18");
    ASSERT_TRUE(AcceptAndSaveEnabled());
    Form1->CuneLabel->SetCaption("Plate 1");   // the file loaded before
    const QString path = InDir("Plate 2.cune");
    const QByteArray old = "Name: Zeorin\r\nA: 60\r\n\r\nName: Zeorin\r\nA: 50\r\n\r\n";
    WriteBytes(path, old);

    // The save runs through RunOnRefusingDisk; the lambda's result becomes the child's exit code,
    // 0 meaning the label still read "Plate 1" after the save.
    const TChildRun refused = RunOnRefusingDisk(10, [&] {
        TestDialogs().NextFileName(path);
        QTest::mouseClick(CuneForm->SaveCuneIcon->Button(), Qt::LeftButton);
        return Form1->CuneLabel->Caption() == "Plate 1" ? 0 : 1;
    });
    EXPECT_EQ(refused.ExitCode, 0);
    // The file keeps its old bytes, and exactly one message was shown for the refused save.
    EXPECT_EQ(FileBytes(path), old);
    ASSERT_EQ(refused.Shown.size(), 1);
    EXPECT_TRUE(refused.Shown[0].startsWith("Unable to create or open file")) << refused.Shown[0].toStdString();

    TestDialogs().NextFileName(path);
    // The same save on a normal disk overwrites the file and only then renames the label.
    QTest::mouseClick(CuneForm->SaveCuneIcon->Button(), Qt::LeftButton);
    EXPECT_EQ(Form1->CuneLabel->Caption(), "Plate 2");
    // The published Atranorin row takes A 30 and HPLC 20 from the database; the local row takes 27
    // and 18.
    EXPECT_EQ(FileBytes(path), "Name: Atranorin\r\nA: 30\r\nHPLC: 20\r\n\r\nName: Atranorin\r\nA: 27\r\nHPLC: 18\r\n\r\n");
}

TEST_F(CuneWindow, RefusedCommandsLeaveTheListAsItWas)
{
    CuneForm->Show();
    // "Add to table" before any control.
    CuneForm->AddButtonClick(nullptr);
    EXPECT_TRUE(CuneControls.empty());
    // The refused add shows one message.
    EXPECT_EQ(TestDialogs().Messages().size(), 1);

    // Another control while the last one lacks its local values.
    AddCuneControl("Atranorin");
    TestDialogs().Reset();
    // Adding another control by name and pressing the add icon are both refused with the same
    // message, so two messages in all, and the substance list does not open.
    AddCuneControl("Zeorin");
    CuneForm->AddCuneIconClick(nullptr);
    EXPECT_EQ(TestDialogs().Messages(),
              QStringList(2, "Please enter the local values of Atranorin first."));
    EXPECT_FALSE(RecordListForm->Visible());
    EXPECT_EQ(Rows(), QStringList({"Atranorin - Published 30"}));
    EXPECT_FALSE(AcceptAndSaveEnabled());

    // Editing a published row.
    TestDialogs().Reset();
    Select(0);
    CuneForm->Edit1Click(nullptr);
    // A published row cannot be edited, and the button stays in add mode.
    EXPECT_EQ(TestDialogs().Messages(), QStringList({"Cannot edit Published Values here"}));
    EXPECT_EQ(CuneForm->AddButton->Caption(), "Add to table");

    // Commands that need a selected row do nothing without one.
    CuneForm->AEdit->SetText("27");
    // Giving Atranorin its local value completes the pair, so the commands below run on a list
    // with both kinds of row.
    CuneForm->AddButtonClick(nullptr);
    const QStringList before = Rows();
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"Edit", [] { CuneForm->Edit1Click(nullptr); }},
        {"double-click", [] { CuneForm->CuneListViewDblClick(nullptr); }},
        {"Delete", [] { CuneForm->Delete1Click(nullptr); }},
        {"Delete icon", [] { CuneForm->DeleteCuneIconClick(nullptr); }},
    };
    // Each command runs with no row selected and must leave the rows, the messages and the button
    // caption untouched.
    for (const auto& [what, command] : commands) {
        SCOPED_TRACE(what);
        TestDialogs().Reset();
        Select(-1);
        command();
        EXPECT_EQ(Rows(), before);
        EXPECT_TRUE(TestDialogs().Messages().isEmpty());
        EXPECT_EQ(CuneForm->AddButton->Caption(), "Add to table");
    }
    // The delete icon is disabled while no row is selected.
    EXPECT_FALSE(CuneForm->DeleteCuneIcon->Enabled());

    // A file that cannot be read.
    TestDialogs().Reset();
    TestDialogs().NextFileName(InDir("missing.cune"));
    CuneForm->LoadCuneIconClick(nullptr);
    // A file that cannot be read shows one message and leaves the complete list, and Accept and
    // Save, as they were.
    EXPECT_EQ(TestDialogs().Messages().size(), 1);
    EXPECT_EQ(Rows(), before);
    EXPECT_TRUE(AcceptAndSaveEnabled());
}

TEST_F(CuneWindow, ReplaceChangesExactlyTheRecordThatEditOpened)
{
    AddControl("Atranorin", "27", "18");
    AddControl("Zeorin", "50");
    Select(1);
    // A double-click on the local row opens it for replacing, with its values loaded into the
    // panel.
    CuneForm->CuneListViewDblClick(nullptr);
    EXPECT_EQ(CuneForm->AddButton->Caption(), "Replace");
    EXPECT_EQ(CuneForm->AEdit->Text(), "27");
    EXPECT_EQ(CuneForm->HPLCEdit->Text(), "18");
    EXPECT_TRUE(PanelEnabled());

    Select(3);   // the selection moves before the press
    CuneForm->AEdit->SetText("28");
    // The replace writes into row 1, the one Edit opened, not row 3, which is now selected; HPLC
    // keeps its 18.
    CuneForm->AddButtonClick(nullptr);
    EXPECT_EQ(Rows(), QStringList({"Atranorin - Published 30", "Atranorin - Local 28", "Zeorin - Published 60",
                                   "Zeorin - Local 50"}));
    EXPECT_EQ(CuneControls[1].name, "Atranorin");
    EXPECT_EQ(CuneControls[1].HPLC, "18");
    EXPECT_EQ(CuneForm->AddButton->Caption(), "Add to table");
    EXPECT_FALSE(PanelEnabled());
    EXPECT_EQ(CuneForm->AEdit->Text(), "");

    // A replace while a new control waits for its local values leaves the
    // panel open for them.
    AddCuneControl("Zeorin");
    Select(3);
    CuneForm->Edit1Click(nullptr);
    CuneForm->AEdit->SetText("51");
    // Replacing row 3 with 51 leaves the panel open, since row 4 still lacks its local row.
    CuneForm->AddButtonClick(nullptr);
    EXPECT_TRUE(PanelEnabled());
    CuneForm->AEdit->SetText("52");
    CuneForm->AddButtonClick(nullptr);
    // The second click adds 52 as the local row for row 4, after the replaced row.
    EXPECT_EQ(Rows().mid(3), QStringList({"Zeorin - Local 51", "Zeorin - Published 60", "Zeorin - Local 52"}));
    EXPECT_FALSE(PanelEnabled());
}

TEST_F(CuneWindow, DeleteRemovesTheWholeControl)
{
    struct Case {
        const char* what;
        bool lastComplete;
        int row;
        QStringList remaining;
    };
    // Each case names the row to delete and the rows that must remain: either row of a finished
    // control takes both of its rows away, and an unfinished control's lone published row goes by
    // itself.
    const Case cases[] = {
        {"published row of the first", true, 0, {"Zeorin - Published 60", "Zeorin - Local 50"}},
        {"local row of the second", true, 3, {"Atranorin - Published 30", "Atranorin - Local 27"}},
        {"last control without local values", false, 2, {"Atranorin - Published 30", "Atranorin - Local 27"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CuneControls.clear();
        AddControl("Atranorin", "27");
        if (c.lastComplete)
            AddControl("Zeorin", "50");
        else
            AddCuneControl("Zeorin");
        Select(c.row);
        CuneForm->Delete1Click(nullptr);
        EXPECT_EQ(Rows(), c.remaining);
        // Every case leaves one whole pair, so Accept and Save stay on.
        EXPECT_TRUE(AcceptAndSaveEnabled());
    }
    Form1->ApplyCuneCheckBox->SetChecked(true);
    Select(1);
    // With only Atranorin's pair left, the delete icon empties the list and turns "Apply Cune"
    // off.
    CuneForm->DeleteCuneIconClick(nullptr);
    EXPECT_TRUE(CuneControls.empty());
    EXPECT_FALSE(Form1->ApplyCuneCheckBox->Checked());
    EXPECT_FALSE(AcceptAndSaveEnabled());
}

TEST_F(CuneWindow, CancelClearsTheSwitchOnlyWithoutControls)
{
    Form1->ApplyCuneCheckBox->SetChecked(true);
    Form1->CuneLabel->SetCaption("Plate 1");
    AddControl("Atranorin", "27");
    CuneForm->Show();
    // With controls in the list, Cancel only hides the window; the switch and the label stay.
    CuneForm->CancelButtonClick(nullptr);
    EXPECT_FALSE(CuneForm->Visible());
    EXPECT_TRUE(Form1->ApplyCuneCheckBox->Checked());
    EXPECT_EQ(Form1->CuneLabel->Caption(), "Plate 1");

    CuneControls.clear();
    CuneForm->Show();
    // With the list empty, Cancel also turns the switch off and clears the label.
    CuneForm->CancelButtonClick(nullptr);
    EXPECT_FALSE(CuneForm->Visible());
    EXPECT_FALSE(Form1->ApplyCuneCheckBox->Checked());
    EXPECT_EQ(Form1->CuneLabel->Caption(), "");
}

TEST_F(CuneWindow, CalculatorPastesIntoTheDoubleClickedField)
{
    AddCuneControl("Atranorin");
    CuneForm->BprimeEdit->SetText("7");
    // The double-clicked edit is passed as the sender, and the calculator's button names that
    // field.
    CuneForm->AEditDblClick(CuneForm->BprimeEdit);
    EXPECT_EQ(RFFormOpener, "CuneForm");
    EXPECT_EQ(RFForm->Button1->Caption(), "Paste Bprime");
    EXPECT_TRUE(RFForm->Visible());
    EXPECT_EQ(RFForm->RFEdit->Text(), "");
    RFForm->SpotEdit->SetText("3");
    RFForm->SolventFrontEdit->SetText("6");
    // The spot 3 over the solvent front 6 is pasted as 50, that is 100 × 3 / 6, into Bprime only;
    // A stays empty.
    RFForm->Button1Click(nullptr);
    EXPECT_EQ(CuneForm->BprimeEdit->Text(), "50");
    EXPECT_EQ(CuneForm->AEdit->Text(), "");
}

TEST_F(CuneWindow, AddIconOpensTheSubstanceListToPickAControl)
{
    CuneForm->Show();
    CuneForm->AddCuneIconClick(nullptr);
    // The add icon sets the pick flag, so the next choice in the substance list becomes a cune
    // control.
    EXPECT_TRUE(ChoosingCuneControl);
    EXPECT_TRUE(RecordListForm->Visible());
    EXPECT_EQ(RecordListForm->Caption(), "Select Cune Control Substance");
    // In pick mode the search edit is shown without its label.
    EXPECT_FALSE(RecordListForm->SearchWordLabel->Visible());
    EXPECT_TRUE(RecordListForm->SearchWordEdit->Visible());
    EXPECT_GE(RecordListForm->RecordListBox->Items()->IndexOf("Zeorin"), 0);
    EXPECT_TRUE(Form1->ApplyCuneCheckBox->Enabled());
    // The main window's label reads "(Not saved)" while the list has no file.
    EXPECT_EQ(Form1->CuneLabel->Caption(), "(Not saved)");
}

TEST_F(CuneWindow, RightClickOnARowOpensItsMenuAtThePointer)
{
    AddControl("Atranorin", "27");
    CuneForm->Show();
    QApplication::processEvents();
    QTreeWidget* tree = CuneForm->CuneListView->Tree();
    QMenu* menu = CuneForm->PopupMenu1->SubMenu();
    // Row 1 first, then row 0, so each pass opens the menu over a different row.
    for (int row : {1, 0}) {
        SCOPED_TRACE(row);
        Select(row);
        const QPoint at = RowPoint(row);
        const QPoint pointer = tree->viewport()->mapToGlobal(at);
        ClickAt(tree->viewport(), at, Qt::RightButton);
        ASSERT_TRUE(menu->isVisible());
        EXPECT_EQ(menu->geometry().topLeft(), pointer);
        // The menu acts on the row under the pointer.
        EXPECT_EQ(CuneForm->CuneListView->Selected(), CuneForm->CuneListView->Items()->Item(row));
        menu->hide();
    }
}

TEST_F(CuneWindow, RightClickBesideTheRowsOpensNoMenu)
{
    AddControl("Atranorin", "27");
    CuneForm->Show();
    QApplication::processEvents();
    QTreeWidget* tree = CuneForm->CuneListView->Tree();
    QWidget* rows = tree->viewport();
    QMenu* menu = CuneForm->PopupMenu1->SubMenu();
    // A point 40 pixels under the last row, still inside the viewport.
    const QPoint below(30, tree->visualItemRect(tree->topLevelItem(1)).bottom() + 40);
    ASSERT_TRUE(rows->rect().contains(below));

    ClickAt(rows, RowPoint(1));   // the user selects the local row
    ASSERT_EQ(CuneForm->CuneListView->Selected(), CuneForm->CuneListView->Items()->Item(1));
    // A right-click beside the rows opens no menu, even with a row selected.
    ClickAt(rows, below, Qt::RightButton);
    EXPECT_FALSE(menu->isVisible());
    menu->hide();

    // A right press on another row selects it, and the menu opens over it.
    ClickAt(rows, RowPoint(0), Qt::RightButton);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(CuneForm->CuneListView->Selected(), CuneForm->CuneListView->Items()->Item(0));
    menu->hide();

    // Edit from the menu acts on the row it opened over.
    EditByPopUp(1);
    EXPECT_EQ(CuneForm->AddButton->Caption(), "Replace");
    EXPECT_EQ(CuneForm->AEdit->Text(), "27");
}

TEST_F(CuneWindow, AControlAddedWhileAReplaceIsOpenTakesOnlyTheTypedValues)
{
    // A third substance to pick while a replace is open.
    db.InsertSubstance({{"name", "Usnic acid"}, {"A", 70}, {"HPLC", 40}});
    const QString plate = InDir("plate.cune");
    // The file holds only Atranorin's pair.
    WriteFile(plate, "Name: Atranorin\r\nA: 30\r\nHPLC: 20\r\n\r\nName: Atranorin\r\nA: 27\r\nHPLC: 18\r\n\r\n");
    struct Case {
        const char* what;
        bool openFileFirst;
    };
    // Either the control is picked straight away, or a file is opened first while the replace is
    // still open.
    for (const Case& c : {Case{"picking another control", false}, Case{"opening a file, then picking", true}}) {
        SCOPED_TRACE(c.what);
        CuneControls.clear();
        AddControl("Atranorin", "27", "18");
        CuneForm->Show();
        QApplication::processEvents();

        // Edit the local row by its pop-up, then leave the replace.
        EditByPopUp(1);
        ASSERT_EQ(CuneForm->AddButton->Caption(), "Replace");
        ASSERT_EQ(CuneForm->HPLCEdit->Text(), "18");
        if (c.openFileFirst) {
            TestDialogs().NextFileName(plate);
            Press(CuneForm->LoadCuneIcon);
            // Opening the file replaces the list with its two rows.
            ASSERT_EQ(CuneControls.size(), 2u);
        }
        PickControl("Usnic acid");
        // The pick adds the published row as the third, leaves replace mode and clears every value
        // edit.
        ASSERT_EQ(CuneControls.size(), 3u);
        EXPECT_EQ(CuneForm->AddButton->Caption(), "Add to table");
        for (TEdit* edit : CuneForm->ValueEdits())
            EXPECT_EQ(edit->Text(), "") << edit->Name.toStdString();

        ClickAt(CuneForm->AEdit->Widget(), {5, 5});
        // The value is typed into A by the keyboard, as a user enters it.
        QTest::keyClicks(CuneForm->AEdit->Widget(), "63");
        Press(CuneForm->AddButton);
        ASSERT_EQ(CuneControls.size(), 4u);
        EXPECT_EQ(CuneControls[3].name, "Usnic acid");
        for (int f = 1; f <= 8; ++f)
            EXPECT_EQ(CuneControls[3].Field(f), f == 1 ? "63" : "") << "field " << f;
        EXPECT_EQ(CuneControls[1].HPLC, "18");   // the row that was being edited keeps its values

        // The spot's HPLC is corrected by Atranorin's pair alone: 40 * 20 / 18.
        TSubstanceRecord spot;
        spot.name = "Spot 1";
        spot.HPLC = "40";
        Spots = {spot};
        Press(CuneForm->AcceptButton);
        TListItems* list = Form1->SpotListView->Items();
        ASSERT_GE(list->Count(), 2);
        EXPECT_EQ(list->Item(1)->Caption(), "Spot 1 - Cune");
        // Sub-item 7 holds HPLC: 40 × 20 / 18 is about 44.4, shown as 44; Usnic acid has no local
        // HPLC and takes no part.
        EXPECT_EQ(list->Item(1)->SubItems()->Strings(7), "44");
    }
}

TEST_F(CuneWindow, AFailedMatchingOnAcceptIsReportedOnce)
{
    AddControl("Atranorin", "27");
    TSubstanceRecord spot;
    spot.name = "Spot 1";
    spot.A = "40";
    Spots = {spot};
    // The main query is closed before the table is dropped.
    MainQuery().Close();
    db.Exec("DROP TABLE Substances");   // every matching fails from here on
    // First with "Apply Cune" off, which Accept turns on, then with it on.
    for (bool switchedOn : {false, true}) {
        SCOPED_TRACE(switchedOn ? "Apply Cune on" : "Apply Cune off");
        ASSERT_EQ(Form1->ApplyCuneCheckBox->Checked(), switchedOn);
        TestDialogs().Reset();
        CuneForm->Show();
        QApplication::processEvents();
        Press(CuneForm->AcceptButton);
        // Each Accept shows exactly one message, still hides the window and leaves "Apply Cune"
        // on.
        EXPECT_EQ(TestDialogs().Messages().size(), 1) << TestDialogs().Messages().join("|").toStdString();
        EXPECT_FALSE(CuneForm->Visible());
        EXPECT_TRUE(Form1->ApplyCuneCheckBox->Checked());
    }
}

} // namespace
