// Windows and the application object: close/hide/show rules, caFree
// deferred, exceptions from handlers caught and shown, CreateForm, Halt,
// ProcessMessages holding back user input, a window grabbed and clicked,
// the place Position gives at the first Show.
#include "support/ScriptedDialogs.h"
#include "framework/Framework.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A form with a 280 by 112 client area and two buttons: okClicks shows whether a click reached the
// OK handler, and the Close button calls Close, so OnClose and its action decide what happens.
class TSmallForm : public TForm {
public:
    explicit TSmallForm(TComponent* owner) : TForm(owner)
    {
        Name = "SmallForm";
        SetCaption("Small");
        SetClientWidth(280);
        SetClientHeight(112);
        OKButton = new TButton(this, this);
        OKButton->Name = "OKButton";
        OKButton->SetBounds(16, 64, 89, 33);
        OKButton->SetCaption("OK");
        OKButton->OnClick = Bind(this, &TSmallForm::OKButtonClick);
        CloseButton = new TButton(this, this);
        CloseButton->SetBounds(144, 64, 89, 33);
        CloseButton->SetCaption("Close");
        // As the cancel button it is clicked by Escape anywhere in the form, which closes the
        // form, as EscPressesCancelButtonAndCloses checks.
        CloseButton->SetCancel(true);
        CloseButton->OnClick = Bind(this, &TSmallForm::CloseButtonClick);
    }
    TButton* OKButton;
    TButton* CloseButton;
    int okClicks = 0;
    void OKButtonClick(TObject*) { ++okClicks; }
    void CloseButtonClick(TObject*) { Close(); }
};

// OnClose runs on every Close, shown or not, with caHide as the default action, while Hide never
// runs it; OnShow fires only when the form goes from hidden to shown.
TEST(GuiForms, CloseRunsOnCloseEvenWhenHiddenHideDoesNot)
{
    TSmallForm form(Application);
    int closes = 0, shows = 0;
    form.OnClose = [&](TObject*, TCloseAction& action) { ++closes; EXPECT_EQ(action, caHide); };
    form.OnShow = [&](TObject*) { ++shows; };
    // The form has never been shown, yet OnClose still runs once and the form stays hidden.
    form.Close();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(form.Visible());
    form.Show();
    // A second Show while already visible does not raise OnShow again, so shows stays 1.
    form.Show();
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(form.Visible());
    // Hide skips OnClose entirely, so closes is still 1 afterwards.
    form.Hide();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(form.Visible());
    form.Show();
    EXPECT_EQ(shows, 2);
    // Setting caNone in the handler cancels the close: the handler still counts, but the form
    // stays visible.
    form.OnClose = [&](TObject*, TCloseAction& action) { ++closes; action = caNone; };
    form.Close();
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(closes, 2);
}

TEST(GuiForms, EscPressesCancelButtonAndCloses)
{
    TSmallForm form(Application);
    form.Show();
    form.OKButton->SetFocus();
    QTest::keyClick(form.OKButton->Widget(), Qt::Key_Escape);
    EXPECT_FALSE(form.Visible());
}

// With caFree the form is removed only after Close has returned and the event loop runs again.
TEST(GuiForms, CaFreeFreesAfterTheHandlerReturns)
{
    auto* form = new TSmallForm(Application);
    form->Name = "Compare1";
    int count = Application->ComponentCount();
    // A newly created form is appended as the last component of Application, which is why the
    // count drops by one once it is freed.
    EXPECT_EQ(Application->Components(count - 1), form);
    bool aliveInHandler = false;
    form->OnClose = [&](TObject* sender, TCloseAction& action) {
        action = caFree;
        aliveInHandler = true;
    };
    QPointer<QWidget> widget = form->Widget();
    form->Show();
    form->Close();
    EXPECT_TRUE(aliveInHandler);
    // Right after Close the widget and the component entry both still exist; deletion waits for
    // the event loop.
    EXPECT_TRUE(widget);                                  // not yet freed
    EXPECT_EQ(Application->ComponentCount(), count);
    QCoreApplication::processEvents();                    // back in the event loop
    EXPECT_FALSE(widget);
    EXPECT_EQ(Application->ComponentCount(), count - 1);
}

