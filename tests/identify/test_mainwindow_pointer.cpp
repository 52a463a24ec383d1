// The main window as the user reaches it: the pointer over the spot list,
// clicks on the tool bar, the menu bar and the matching arrows (with the
// thresholds typed into the search configuration window), and what the
// About box reads.
#include "test_mainwindow_fixture.h"

#include "lichens/OneLichen.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

namespace {

class MainWindowPointer : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        TwoSpots();
        Form1->MatchAllSpots();
        QApplication::processEvents();
        // Qt drops a move to where the pointer already is: start elsewhere.
        QTest::mouseMove(Form1->Button1->Widget(), QPoint(3, 3));
    }
    void TearDown() override
    {
        if (QMenu* popup = Form1->PopupMenu1->SubMenu()) popup->hide();
        MainWindowTest::TearDown();
    }

    QTreeWidget* Tree() const { return Form1->SpotListView->Tree(); }
    QWidget* Rows() const { return Tree()->viewport(); }
    // The middle of a row's caption, in the coordinates of the rows.
    QPoint PointAt(const QString& caption) const
    {
        const QRect rect = Tree()->visualItemRect(Tree()->topLevelItem(Row(caption)->Index()));
        return QPoint(40, rect.center().y());
    }
    QRect RowOnScreen(const QString& caption) const
    {
        const QRect rect = Tree()->visualItemRect(Tree()->topLevelItem(Row(caption)->Index()));
        return QRect(Rows()->mapToGlobal(rect.topLeft()), rect.size());
    }
    static QRect HintOnScreen() { return QRect(HintForm->Left(), HintForm->Top(), HintForm->Width(), HintForm->Height()); }

    // Opens a drop-down of the menu bar by a click on its title and clicks
    // the item in it.
    static void ClickMenu(TMenuItem* top, TMenuItem* item)
    {
        QMenuBar* bar = Form1->MainMenu1->MenuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top->Action()).center());
        QMenu* menu = top->SubMenu();
        ASSERT_TRUE(menu->isVisible()) << top->Caption().toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item->Action()).center());
        QApplication::processEvents();
    }

    // Through the window, so the widget under the pointer takes the click.
    static void ClickAt(QWidget* w, QPoint at)
    {
        QWidget* window = w->window();
        ASSERT_TRUE(window->windowHandle());
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, w->mapTo(window, at));
    }
    static void ClickCentre(TControl* control) { ClickAt(control->Widget(), control->Widget()->rect().center()); }
    // The upper or the lower half of the matching arrows.
    static void ClickArrow(bool up)
    {
        QWidget* arrows = Form1->MatchingUpDown->Widget();
        const int half = arrows->height() / 2;
        ClickAt(arrows, QPoint(arrows->width() / 2, up ? half / 2 : half + half / 2));
    }
    // The method's radio button of either window's "Matching" group.
    static void ChooseMethod(TRadioGroup* group, const QString& caption)
    {
        for (QRadioButton* b : group->Widget()->findChildren<QRadioButton*>())
            if (b->text() == caption) return ClickAt(b, b->rect().center());
        ADD_FAILURE() << "no method " << caption.toStdString();
    }
    // Clicked, all selected and typed over; nothing typed empties the edit.
    static void TypeOver(TEdit* edit, const QString& text)
    {
        QLineEdit* line = edit->LineEdit();
        ClickAt(line, line->rect().center());
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(line, Qt::Key_Backspace);
        else
            QTest::keyClicks(line, text);
        ASSERT_EQ(edit->Text(), text);
    }
    // The number beside the arrows, their hint and their position.
    static void ExpectBesideTheArrows(const QString& number)
    {
        EXPECT_EQ(Form1->MatchingValueLabel->Caption(), number);
        EXPECT_EQ(Form1->MatchingUpDown->Hint(), number);
        if (!number.isEmpty()) {
            EXPECT_EQ(Form1->MatchingUpDown->Position(), number.toInt());
        }
    }
};

