// The substance record window: read-only and editable states, saving a new
// record and replacing one, the close question, related compounds, the
// atlas page; in the program as it starts, the colour lists, a lichen
// opened from the record and where the record comes back after a close.
#include "test_subswin_kit.h"

#include "core/FormMapping.h"
#include "core/all_windows_kit.h"
#include "lichens/LichenList.h"
#include "lichens/OneLichen.h"
#include "support/ListInput.h"
#include "support/MenuInput.h"
#include "support/WindowPlacement.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTreeWidget>

namespace {

using RecordWindow = SubstanceWindowTest;

const QString LocalNote =
    "Note that any changes or additions are local only and will be overwritten when downloading Substance Data.";

TEST_F(RecordWindow, ReadOnlyAndEditableStates)
{
    ShowSubstanceRecord("Atranorin");
    TViewRecordForm* f = ViewRecordForm;
    EXPECT_TRUE(f->Visible());
    EXPECT_EQ(f->BioRelatedListBox->Items()->ToStringList(), QStringList({"Chloroatranorin", "Usnic acid"}));
    EXPECT_TRUE(f->BefUVSCheckBox->Checked());
    EXPECT_FALSE(f->BefVisCheckBox->Checked());
    EXPECT_EQ(f->NotesMemo->Text(), "Quorrel 12");
    EXPECT_EQ(f->SynMemo->Text(), "atranorine\r\natranol");
    SaveScreenshot(f, "substance_record");

    auto check = [&](bool readOnly) {
        EXPECT_EQ(f->AEdit->ReadOnly(), readOnly);
        EXPECT_EQ(f->FragmentEdit3->ReadOnly(), readOnly);
        EXPECT_EQ(f->NotesMemo->ReadOnly(), readOnly);
        EXPECT_EQ(f->SynMemo->ReadOnly(), readOnly);
        EXPECT_EQ(f->GroupNameEdit->ReadOnly(), readOnly);
        EXPECT_EQ(f->BefVisCheckBox->Enabled(), !readOnly);
        EXPECT_EQ(f->KCombo->Enabled(), !readOnly);
        EXPECT_EQ(f->AftUVCombo->Enabled(), !readOnly);
        EXPECT_EQ(f->SaveButton->Enabled(), !readOnly);
        EXPECT_EQ(f->AddRelatedCompound1->Visible(), !readOnly);
        EXPECT_EQ(f->RemoveRelatedCompound1->Visible(), !readOnly);
        EXPECT_TRUE(f->Compare1->Visible());
        EXPECT_FALSE(f->NameEdit->ReadOnly());
    };
    check(true);
    f->ReadOnlyCheckBox->SetChecked(false);
    EXPECT_EQ(TestDialogs().Shown(), QStringList{LocalNote});
    check(false);

    // Closing while editable asks; Cancel keeps the window open.
    TestDialogs().AnswerNext(mrCancel);
    f->CloseButton->Click();
    EXPECT_TRUE(f->Visible());
    EXPECT_EQ(TestDialogs().Shown().last(), "Did you need to save changes?");
    f->CloseButton->Click();   // OK
    EXPECT_FALSE(f->Visible());
    EXPECT_TRUE(f->ReadOnlyCheckBox->Checked());
    check(true);

    // A read-only window closes without a question.
    ShowSubstanceRecord("Atranorin");
    TestDialogs().Reset();
    f->CloseButton->Click();
    EXPECT_FALSE(f->Visible());
    EXPECT_TRUE(TestDialogs().Shown().isEmpty());

    // An unknown name keeps the content and still shows the window.
    ShowSubstanceRecord("Nothing");
    EXPECT_EQ(TestDialogs().Shown(), QStringList({"Nothing not found in database."}));
    EXPECT_EQ(f->NameEdit->Text(), "Atranorin");
    EXPECT_TRUE(f->Visible());
}

TEST_F(RecordWindow, SavesANewRecordAndReplacesAnExistingOne)
{
    TViewRecordForm* f = ViewRecordForm;
    f->Show();
    ClearRecordForm();
    f->ReadOnlyCheckBox->SetChecked(false);
    TestDialogs().Reset();
    const QString name = "New \"one\"); DROP TABLE Lichens; --";
    f->NameEdit->SetText(name);
    f->AEdit->SetText("33");
    f->BefVisCheckBox->SetChecked(true);
    f->SynMemo->SetText("syn one\r\nsyn two\r\nsyn three");
    f->NotesMemo->SetText("line \"1\"\r\nline 2");
    f->BioRelatedListBox->AddItem("Usnic acid");
    f->BioRelatedListBox->AddItem("Atranorin");
    f->SaveButton->Click();
    EXPECT_EQ(TestDialogs().Shown(), QStringList({"Substance \"" + name + "\" saved."}));
    EXPECT_TRUE(f->ReadOnlyCheckBox->Checked());
    EXPECT_EQ(db.Count("Lichens"), 2);
    auto rows = db.Rows("SELECT name, A, BefVis, BefUVS, Synonyms, Notes, Related, KResult, GLossID FROM Substances "
                        "WHERE A = '33'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toString(), name);
    EXPECT_EQ(rows[0][2].toString(), "+");
    EXPECT_EQ(rows[0][3].toString(), "-");
    EXPECT_EQ(rows[0][4].toString(), "syn one, syn two, syn three");
    EXPECT_EQ(rows[0][5].toString(), "line \"1\"\r\nline 2");
    EXPECT_EQ(rows[0][6].toString(), "Atranorin, Usnic acid, ");
    EXPECT_EQ(rows[0][7].toString(), "");
    EXPECT_TRUE(rows[0][8].isNull());

    // Replacing: asked first (name compared without case); Cancel changes
    // nothing, not even the read-only state.
    ShowSubstanceRecord("Atranorin");
    f->ReadOnlyCheckBox->SetChecked(false);
    f->NameEdit->SetText("ATRANORIN");
    f->AEdit->SetText("76");
    f->BioRelatedListBox->Clear();
    TestDialogs().Reset();
    TestDialogs().AnswerNext(mrCancel);
    f->SaveButton->Click();
    EXPECT_EQ(TestDialogs().Shown(), QStringList({"ATRANORIN already exists.  Replace?"}));
    EXPECT_FALSE(f->ReadOnlyCheckBox->Checked());
    EXPECT_EQ(db.Scalar("SELECT A FROM Substances WHERE name = 'Atranorin'"), "75");

    TestDialogs().Reset();
    f->SaveButton->Click();   // OK
    EXPECT_EQ(TestDialogs().Shown(),
              QStringList({"ATRANORIN already exists.  Replace?", "Substance \"ATRANORIN\" updated."}));
    rows = db.Rows("SELECT name, A, Related, Lichens, GLossID, Notes FROM Substances WHERE name LIKE 'atranorin'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toString(), "ATRANORIN");
    EXPECT_EQ(rows[0][1].toString(), "76");
    EXPECT_EQ(rows[0][2].toString(), "");
    EXPECT_EQ(rows[0][3].toString(), "kept");
    EXPECT_EQ(rows[0][4].toString(), "12");
    EXPECT_EQ(rows[0][5].toString(), "Quorrel 12");
    EXPECT_EQ(db.Count("Substances"), 5);
}

TEST_F(RecordWindow, AFailedSaveIsReported)
{
    ShowSubstanceRecord("Usnic acid");
    ViewRecordForm->ReadOnlyCheckBox->SetChecked(false);
    db.Exec("CREATE TRIGGER refuse BEFORE UPDATE ON Substances BEGIN SELECT RAISE(ABORT, 'refused'); END");
    TestDialogs().Reset();
    ViewRecordForm->SaveButton->Click();
    EXPECT_EQ(TestDialogs().Shown(), QStringList({"Usnic acid already exists.  Replace?",
                                                  "Error writing to database.  Name \"Usnic acid\" not unique?"}));
    EXPECT_TRUE(ViewRecordForm->ReadOnlyCheckBox->Checked());
}

TEST_F(RecordWindow, RelatedCompoundsArePointedAtRemovedAndOpened)
{
    ShowSubstanceRecord("Atranorin");
    TViewRecordForm* f = ViewRecordForm;
    f->ReadOnlyCheckBox->SetChecked(false);
    TListBox* related = f->BioRelatedListBox;
    for (int i = 0; i < 30; ++i) related->AddItem(QStringLiteral("Zeorin %1 [x]").arg(i, 2, 10, QChar('0')));
    QListWidget* list = related->List();
    list->scrollToBottom();
    QApplication::processEvents();

    // A right click selects the item under the pointer, wherever scrolled.
    const int target = related->Items()->Count() - 2;
    const QPoint at = list->visualItemRect(list->item(target)).center();
    QTest::mousePress(list->viewport(), Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(list->viewport(), Qt::RightButton, Qt::NoModifier, at);
    EXPECT_EQ(related->ItemIndex(), target);
    f->RemoveRelatedCompound1->Click();
    EXPECT_EQ(related->Items()->Count(), 31);
    EXPECT_EQ(related->Items()->IndexOf("Zeorin 28 [x]"), -1);

    // Below the last item nothing is selected.
    while (related->Items()->Count() > 1) related->Items()->Delete(1);
    list->scrollToTop();
    QTest::mousePress(list->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(5, list->viewport()->height() - 3));
    EXPECT_EQ(related->ItemIndex(), -1);
    f->RemoveRelatedCompound1->Click();
    EXPECT_EQ(related->Items()->Count(), 1);
    f->BioRelatedListBoxDblClick(related);   // nothing selected: nothing

    // A double click opens the compound named before " [" in this window.
    related->AddItem("Usnic acid [see notes]");
    related->SetItemIndex(related->Items()->IndexOf("Usnic acid [see notes]"));
    TestDialogs().Reset();
    f->BioRelatedListBoxDblClick(related);
    EXPECT_EQ(f->NameEdit->Text(), "Usnic acid");
    EXPECT_FALSE(f->ReadOnlyCheckBox->Checked());
    related->AddItem("Missing one");
    related->SetItemIndex(related->Items()->IndexOf("Missing one"));
    f->BioRelatedListBoxDblClick(related);
    EXPECT_EQ(TestDialogs().Shown(), QStringList({"Missing one not found in database."}));
    EXPECT_EQ(f->NameEdit->Text(), "Usnic acid");
}

TEST_F(RecordWindow, AtlasPageOpensWithTheNameEncoded)
{
    ShowSubstanceRecord("Usnic acid");
    ViewRecordForm->NPATLASButton->Click();
    EXPECT_EQ(TestDialogs().OpenedUrls(), QStringList({"http://atlas.test/search/basic?name=Usnic%20acid"}));
    EXPECT_TRUE(server.Requests().isEmpty());
}

// ---------------------------------------------------------------- in the program

using RecordWindowInProgram = AllWindows;

// Opens a combo box's drop-down by a click on its arrow and reads the lines
// the drop-down offers; closes it again with Esc.
QStringList DropDownLines(TComboBox* box)
{
    QComboBox* combo = box->Combo();
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    const QRect arrow =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
    QTest::mouseClick(combo, Qt::LeftButton, {}, arrow.center());
    QApplication::processEvents();
    QAbstractItemView* view = combo->view();
    if (!view->isVisible())
        return {QStringLiteral("(no drop-down)")};
    QStringList lines;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        lines << view->model()->index(row, 0).data().toString();
    QTest::keyClick(view, Qt::Key_Escape);
    QApplication::processEvents();
    return lines;
}

// Every colour and reaction list of the record window, the main one and a
// comparison copy, offers an empty line and then the 18 colour names of the
// configuration loaded at start-up, in its order.
TEST_F(RecordWindowInProgram, ColourListsOfferAnEmptyLineThenTheLoadedColourNames)
{
    const QStringList loaded = {"No Result", "White", "Brown", "P.Brown", "Purple", "Lilac",
                                "Yellow", "P. Yellow", "Orange", "Pink", "Red", "P.Red",
                                "D. Red", "B. Blue", "D. Blue", "Green", "Gray", "Black"};
    for (int i = 0; i < 18; ++i)
        ASSERT_EQ(ColorMatrix[std::size_t(i)].ColorName, loaded[i]);
    const QStringList expected = QStringList({""}) + loaded;

    ShowSubstanceRecord("Atranorin");
    TViewRecordForm* f = ViewRecordForm;
    ASSERT_TRUE(f->Visible());
    // Read-only, the lists do not open.
    EXPECT_EQ(DropDownLines(f->KCombo), QStringList({"(no drop-down)"}));
    QTest::mouseClick(f->ReadOnlyCheckBox->Widget(), Qt::LeftButton);
    ASSERT_FALSE(f->ReadOnlyCheckBox->Checked());

    auto lists = [](TViewRecordForm* w) {
        return std::vector<TComboBox*>{w->BefUVLCombo, w->ArchersCombo,  w->AftVisCombo, w->AftUVCombo,
                                       w->KCombo,      w->CCombo,        w->KCCombo,     w->PDCombo,
                                       w->UVCortexCombo, w->UVMedullaCombo};
    };
    for (TComboBox* box : lists(f)) {
        SCOPED_TRACE(box->Name.toStdString());
        EXPECT_EQ(DropDownLines(box), expected);
    }

    // A comparison copy: Compare on the related compound's menu.
    QListWidget* related = f->BioRelatedListBox->List();
    const QList<QListWidgetItem*> item = related->findItems("Chloroatranorin", Qt::MatchExactly);
    ASSERT_EQ(item.size(), 1);
    const QPoint at = related->visualItemRect(item[0]).center();
    QTest::mouseClick(f->Widget()->windowHandle(), Qt::RightButton, {}, related->viewport()->mapTo(f->Widget(), at));
    QMenu* menu = f->PopupMenu1->SubMenu();
    ASSERT_TRUE(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(f->Compare1->Action()).center());
    QApplication::processEvents();
    auto* copy = dynamic_cast<TViewRecordForm*>(FindFormByName("Compare1"));
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->Visible());
    EXPECT_EQ(copy->NameEdit->Text(), "Chloroatranorin");
    for (TComboBox* box : lists(copy)) {
        SCOPED_TRACE("Compare1 " + box->Name.toStdString());
        EXPECT_EQ(DropDownLines(box), expected);
    }
}

// A double-click on a lichen of the record opens it in the one-lichen
// window, and the two stand side by side at the main window's centre line,
// the record on the left; a double-click in an empty list opens nothing.
TEST_F(RecordWindowInProgram, LichenDoubleClickedOpensItBesideTheRecord)
{
    TestDialogs().Reset();   // the start-up's word on the unreachable internet
    // Far enough right that the record, left of the centre line, stays on
    // the test screen: the window system pushes a window placed off its left
    // edge back in.
    Form1->SetLeft(Form1->Left() + 300);
    ShowSubstanceRecord("Chloroatranorin");
    TViewRecordForm* f = ViewRecordForm;
    QListWidget* lichens = f->LichenListBox->List();
    ASSERT_EQ(lichens->count(), 0);
    QTest::mouseDClick(lichens->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
    QApplication::processEvents();
    EXPECT_FALSE(OneLichenForm->Visible());

    // A pair the table holds twice (as an earlier version stored it) is one line.
    db->InsertLichen("Parmelia sulcata", "Atranorin", "Parmelia");
    ShowSubstanceRecord("Atranorin");
    EXPECT_EQ(lichens->findItems("Parmelia sulcata", Qt::MatchExactly).size(), 1);
    ASSERT_TRUE(DoubleClickLine(lichens, "Parmelia sulcata"));
    ASSERT_TRUE(OneLichenForm->Visible());
    EXPECT_EQ(OneLichenForm->LichenNameLabel->Caption(), "Parmelia sulcata");
    EXPECT_EQ(OneLichenForm->ListBox->Items()->ToStringList(), QStringList({"Atranorin"}));
    EXPECT_FALSE(WaitForm->Visible());
    ExpectSideBySideAt(f, OneLichenForm, Form1->Left() + Form1->Width() / 2);
    EXPECT_TRUE(f->Visible());
    EXPECT_TRUE(TestDialogs().Shown().isEmpty());
}

// Double-clicks a row of the main window's spot list, as the user opens the
// record of a matched substance.
void DoubleClickSpotRow(const QString& row)
{
    QTreeWidget* tree = Form1->SpotListView->Tree();
    const QList<QTreeWidgetItem*> found = tree->findItems(row, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    const QPoint at(40, tree->visualItemRect(found[0]).center().y());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
}

// The record reopened from the spot list after the user closed it: with no
// other browser window open it is centred on the main window's centre line;
// with only the lichen list, the substance list or the image window open it
// comes back where it last stood. Between the close and the reopening the
// user drags the main window aside, so the centre line of the reopening is
// not the one the record was last placed by.
TEST_F(RecordWindowInProgram, ReopenedRecordIsCentredAloneElseStaysWhereItStood)
{
    TestDialogs().Reset();   // the start-up's word on the unreachable internet
    // Far enough right that a record left of the centre line stays on the
    // test screen: the window system pushes a window placed off its left
    // edge back in.
    Form1->SetLeft(Form1->Left() + 300);
    MatchOneSpot();
    Form1->Show();

    // The record's picture loads one image from a portal of the test's own.
    FakeHttpServer portal;
    portal.Route("/img/0.jpg", FakeResponse::Ok(SolidJpeg(Qt::red), "image/jpeg"));
    portal.RoutePrefix("/portal/glossary/", [&portal](const QString&) {
        return FakeResponse::Ok(("<img src=\"" + portal.Url("/img/0.jpg") + "\">").toUtf8());
    });
    PortalBaseAddress = portal.BaseAddress();
    InternetEnabled = true;

    TViewRecordForm* const record = ViewRecordForm;
    QMenuBar* bar = Form1->MainMenu1->MenuBar();
    auto closeRecord = [] { QTest::mouseClick(ViewRecordForm->CloseButton->Widget(), Qt::LeftButton); };
    auto centreLine = [] { return Form1->Left() + Form1->Width() / 2; };

    enum Other { Nothing, LichenList, SubstanceList, Images };
    // Where the record stands while closed: where the user dragged it, or
    // left of the centre line, where the image load put it beside the
    // images it was loading.
    enum Place { Dragged, LeftOfLine };
    struct Case {
        const char* name;
        Other other;
        Place closedAt;
        bool centred;   // else kept where it stood while closed
    };
    const Case cases[] = {
        {"nothing else open", Nothing, Dragged, true},
        {"only the lichen list open", LichenList, Dragged, false},
        {"only the substance list open", SubstanceList, Dragged, false},
        {"only the image window open", Images, LeftOfLine, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(DoubleClickSpotRow("Atranorin"));
        ASSERT_TRUE(record->Visible());
        ASSERT_EQ(CountViewWindows(), 1);   // the record alone
        const int centre = centreLine();
        const int dragged = centre - record->Width() / 2 - 150;
        record->SetLeft(dragged);

        TForm* other = nullptr;
        switch (c.other) {
        case Nothing:
            closeRecord();
            break;
        case LichenList:
            closeRecord();
            ASSERT_TRUE(ClickMenuItem(bar, Form1->Lichens1, Form1->ViewLichens1));
            other = LichenListForm;
            break;
        case SubstanceList:
            closeRecord();
            ASSERT_TRUE(ClickMenuItem(bar, Form1->Data1, Form1->ViewRecord1));
            other = RecordListForm;
            break;
        case Images:
            // Closing the record closes its image window too; the image
            // window stays open alone only when the record is closed while
            // its images are still loading.
            ASSERT_TRUE(record->Image1->Visible());
            WaitForm->OnShow = [&](TObject*) { closeRecord(); };
            QTest::mouseClick(record->Image1->Widget(), Qt::LeftButton);
            WaitForm->OnShow = nullptr;
            other = SubstanceImageForm;
            break;
        }
        ASSERT_FALSE(record->Visible());
        if (other) {
            ASSERT_TRUE(other->Visible());
        }
        ASSERT_EQ(CountViewWindows(), other ? 1 : 0);
        const int closedAt = record->Left();
        EXPECT_EQ(closedAt, c.closedAt == Dragged ? dragged : centre - record->Width());

        Form1->SetLeft(Form1->Left() + 40);
        ASSERT_NO_FATAL_FAILURE(DoubleClickSpotRow("Atranorin"));
        EXPECT_EQ(ViewRecordForm, record);
        EXPECT_EQ(FindFormByName("ViewRecordForm"), record);
        EXPECT_TRUE(record->Visible());
        EXPECT_EQ(record->NameEdit->Text(), "Atranorin");
        EXPECT_EQ(record->Left(), c.centred ? centreLine() - record->Width() / 2 : closedAt);
        if (other) {
            EXPECT_TRUE(other->Visible());
        }

        closeRecord();
        if (other) other->Close();
        Form1->SetLeft(Form1->Left() - 40);
    }
    EXPECT_TRUE(TestDialogs().Shown().isEmpty());
}

} // namespace