TEST(GuiForms, AWindowFreedByItsOwnHandlerOutlivesThatHandler)
{
    // A click handler closes its window with caFree and then lets events run
    // (as long operations do): the window must stay usable until it returns.
    auto* form = new TSmallForm(Application);
    form->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
    QPointer<QWidget> widget = form->Widget();
    bool aliveAfterEvents = false;
    form->OKButton->OnClick = [&](TObject*) {
        form->Close();
        // Neither ProcessMessages nor a nested processEvents frees the form here: Qt runs a
        // deferred deletion only when control is back in the loop level it was posted from, so the
        // widget is still there when the handler goes on to set the caption.
        Application->ProcessMessages();
        QCoreApplication::processEvents();
        aliveAfterEvents = bool(widget);
        form->OKButton->SetCaption("still here");
    };
    form->Show();
    QTest::mouseClick(form->OKButton->Widget(), Qt::LeftButton);
    EXPECT_TRUE(aliveAfterEvents);
    // The test polls for at most 20 times 10 ms, about 200 ms, for the deferred deletion to
    // happen.
    for (int i = 0; i < 20 && widget; ++i)   // freed once back in the event loop
        QTest::qWait(10);
    EXPECT_FALSE(widget);
}

// Exceptions thrown by handlers during user input are caught by the dispatcher and their message
// shown, both for the framework's Exception kinds and for plain std exceptions; a direct Click
// call lets them through.
TEST(GuiForms, ExceptionFromHandlerIsCaughtAndShown)
{
    TSmallForm form(Application);
    form.OKButton->OnClick = [](TObject*) { throw EConvertError("'x' is not a valid integer value"); };
    form.Show();
    QTest::mouseClick(form.OKButton->Widget(), Qt::LeftButton);
    form.OKButton->OnClick = [](TObject*) { throw std::runtime_error("plain"); };
    QTest::mouseClick(form.OKButton->Widget(), Qt::LeftButton);
    // TestDialogs records each shown message in order, so both clicks must have reached the
    // dialog.
    EXPECT_EQ(TestDialogs().Shown(), QStringList({"'x' is not a valid integer value", "plain"}));
    // From code the exception goes to the caller.
    EXPECT_THROW(form.OKButton->Click(), std::runtime_error);
}

TEST(GuiForms, ScriptedQuestionsAreAnsweredAndRecorded)
{
    // AnswerNext scripts only the next dialog; the following unscripted question gets mrOk.
    TestDialogs().AnswerNext(mrCancel);
    EXPECT_EQ(MessageDlg("Spot data will be cleared.  Continue?", TMsgDlgType::mtInformation, mbOK | mbCancel), mrCancel);
    EXPECT_EQ(MessageDlg("Again?", TMsgDlgType::mtConfirmation, mbOK | mbCancel), mrOk);   // unscripted
    ShowMessage("Done");
    EXPECT_EQ(TestDialogs().Shown(), QStringList({"Spot data will be cleared.  Continue?", "Again?", "Done"}));
}

class TMainTestForm;
// CreateForm is expected to assign this global before the constructor body runs, and
// globalSetInBody records whether it did.
TMainTestForm* MainTestForm = nullptr;
bool globalSetInBody = false;

class TMainTestForm : public TForm {
public:
    explicit TMainTestForm(TComponent* owner) : TForm(owner)
    {
        globalSetInBody = (MainTestForm == this);
        Name = "MainTestForm";
    }
};

// The constructor creates a child button and then throws, so CreateForm has to dispose of a partly
// built form together with its child.
class TThrowingForm : public TForm {
public:
    explicit TThrowingForm(TComponent* owner) : TForm(owner)
    {
        Name = "Throwing";
        new TButton(this, this);
        throw Exception("Outdated database Quillaspore.db\r\nPlease update.");
    }
};
TThrowingForm* ThrowingForm = nullptr;