TEST_F(MainWindowPointer, CountHintStandsBelowThePointerAndLeavesTheRowItsClicks)
{
    Form1->BringToFront();
    QApplication::processEvents();
    ASSERT_TRUE(Form1->Active());
    for (const char* caption : {"Atranorin", "Chloroatranorin", "Norstictic acid"}) {
        SCOPED_TRACE(caption);
        const QPoint at = PointAt(caption);
        QTest::mouseMove(Rows(), at);
        ASSERT_TRUE(HintForm->Visible());
        const QPoint pointer = Rows()->mapToGlobal(at);
        EXPECT_FALSE(HintOnScreen().contains(pointer));
        EXPECT_FALSE(HintOnScreen().intersects(RowOnScreen(caption)));
        EXPECT_GT(HintForm->Top(), pointer.y());
        EXPECT_LE(HintForm->Top() - pointer.y(), 30);   // still beside it, not far off
    }
    EXPECT_EQ(HintForm->Panel->Caption(), "1 Lichen");   // Norstictic acid

    // A right-click at the row reaches the row: it is selected and the
    // list's menu opens for it.
    const QPoint at = PointAt("Atranorin");
    QTest::mouseMove(Rows(), at);
    // Through the window, so Qt finds the widget under the pointer itself.
    QTest::mouseClick(Form1->Widget()->windowHandle(), Qt::RightButton, {}, Rows()->mapTo(Form1->Widget(), at));
    EXPECT_TRUE(Row("Atranorin")->Selected());
    EXPECT_TRUE(Form1->PopupMenu1->SubMenu()->isVisible());
    EXPECT_EQ(Form1->PopupMenu1->PopupComponent, Form1->SpotListView);
    Form1->PopupMenu1->SubMenu()->hide();

    // Showing the hint did not take the activation from the main window.
    EXPECT_TRUE(Form1->Active());
    EXPECT_FALSE(HintForm->Active());
}

TEST_F(MainWindowPointer, CountHintHidesWhenThePointerLeavesTheList)
{
    QTest::mouseMove(Rows(), PointAt("Atranorin"));
    ASSERT_TRUE(HintForm->Visible());
    // Over the "Add TLC Spot" button, elsewhere in the window.
    QTest::mouseMove(Form1->Button1->Widget(), Form1->Button1->Widget()->rect().center());
    EXPECT_FALSE(HintForm->Visible());

    // Onto the list's header: off the rows, so no count either.
    QTest::mouseMove(Rows(), PointAt("Atranorin"));
    ASSERT_TRUE(HintForm->Visible());
    QTest::mouseMove(Tree()->header(), QPoint(40, Tree()->header()->height() / 2));
    EXPECT_FALSE(HintForm->Visible());

    // Over spot rows it stays hidden.
    QTest::mouseMove(Rows(), PointAt("Atranorin"));
    QTest::mouseMove(Rows(), PointAt("Spot 2"));
    EXPECT_FALSE(HintForm->Visible());
}