TEST(GuiForms, CreateFormSetsGlobalBeforeBodyAndFirstIsMain)
{
    int count = Application->ComponentCount();
    // CreateForm takes the global pointer itself and assigns it; as the first form created, it
    // also becomes MainForm.
    Application->CreateForm(MainTestForm);
    EXPECT_TRUE(globalSetInBody);
    EXPECT_EQ(Application->MainForm(), MainTestForm);
    EXPECT_EQ(Application->ComponentCount(), count + 1);
    try {
        Application->CreateForm(ThrowingForm);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Outdated database Quillaspore.db\r\nPlease update.");
    }
    // After the constructor throws, the global is left null and the component count is back to
    // count + 1.
    EXPECT_EQ(ThrowingForm, nullptr);
    EXPECT_EQ(Application->ComponentCount(), count + 1);   // destroyed
    // Closing the main form terminates the application.
    MainTestForm->Close();
    EXPECT_TRUE(Application->Terminated());
    // Deleting the main form also clears Application's MainForm.
    delete MainTestForm;
    MainTestForm = nullptr;
    EXPECT_EQ(Application->MainForm(), nullptr);
}

// In tests Halt throws EHalt and records its status; when Halt is raised from a click, the
// dispatcher swallows it and shows no dialog.
TEST(GuiForms, HaltIsInterceptedInTests)
{
    EXPECT_THROW(Halt(3), EHalt);
    EXPECT_EQ(LastHaltStatus(), 3);
    TSmallForm form(Application);
    form.OKButton->OnClick = [](TObject*) { Halt(0); };
    form.Show();
    QTest::mouseClick(form.OKButton->Widget(), Qt::LeftButton);   // swallowed by the dispatcher
    EXPECT_EQ(LastHaltStatus(), 0);
    EXPECT_TRUE(TestDialogs().Shown().isEmpty());
}

TEST(GuiForms, ProcessMessagesDoesNotDeliverUserInput)
{
    TSmallForm form(Application);
    form.Show();
    QWidget* button = form.OKButton->Widget();
    QPoint c = button->rect().center();
    // A press followed by a release at the button centre is posted, just as a real click would
    // arrive.
    QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, c, button->mapToGlobal(c), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, c, button->mapToGlobal(c), Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    // ProcessMessages runs the zero-delay timer but holds back the posted mouse events, so
    // okClicks stays 0 until the plain event loop runs.
    Application->ProcessMessages();
    EXPECT_TRUE(timerRan);
    EXPECT_EQ(form.okClicks, 0);
    QCoreApplication::processEvents();   // the event loop delivers it later
    EXPECT_EQ(form.okClicks, 1);
}

// With poScreenCenter, the first Show centres only the coordinates that code has not set itself;
// calling SetPosition again after SetLeft or SetTop makes both coordinates centred again.
TEST(GuiForms, FirstShowCentresOnlyTheCoordinatesCodeHasNotSet)
{
    struct Case {
        const char* what;
        bool setLeft, setTop, positionAgain;   // before the first Show
        bool leftKept, topKept;
    };
    const Case cases[] = {
        {"Left only", true, false, false, true, false},
        {"Top only", false, true, false, false, true},
        {"both", true, true, false, true, true},
        {"neither", false, false, false, false, false},
        {"SetPosition after a move", true, true, true, false, false},
    };
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSmallForm form(Application);
        form.SetPosition(poScreenCenter);
        if (c.setLeft) form.SetLeft(13);
        if (c.setTop) form.SetTop(17);
        if (c.positionAgain) form.SetPosition(poScreenCenter);
        form.Show();
        // Example: an available area at x 0 that is 1920 wide and a form 300 wide give a centred
        // Left of (1920 - 300) / 2 = 810.
        const int centredLeft = area.x() + (area.width() - form.Width()) / 2;
        const int centredTop = area.y() + (area.height() - form.Height()) / 2;
        // These checks make sure a kept coordinate can be told apart from a centred one; if the
        // centre happened to be 13 or 17, the case would prove nothing.
        ASSERT_NE(centredLeft, 13);
        ASSERT_NE(centredTop, 17);
        EXPECT_EQ(form.Left(), c.leftKept ? 13 : centredLeft);
        EXPECT_EQ(form.Top(), c.topKept ? 17 : centredTop);
    }
}

// A window placed by a point of its width before its first show has no
// frame yet; once the show has added it, that point is where it was put.
TEST(GuiForms, PlacedPointHoldsWhenTheFirstShowAddsTheFrame)
{
    struct Case {
        const char* what;
        THorizontalAnchor anchor;
        bool movedAfter;   // Left set by code after the placement
    };
    const Case cases[] = {
        {"left edge", haLeft, false},
        {"middle", haCentre, false},
        {"right edge", haRight, false},
        {"moved by code afterwards", haRight, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSmallForm form(Application);
        form.SetPosition(poScreenCenter);
        const int before = form.Width();
        // PlaceHorizontally pins the chosen point of the width at x 400 before any frame exists;
        // after the show has added the frame, that point must still be at 400.
        form.PlaceHorizontally(c.anchor, 400);
        if (c.movedAfter) form.SetLeft(13);
        form.Show();
        // The Width grows with the first show because the frame is added then, which is the case
        // this test depends on.
        ASSERT_GT(form.Width(), before);   // the frame came with the show
        const QRect outer = form.Widget()->frameGeometry();
        EXPECT_EQ(form.Left(), outer.left());
        if (c.movedAfter)
            EXPECT_EQ(outer.left(), 13);
        else if (c.anchor == haLeft)
            EXPECT_EQ(outer.left(), 400);
        else if (c.anchor == haCentre)
            EXPECT_EQ(outer.left(), 400 - outer.width() / 2);
        else
            EXPECT_EQ(outer.right() + 1, 400);
    }
}

// Left, Top, Width and Height describe the outer window, while SetClientHeight sizes only the area
// below the menu.
TEST(GuiForms, FormGeometryIsOuterBoundsAndClientBelowMenu)
{
    TSmallForm form(Application);
    form.SetBounds(50, 60, 300, 200);
    EXPECT_EQ(form.Left(), 50);
    EXPECT_EQ(form.Top(), 60);
    EXPECT_EQ(form.Width(), 300);
    EXPECT_EQ(form.Height(), 200);
    auto* menu = new TMainMenu(&form);
    auto* file = new TMenuItem(&form, menu);
    file->SetCaption("&File");
    auto* item = new TMenuItem(&form, file);
    item->SetCaption("&New...");
    int clicks = 0;
    item->OnClick = [&](TObject*) { ++clicks; };
    EXPECT_EQ(form.Menu(), menu);
    form.SetClientHeight(112);
    EXPECT_EQ(form.ClientHeight(), 112);
    EXPECT_GT(form.Height(), 112);
    // The button's y of 64 in client coordinates becomes 64 plus the space above the client, which
    // here is Height minus the 112 client height.
    EXPECT_EQ(form.OKButton->Widget()->mapTo(form.Widget(), QPoint(0, 0)).y(), 64 + (form.Height() - 112));
    // A menu item's click is wired to its QAction, and disabling the item also disables that
    // action.
    item->Action()->trigger();
    EXPECT_EQ(clicks, 1);
    item->SetEnabled(false);
    EXPECT_FALSE(item->Action()->isEnabled());
}

TEST(GuiForms, WindowShownGrabbedAndDrivenWithAClick)
{
    TSmallForm form(Application);
    form.Show();
    // SaveScreenshot writes an image of the shown form; its size must match the widget, and the
    // form must still take clicks afterwards.
    QString path = SaveScreenshot(&form, "small_form");
    EXPECT_TRUE(QFileInfo(path).size() > 0);
    QImage shot(path);
    EXPECT_EQ(shot.size(), form.Widget()->size());
    QTest::mouseClick(form.OKButton->Widget(), Qt::LeftButton);
    EXPECT_EQ(form.okClicks, 1);
}
} // namespace