TEST_F(MainWindowPointer, DecliningToClearUnsavedSpotsStillSortsByMatchAndEnablesTheLichenButton)
{
    struct Way { const char* name; std::function<void()> click; };
    const Way ways[] = {
        {"tool button", [] { QTest::mouseClick(Form1->LoadIcon->Button(), Qt::LeftButton); }},
        {"menu", [] { ClickMenu(Form1->File1, Form1->Open1); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        SpotsSaved = false;
        SortColumn = 3;
        Form1->ViewLichensButton->SetEnabled(false);
        TestDialogs().Reset();
        TestDialogs().AnswerNext(mrCancel);
        way.click();
        EXPECT_EQ(TestDialogs().Shown(), QStringList({"Spot data will be cleared.  Continue?"}));
        EXPECT_TRUE(TestDialogs().FileRequests().empty());
        EXPECT_EQ(SortColumn, 100);
        EXPECT_TRUE(Form1->ViewLichensButton->Enabled());
        EXPECT_EQ(Spots.size(), 2u);
        EXPECT_FALSE(SpotsSaved);
    }

    // New declined changes nothing at all.
    SortColumn = 3;
    const QStringList before = Captions();
    TestDialogs().Reset();
    TestDialogs().AnswerNext(mrCancel);
    QTest::mouseClick(Form1->NewIcon->Button(), Qt::LeftButton);
    EXPECT_EQ(TestDialogs().Shown(), QStringList({"Spot data will be cleared.  Continue?"}));
    EXPECT_EQ(SortColumn, 3);
    EXPECT_TRUE(Form1->ViewLichensButton->Enabled());
    EXPECT_EQ(Captions(), before);
}

// Every command that rebuilds the list drops its selection, so the lichen
// count of the rows selected before must not stay on the button.
TEST_F(MainWindowPointer, ARebuiltListShowsNoLichenCountOfTheRowsSelectedBefore)
{
    struct Way { const char* name; std::function<void()> rebuild; };
    const Way ways[] = {
        {"tolerance arrow", [] { QTest::mouseClick(Form1->MatchingUpDown->UpButton(), Qt::LeftButton); }},
        {"cune window Accept", [] {
             TSubstanceRecord published, local;
             published.name = local.name = "Atranorin";
             published.A = local.A = "75";
             CuneControls = {published, local};
             RefillCuneList();
             CuneForm->Show();
             QApplication::processEvents();
             ASSERT_TRUE(CuneForm->AcceptButton->Enabled());
             QTest::mouseClick(CuneForm->AcceptButton->Widget(), Qt::LeftButton);
         }},
        {"File > New", [] { ClickMenu(Form1->File1, Form1->New1); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        TwoSpots();
        Form1->MatchAllSpots();
        Form1->ViewLichensButton->SetEnabled(true);   // as after "Add TLC Spot"
        QApplication::processEvents();
        // A click on one substance, a ctrl-click on another: Parmelia
        // saxatilis has both.
        QTest::mouseClick(Rows(), Qt::LeftButton, {}, PointAt("Atranorin"));
        QTest::mouseClick(Rows(), Qt::LeftButton, Qt::ControlModifier, PointAt("Norstictic acid"));
        ASSERT_EQ(Form1->SpotListView->SelCount(), 2);
        ASSERT_EQ(Form1->ViewLichensButton->Caption(), "1 Lichens");

        way.rebuild();

        EXPECT_EQ(Form1->SpotListView->SelCount(), 0);
        EXPECT_EQ(Form1->ViewLichensButton->Caption(), "0 Lichens");
        EXPECT_TRUE(TestDialogs().Messages().isEmpty());
    }
}

// The arrows beside "Matching", clicked where they stand, over the whole
// range of each method: the number beside them, the search configuration's
// edit and the value the matching reads agree at every position, and a
// configuration saved at the top loads back the same.
TEST_F(MainWindowPointer, ArrowsEditAndMatchingAgreeAtEveryPositionOfEitherMethod)
{
    Form1->Show();
    SearchConfigForm->Show();
    QApplication::processEvents();
    struct Method {
        const char* caption;
        TEdit* edit;
        QString TMatchSettings::*used;
        int bottom;
    };
    const Method methods[] = {
        {"RF Error", SearchConfigForm->RFErrorEdit, &TMatchSettings::ToleranceText, 0},
        {"Correlation", SearchConfigForm->CorrelationFactorEdit, &TMatchSettings::CorrelationFactorText, 1},
    };
    auto expectShown = [&](const Method& m, int position) {
        const QString n = QString::number(position);
        EXPECT_EQ(Form1->MatchingValueLabel->Caption(), n);
        EXPECT_EQ(Form1->MatchingUpDown->Hint(), n);
        EXPECT_EQ(Form1->MatchingUpDown->Position(), position);
        EXPECT_EQ(m.edit->Text(), n);
        EXPECT_EQ(Form1->CurrentMatchSettings().*m.used, n);
        // The matching ran with it without a complaint.
        EXPECT_EQ(TestDialogs().Messages(), QStringList());
    };

    const QString saved = Path("Arrows.scfg");
    for (const Method& m : methods) {
        SCOPED_TRACE(m.caption);
        ChooseMethod(Form1->MatchingMethodRadioGroup, m.caption);
        ASSERT_EQ(SearchConfigForm->MatchingMethodRadioGroup->ItemIndex(), m.edit == methods[0].edit ? 0 : 1);
        const int start = m.edit->Text().toInt();
        expectShown(m, start);

        // Up to the top, and once more there.
        for (int position = start + 1; position <= 101; ++position) {
            SCOPED_TRACE(position);
            ClickArrow(true);
            expectShown(m, std::min(position, 100));
        }

        // Saved at the top with "Save as...", moved off it, loaded back.
        TestDialogs().NextFileName(saved);
        ClickCentre(SearchConfigForm->SaveAsButton);
        EXPECT_EQ(TestDialogs().Messages(), QStringList({"Table Saved"}));
        TestDialogs().Reset();
        ClickArrow(false);
        expectShown(m, 99);
        TestDialogs().NextFileName(saved);
        ClickCentre(SearchConfigForm->LoadButton);
        EXPECT_EQ(SearchConfigFileName, saved);
        expectShown(m, 100);

        // Down to the bottom, and once more there.
        for (int position = 99; position >= m.bottom - 1; --position) {
            SCOPED_TRACE(position);
            ClickArrow(false);
            expectShown(m, std::max(position, m.bottom));
        }
    }

    // Each method shows its own value again when chosen.
    for (const Method& m : methods) {
        SCOPED_TRACE(m.caption);
        ChooseMethod(Form1->MatchingMethodRadioGroup, m.caption);
        expectShown(m, m.bottom);
    }
}

// A value typed into the search configuration window's edit of the chosen
// method is the number beside the arrows, also outside the range the arrows
// move in; the matching reads the same text. A click then steps back into
// the method's range: the arrows never write a factor of 0.
TEST_F(MainWindowPointer, TypedThresholdIsTheNumberBesideTheArrowsAndAClickStepsIntoTheRange)
{
    Form1->Show();
    SearchConfigForm->Show();
    QApplication::processEvents();
    TEdit* const rfError = SearchConfigForm->RFErrorEdit;
    TEdit* const factor = SearchConfigForm->CorrelationFactorEdit;
    const QString rejected = "'0' is not a valid integer value";
    const struct {
        const char* method;
        TEdit* edit;
        const char* typed;
        QStringList complaint;   // of the matching run the typing starts
        bool up;
        const char* clicked;
    } cases[] = {
        {"Correlation", factor, "0", {rejected}, false, "1"},
        {"Correlation", factor, "0", {rejected}, true, "1"},
        {"Correlation", factor, "1", {}, false, "1"},
        {"Correlation", factor, "99", {}, true, "100"},
        {"Correlation", factor, "42", {}, false, "41"},
        {"RF Error", rfError, "0", {}, false, "0"},
        {"RF Error", rfError, "0", {}, true, "1"},
        {"RF Error", rfError, "150", {}, true, "100"},
        {"RF Error", rfError, "150", {}, false, "100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " typed " + c.typed + (c.up ? ", up" : ", down"));
        ChooseMethod(Form1->MatchingMethodRadioGroup, c.method);
        const QString TMatchSettings::*used =
            c.edit == factor ? &TMatchSettings::CorrelationFactorText : &TMatchSettings::ToleranceText;
        TypeOver(c.edit, "");
        TestDialogs().Reset();
        TypeOver(c.edit, c.typed);
        ExpectBesideTheArrows(c.typed);
        EXPECT_EQ(Form1->CurrentMatchSettings().*used, c.typed);
        EXPECT_EQ(TestDialogs().Messages(), c.complaint);

        TestDialogs().Reset();
        ClickArrow(c.up);
        ExpectBesideTheArrows(c.clicked);
        EXPECT_EQ(c.edit->Text(), c.clicked);
        EXPECT_EQ(Form1->CurrentMatchSettings().*used, c.clicked);
        EXPECT_EQ(TestDialogs().Messages(), QStringList());
    }
}

// The method switched, in either window, to a factor edit left empty or
// at 0 after the tolerance's arrows went down to 0: the number beside the
// arrows is the factor (none for an empty edit, not the tolerance), and
// the down arrow writes 1. Switching back and forth shows each method's own.
TEST_F(MainWindowPointer, SwitchToAnEmptyOrZeroFactorShowsItAndTheArrowsWriteNoFactorBelowOne)
{
    Form1->Show();
    SearchConfigForm->Show();
    QApplication::processEvents();
    TEdit* const rfError = SearchConfigForm->RFErrorEdit;
    TEdit* const factor = SearchConfigForm->CorrelationFactorEdit;
    const struct {
        const char* left;        // in the factor edit
        bool inMainWindow;       // else in the search configuration window
        const char* shown;       // beside the arrows once switched
        QString message;         // of the switch or of its matching run
    } cases[] = {
        {"", true, "", "'' is not a valid integer value"},
        {"0", true, "0", "'0' is not a valid integer value"},
        {"", false, "", "'' is not a valid integer value"},
        {"0", false, "0", "'0' is not a valid integer value"},
    };
    // Each window's handler of the switch runs the matching, so the main
    // window's switch may say the same twice.
    auto complaints = [] {
        QStringList shown = TestDialogs().Messages();
        shown.removeDuplicates();
        return shown;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("factor \"") + c.left + "\", switched in the " +
                     (c.inMainWindow ? "main window" : "search configuration window"));
        TRadioGroup* group =
            c.inMainWindow ? Form1->MatchingMethodRadioGroup : SearchConfigForm->MatchingMethodRadioGroup;
        ChooseMethod(group, "RF Error");
        ASSERT_EQ(Form1->MatchingMethodRadioGroup->ItemIndex(), 0);
        TypeOver(rfError, "2");
        ClickArrow(false);
        ClickArrow(false);
        ClickArrow(false);
        ASSERT_EQ(rfError->Text(), "0");
        ExpectBesideTheArrows("0");
        TypeOver(factor, c.left);
        ExpectBesideTheArrows("0");   // the tolerance's still

        TestDialogs().Reset();
        ChooseMethod(group, "Correlation");
        EXPECT_EQ(Form1->MatchingMethodRadioGroup->ItemIndex(), 1);
        EXPECT_EQ(SearchConfigForm->MatchingMethodRadioGroup->ItemIndex(), 1);
        EXPECT_EQ(complaints(), QStringList({c.message}));
        ExpectBesideTheArrows(c.shown);
        EXPECT_EQ(factor->Text(), c.left);

        TestDialogs().Reset();
        ClickArrow(false);
        ExpectBesideTheArrows("1");
        EXPECT_EQ(factor->Text(), "1");
        EXPECT_EQ(Form1->CurrentMatchSettings().CorrelationFactorText, "1");
        EXPECT_EQ(TestDialogs().Messages(), QStringList());

        // Back and forth: each method's own value, the arrows in its range.
        TypeOver(factor, c.left);
        ChooseMethod(group, "RF Error");
        ExpectBesideTheArrows("0");
        ClickArrow(false);
        EXPECT_EQ(rfError->Text(), "0");
        TestDialogs().Reset();
        ChooseMethod(group, "Correlation");
        ExpectBesideTheArrows(c.shown);
        EXPECT_EQ(complaints(), QStringList({c.message}));
        ClickArrow(false);
        EXPECT_EQ(factor->Text(), "1");
        ExpectBesideTheArrows("1");
    }
}

// A configuration loaded with Correlation chosen: a factor the file holds
// outside 1..100 is refused with a warning and the factor in use stays; the
// number beside the arrows is always the factor in the edit, none for an
// empty one.
TEST_F(MainWindowPointer, LoadedConfigurationShowsTheFactorInUseBesideTheArrows)
{
    Form1->Show();
    SearchConfigForm->Show();
    QApplication::processEvents();
    ChooseMethod(Form1->MatchingMethodRadioGroup, "Correlation");
    TEdit* const factor = SearchConfigForm->CorrelationFactorEdit;
    QStringList lines = QString::fromUtf8(FileBytes(Path("Default.scfg"))).split("\r\n");
    const struct {
        const char* typed;      // into the edit before the load
        const char* inFile;
        bool refused;
        const char* shown;
    } cases[] = {
        {"7", "100", false, "100"},
        {"7", "0", true, "7"},
        {"7", "101", true, "7"},
        {"0", "1", false, "1"},
        {"0", "0", true, "0"},
        {"", "0", true, ""},
        {"", "", true, ""},
        {"", "12", false, "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\", file \"" + c.inFile + "\"");
        for (QString& line : lines)
            if (line.startsWith("Correlation:")) line = QString("Correlation: ") + c.inFile;
        WriteBytes(Path("Factor.scfg"), lines.join("\r\n").toUtf8());
        TypeOver(factor, c.typed);
        TestDialogs().Reset();
        TestDialogs().NextFileName(Path("Factor.scfg"));
        ClickCentre(SearchConfigForm->LoadButton);
        ASSERT_EQ(SearchConfigFileName, Path("Factor.scfg"));
        EXPECT_EQ(TestDialogs().Messages().filter("the current values were kept").size(), c.refused ? 1 : 0);
        EXPECT_EQ(factor->Text(), c.shown);
        ExpectBesideTheArrows(c.shown);
        EXPECT_EQ(Form1->CurrentMatchSettings().CorrelationFactorText, c.shown);
    }
}

TEST_F(MainWindowPointer, AboutShowsDatesItCanReadAndUnknownForTheRest)
{
    const QString march5 = QLocale::system().toString(QDate(2024, 3, 5), QStringLiteral("MMM d, yyyy"));
    const struct { QByteArray stored; QString shown; } cases[] = {
        {"1709640000", march5},
        {"253402300799", QLocale::system().toString(QDate(9999, 12, 31), QStringLiteral("MMM d, yyyy"))},
        {"0", "Unknown"},                       // never recorded
        {"253402300800", "Unknown"},            // a five-digit year
        {"9300000000000000", "Unknown"},        // past what the date types hold
        {"9223372036854775807", "Unknown"},
        {"99999999999999999999999", "Unknown"}, // not even a 64-bit number
        {"-1", "Unknown"},
        {"-9300000000000000", "Unknown"},
        {"12abc", "Unknown"},
        {"", "Unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        LichenDataDate = c.stored;
        TestDialogs().Reset();
        ClickMenu(Form1->Help1, Form1->About);
        ASSERT_EQ(TestDialogs().Questions().size(), 1u);
        EXPECT_TRUE(TestDialogs().Questions()[0].Text.contains("Lichen Data:     " + c.shown + "\r\n"))
            << TestDialogs().Questions()[0].Text.toStdString();
    }

    // The same dates read from "UpdateDates.txt".
    WriteBytes(Path("UpdateDates.txt"), "Substances\t9300000000000000\r\nLichens\t1709640000");
    ReadUpdateDates();
    TestDialogs().Reset();
    ClickMenu(Form1->Help1, Form1->About);
    ASSERT_EQ(TestDialogs().Questions().size(), 1u);
    EXPECT_TRUE(TestDialogs().Questions()[0].Text.contains("Lichen Data:     " + march5 + "\r\n"
                                                          "Substance Data:  Unknown\r\n"))
        << TestDialogs().Questions()[0].Text.toStdString();
}

TEST_F(MainWindowPointer, ToolBarKeepsItsWidthAndLeavesTheTopRowToTheWindow)
{
    TToolBar* bar = Form1->ToolBar1;
    EXPECT_EQ(bar->BoundsRect(), QRect(0, 0, 140, bar->Height()));
    EXPECT_EQ(bar->MaxWidth(), 140);
    EXPECT_TRUE(bar->Transparent());
    EXPECT_FALSE(bar->Widget()->autoFillBackground());
    // Right of the bar the top row is the window's own.
    QWidget* client = Form1->ClientWidget();
    QWidget* right = client->childAt(QPoint(300, 10));
    EXPECT_TRUE(right == nullptr || (right != bar->Widget() && !bar->Widget()->isAncestorOf(right)));
    // Its buttons are reachable where they stand.
    EXPECT_EQ(client->childAt(bar->Widget()->mapTo(client, Form1->NewIcon->Widget()->geometry().center())),
              Form1->NewIcon->Widget());
}

TEST_F(MainWindowPointer, OneLichenMenuTakesItsPicturesFromTheMainWindow)
{
    Application->CreateForm(OneLichenForm);
    struct Item { TMenuItem* item; int image; } items[] = {
        {OneLichenForm->Save1, 8}, {OneLichenForm->Close1, 5}, {OneLichenForm->Copy1, 1}};
    for (const Item& i : items) {
        SCOPED_TRACE(i.item->Caption().toStdString());
        const QIcon icon = i.item->Action()->icon();
        ASSERT_FALSE(icon.isNull());
        const QImage expected = Form1->ImageList1->Image(i.image).convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(icon.pixmap(expected.size()).toImage().convertToFormat(QImage::Format_ARGB32), expected);
    }
    EXPECT_EQ(OneLichenForm->MainMenu1->Images(), Form1->ImageList1);
    delete OneLichenForm;
    OneLichenForm = nullptr;
}

} // namespace
