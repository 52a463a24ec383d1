/*
 * Implements top-level forms and the application object over Qt widgets. A TForm reports Left,
 * Top, Width and Height by its outer frame while Qt sizes the inner widget; controls sit in a
 * client widget below an optional menu bar. The frame is known only once the window system has
 * shown the window, so FrameMaybeChanged, driven by Move, Resize and Show events, re-derives the
 * size, the limits and any anchored Left whenever the frame changes. Flags record which
 * coordinates and sizes the caller set, so that Show positions only what was not set. TApplication
 * holds the main form, frees released forms once no handler runs, runs the event loop, and Halt
 * ends the process or calls a test hook.
 */
#include "Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

// Global application object; forms reach it in their constructor and destructor, during placement
// and on closing.
TApplication* Application = new TApplication;

// ---------------------------------------------------------------- TForm

TForm::TForm(TComponent* AOwner) : TControl(AOwner, nullptr, new QWidget)
{
    // visible follows Show and Hide calls, not the widget's own state, so a second Show only
    // brings the window to the front.
    visible = false;
    // Controls live in client, which LayoutClient places below the menu bar.
    client = new QWidget(widget);
    WatchInput(client);
    client->setMouseTracking(false);
    // Closing only hides the widget; freeing goes through Release.
    widget->setAttribute(Qt::WA_DeleteOnClose, false);
    widget->resize(300, 200);
    // The platform's default form font; controls made later inherit it.
    Font()->SetName(QStringLiteral("Tahoma"));
    Font()->SetHeight(-11);
    LayoutClient();
    // Runs the application's pending assignment, if any; it is consumed by the next form
    // constructed.
    if (Application) Application->FormConstructing(this);
}

TForm::~TForm()
{
    // The owned components go first; the application then removes the form from its release queue
    // and from its main-form slot.
    DestroyComponents();
    if (Application) Application->FormDestroying(this);
}

void TForm::SetCaption(const QString& c)
{
    text = c;
    widget->setWindowTitle(c);
}

QSize TForm::FrameExtra() const
{
    // Frame thickness as outer size minus inner size; it may be zero before the window is first
    // shown.
    QRect f = widget->frameGeometry(), g = widget->geometry();
    return QSize(f.width() - g.width(), f.height() - g.height());
}

int TForm::Left() const { return widget->frameGeometry().x(); }
int TForm::Top() const { return widget->frameGeometry().y(); }
int TForm::Width() const { return widget->frameGeometry().width(); }
int TForm::Height() const { return widget->frameGeometry().height(); }

// An empty menu shows no bar.
static int MenuHeight(TMainMenu* menu)
{
    return menu && menu->MenuBar() && menu->HasVisibleItems() ? menu->MenuBar()->sizeHint().height() : 0;
}

bool TForm::FixedSize() const
{
    return borderStyle == bsSingle || borderStyle == bsDialog || borderStyle == bsToolWindow;
}

void TForm::SetInnerSize(QSize inner)
{
    // Sizes below 1 become 1.
    inner = QSize(std::max(1, inner.width()), std::max(1, inner.height()));
    if (FixedSize()) {
        // The limits still hold for a fixed window.
        QSize extra = FrameExtra();
        // The limits are outer sizes, so the frame is taken off: MinWidth 400 with an 8-pixel
        // frame gives an inner minimum of 392. A value of 0 means no limit.
        int minW = constraints.MinWidth > 0 ? constraints.MinWidth - extra.width() : 0;
        int minH = constraints.MinHeight > 0 ? constraints.MinHeight - extra.height() : 0;
        int maxW = constraints.MaxWidth > 0 ? constraints.MaxWidth - extra.width() : QWIDGETSIZE_MAX;
        int maxH = constraints.MaxHeight > 0 ? constraints.MaxHeight - extra.height() : QWIDGETSIZE_MAX;
        // The upper bound is kept at least at the lower one, so std::clamp always gets a valid
        // range even when Max is below Min.
        inner = QSize(std::clamp(inner.width(), std::max(1, minW), std::max(std::max(1, minW), maxW)),
                      std::clamp(inner.height(), std::max(1, minH), std::max(std::max(1, minH), maxH)));
        widget->setFixedSize(inner);
    } else {
        widget->resize(inner);
    }
}

void TForm::SetBounds(int left, int top, int width, int height)
{
    // Each coordinate on its own: a window placed beside another by its Left
    // alone still takes its Top from Position at the first Show.
    if (left != Left()) {
        // A Left set directly drops any horizontal anchor, so FrameMaybeChanged does not move the
        // window back.
        leftPlaced = true;
        anchor = haNone;
    }
    if (top != Top()) topPlaced = true;
    // outerWidth and outerHeight mark an outer size set by the caller; a later frame change then
    // keeps that outer size instead of the client size.
    if (width != Width()) outerWidth = true;
    if (height != Height()) outerHeight = true;
    QSize extra = FrameExtra();
    // Recorded so that FrameMaybeChanged compares against the frame this size was computed with.
    lastExtra = extra;
    widget->move(left, top);
    SetInnerSize(QSize(width - extra.width(), height - extra.height()));
    LayoutClient();
}

int TForm::ClientWidth() const { return widget->width(); }
int TForm::ClientHeight() const { return widget->height() - MenuHeight(menu); }

void TForm::SetClientWidth(int w)
{
    QSize extra = FrameExtra();
    bool keepOuterHeight = outerHeight;
    // Goes through SetBounds, then marks the width as client-sized so a later frame change widens
    // the window instead; the height flag is restored because SetBounds may have set it.
    SetBounds(Left(), Top(), w + extra.width(), Height());
    outerWidth = false;
    outerHeight = keepOuterHeight;
}

void TForm::SetClientHeight(int h)
{
    QSize extra = FrameExtra();
    bool keepOuterWidth = outerWidth;
    SetBounds(Left(), Top(), Width(), h + MenuHeight(menu) + extra.height());
    outerHeight = false;
    outerWidth = keepOuterWidth;
}

void TForm::FrameMaybeChanged()
{
    QSize extra = FrameExtra();
    if (extra != lastExtra) {
        QSize before = lastExtra;
        lastExtra = extra;   // first, so the resize below does not come back here
        QSize inner = widget->size();
        // With the outer width kept, the inner width shrinks by the frame's growth: a frame going
        // from 0 to 16 pixels wide turns an inner 400 into 384.
        if (outerWidth) inner.setWidth(inner.width() - (extra.width() - before.width()));
        if (outerHeight) inner.setHeight(inner.height() - (extra.height() - before.height()));
        ApplyConstraints();
        // A maximised or minimised window keeps the size the window system gave it.
        if (windowState == wsNormal) SetInnerSize(inner);
        LayoutClient();
        // The outer width changed by the frame: the placed point goes back.
        anchorDue = anchor != haNone;
    }
    // Only once the window is on screen: a move made while the show is
    // still under way is undone by the window system's own report of it.
    if (anchorDue && widget->isVisible() && windowState == wsNormal) {
        anchorDue = false;
        widget->move(AnchoredLeft(), Top());
    }
}

int TForm::AnchoredLeft() const
{
    switch (anchor) {
    // With anchorX 600 and Width 200: centre gives Left 500, right gives 400, and left gives 600.
    case haCentre: return anchorX - Width() / 2;
    case haRight: return anchorX - Width();
    default: return anchorX;
    }
}

void TForm::PlaceHorizontally(THorizontalAnchor a, int x)
{
    anchor = a;
    anchorX = x;
    if (a == haNone) return;
    // Placed now by the current width; FrameMaybeChanged places it again once the frame changes
    // that width.
    widget->move(AnchoredLeft(), Top());
    leftPlaced = true;
}

void TForm::LayoutClient()
{
    int mh = MenuHeight(menu);
    // menuHeight holds the bar height last laid out, so each change is applied only once.
    if (mh != menuHeight) {
        // The bar came, went or changed its height (items, font): a window
        // sized by its client area keeps that area and grows by the bar.
        const int delta = mh - menuHeight;
        menuHeight = mh;
        // Only a window sized by its client area grows: a 20-pixel bar appearing on a 300-pixel
        // inner widget makes it 320.
        if (!outerHeight && windowState == wsNormal)
            SetInnerSize(QSize(widget->width(), widget->height() + delta));
    }
    if (menu && menu->MenuBar()) {
        menu->MenuBar()->setGeometry(0, 0, widget->width(), mh);
        menu->MenuBar()->setVisible(mh > 0);
    }
    // The client takes the rest, at least 0 when the window is lower than the bar.
    client->setGeometry(0, mh, widget->width(), std::max(0, widget->height() - mh));
    Realign();
}

void TForm::SetMenu(TMainMenu* m)
{
    // The previous bar is hidden so that it no longer covers the client area.
    if (menu && menu->MenuBar()) menu->MenuBar()->hide();
    menu = m;
    // Parented to the window so that it sits at the top of the form.
    if (menu && menu->MenuBar()) menu->MenuBar()->setParent(widget);
    LayoutClient();
}

void TForm::MenuChanged() { LayoutClient(); }

void TForm::ApplyFont()
{
    TControl::ApplyFont();
    LayoutClient();   // the menu bar follows the window's font
}

void TForm::Show()
{
    if (visible) {
        BringToFront();
        return;
    }
    visible = true;
    // Positions only when Left or Top was not set by the caller; ApplyPosition keeps whichever one
    // was.
    const bool place = !leftPlaced || !topPlaced;
    if (place) ApplyPosition();
    if (windowState == wsMaximized) widget->showMaximized();
    else if (windowState == wsMinimized) widget->showMinimized();
    else widget->show();
    // The frame may already be known here; otherwise the Move, Resize and Show events call
    // FrameMaybeChanged once it is.
    FrameMaybeChanged();
    LayoutClient();
    // A window sized by its client area has grown by the frame the show
    // added: centred again by its outer size.
    if (place && windowState == wsNormal) ApplyPosition();
    // After the first show both coordinates count as placed, so a later Show after Hide keeps the
    // position; SetPosition clears them again.
    leftPlaced = topPlaced = true;
    if (OnShow) OnShow(this);
}

void TForm::Hide()
{
    if (!visible) return;
    visible = false;
    widget->hide();
    if (OnHide) OnHide(this);
}

void TForm::SetVisible(bool v)
{
    if (v) Show();
    else Hide();
}

void TForm::BringToFront()
{
    widget->raise();
    widget->activateWindow();
}

bool TForm::Active() const { return widget->isActiveWindow(); }

void TForm::Close()
{
    if (closing) return;
    // Guard sets closing for this call and clears it on every way out, so a Close reached from
    // inside the handlers or through the close event returns at once.
    struct Guard { bool& b; Guard(bool& x) : b(x) { b = true; } ~Guard() { b = false; } } guard(closing);
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    if (!canClose) return;
    // Without an OnClose handler the form is only hidden.
    TCloseAction action = caHide;
    if (OnClose) OnClose(this, action);
    switch (action) {
    case caNone: return;
    case caHide: Hide(); break;
    case caMinimize: widget->showMinimized(); break;
    // caFree hides the form now and frees it later through Release, as its own handlers may still
    // be running.
    case caFree: Hide(); Release(); break;
    }
    // Every action except caNone, which returned above, ends the application when this is the main
    // form.
    if (Application && Application->MainForm() == this) Application->Terminate();
}

void TForm::UserClose()
{
    SafeCall([this] { Close(); });
}

void TForm::Release()
{
    // Queued only once, however often Release is called; the zero-delay timer lets FreeReleased
    // run on the next pass of the event loop.
    if (releasePending) return;
    releasePending = true;
    Application->releaseQueue.push_back(this);
    QTimer::singleShot(0, qApp, [] { if (Application) Application->FreeReleased(); });
}

int TForm::ShowModal()
{
    // A local event loop runs until a handler sets ModalResult, the form is hidden, or its widget
    // is destroyed; ending without a result counts as mrCancel.
    ModalResult = mrNone;
    widget->setWindowModality(Qt::ApplicationModal);
    Show();
    // The QPointer becomes null when the widget is deleted during the loop, so the widget is not
    // touched afterwards.
    QPointer<QWidget> guard = widget.data();
    while (ModalResult == mrNone && visible && guard)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (guard) {
        widget->setWindowModality(Qt::NonModal);
        if (ModalResult == mrNone) ModalResult = mrCancel;
        Hide();
    }
    return ModalResult;
}

static Qt::WindowFlags FlagsFor(TFormBorderStyle style, TBorderIcons icons)
{
    Qt::WindowFlags f = Qt::Window;
    // A borderless form gets neither a title bar nor buttons.
    if (style == bsNone) return f | Qt::FramelessWindowHint;
    if (style == bsToolWindow || style == bsSizeToolWin) f = Qt::Tool;
    if (style == bsDialog) f = Qt::Dialog;
    f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (icons & biSystemMenu) {
        f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        // Dialogs never get minimise or maximise buttons, and no button appears without
        // biSystemMenu.
        if (style != bsDialog && (icons & biMinimize)) f |= Qt::WindowMinimizeButtonHint;
        if (style != bsDialog && (icons & biMaximize)) f |= Qt::WindowMaximizeButtonHint;
    }
    if (icons & biHelp) f |= Qt::WindowContextHelpButtonHint;
    return f;
}

void TForm::SetBorderStyle(TFormBorderStyle s)
{
    borderStyle = s;
    bool shown = widget->isVisible();
    // setWindowFlags hides a visible widget, so it is shown again afterwards.
    widget->setWindowFlags(FlagsFor(borderStyle, borderIcons));
    if (FixedSize()) SetInnerSize(widget->size());
    else ApplyConstraints();
    if (shown) widget->show();
}

void TForm::SetBorderIcons(TBorderIcons icons)
{
    borderIcons = icons;
    bool shown = widget->isVisible();
    widget->setWindowFlags(FlagsFor(borderStyle, borderIcons));
    if (shown) widget->show();
}

void TForm::SetPosition(TPosition p)
{
    position = p;
    // Clearing both flags makes the next Show apply the new position.
    leftPlaced = topPlaced = false;
}

void TForm::ApplyPosition()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // A 1024×768 area serves when there is no primary screen.
    QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    QRect around;
    switch (position) {
    case poScreenCenter: case poDesktopCenter: around = area; break;
    case poMainFormCenter: case poOwnerFormCenter: {
        TForm* main = Application ? Application->MainForm() : nullptr;
        // Falls back to the screen when this form is the main form or there is none; the
        // owner-centred position is handled the same as main-form centred.
        around = (main && main != this) ? main->BoundsRect() : area;
        break;
    }
    // Any other position leaves the window where it is.
    default: return;
    }
    // E.g. an area 1024 wide starting at 0 and a Width of 300 give Left 362.
    const int left = leftPlaced ? Left() : around.x() + (around.width() - Width()) / 2;
    const int top = topPlaced ? Top() : around.y() + (around.height() - Height()) / 2;
    widget->move(left, top);
}

void TForm::SetWindowState(TWindowState s)
{
    windowState = s;
    // A hidden form only stores the state; Show applies it.
    if (!visible) return;
    if (s == wsMaximized) widget->showMaximized();
    else if (s == wsMinimized) widget->showMinimized();
    else widget->showNormal();
}

void TForm::SetConstraints(const TSizeConstraints& c)
{
    constraints = c;
    ApplyConstraints();
}

// Qt limits the inner size: the outer limits less the frame as it is now.
// Applied again whenever the frame changes (FrameMaybeChanged).
void TForm::ApplyConstraints()
{
    const TSizeConstraints& c = constraints;
    QSize extra = FrameExtra();
    if (FixedSize()) {
        SetInnerSize(widget->size());
        return;
    }
    // Negative minimums become 0, a maximum never falls below its minimum, and a MaxWidth or
    // MaxHeight of 0 means no maximum.
    int minW = std::max(0, c.MinWidth - extra.width()), minH = std::max(0, c.MinHeight - extra.height());
    int maxW = c.MaxWidth > 0 ? std::max(minW, c.MaxWidth - extra.width()) : QWIDGETSIZE_MAX;
    int maxH = c.MaxHeight > 0 ? std::max(minH, c.MaxHeight - extra.height()) : QWIDGETSIZE_MAX;
    widget->setMinimumSize(minW, minH);
    widget->setMaximumSize(std::max(1, maxW), std::max(1, maxH));
}

bool TForm::HandleEvent(QObject* watched, QEvent* event)
{
    if (watched == widget) {
        switch (event->type()) {
        case QEvent::Close:
            // The window system's close is refused; UserClose runs the Close handlers, which
            // decide whether the form hides.
            event->ignore();
            if (!closing) UserClose();
            return true;
        case QEvent::Move:
            // A window manager reports its frame some time after the show.
            FrameMaybeChanged();
            // Returns false so that the widget still receives the event.
            return false;
        case QEvent::Resize:
            FrameMaybeChanged();
            LayoutClient();
            if (OnResize) SafeCall([this] { OnResize(this); });
            return false;
        case QEvent::WindowActivate:
            if (OnActivate) SafeCall([this] { OnActivate(this); });
            return false;
        case QEvent::Show:
            // The window system may show it (for instance a maximised start).
            FrameMaybeChanged();
            return false;
        default:
            break;
        }
    }
    if ((watched == widget || watched == client) && event->type() == QEvent::KeyPress) {
        // A key that no control took: Esc presses the Cancel button, Enter
        // the Default button.
        int key = static_cast<QKeyEvent*>(event)->key();
        bool esc = key == Qt::Key_Escape;
        bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (esc || enter) {
            // In component order, the first button that is Cancel (for Esc) or Default (for
            // Enter), showing and enabled, is clicked.
            for (int i = 0; i < ComponentCount(); ++i) {
                auto* b = dynamic_cast<TButton*>(Components(i));
                if (b && (esc ? b->Cancel() : b->Default()) && b->Showing() && b->Enabled()) {
                    SafeCall([b] { b->Click(); });
                    return true;
                }
            }
        }
        return false;
    }
    return TControl::HandleEvent(watched, event);
}

// ---------------------------------------------------------------- Halt

static THaltHook haltHook;

THaltHook SetHaltHook(THaltHook hook)
{
    // Returns the previous hook so that the caller can put it back.
    THaltHook before = std::move(haltHook);
    haltHook = std::move(hook);
    return before;
}

void Halt(int status)
{
    if (haltHook) {
        haltHook(status);
    } else {
        std::fflush(nullptr);
        std::exit(status);
    }
    // Reached only when a hook returns; EHalt unwinds the caller so that code after Halt does not
    // run.
    throw EHalt(status);
}

// ---------------------------------------------------------------- TApplication

TApplication::TApplication() : TComponent(nullptr) {}

void TApplication::SetTitle(const QString& t)
{
    title = t;
    QCoreApplication::setApplicationName(t);
}

void TApplication::FormConstructing(TForm*)
{
    if (!pendingAssign) return;
    // Moved out and cleared before the call, so a form constructed inside assign does not run it a
    // second time.
    auto assign = std::move(pendingAssign);
    pendingAssign = nullptr;
    assign();
}

void TApplication::FormDestroying(TForm* form)
{
    // A form deleted directly leaves the release queue, so FreeReleased never deletes it a second
    // time.
    releaseQueue.erase(std::remove(releaseQueue.begin(), releaseQueue.end(), form), releaseQueue.end());
    if (mainForm == form) mainForm = nullptr;
}

void TApplication::FreeReleased()
{
    // A handler that let events run may belong to a released window: free it
    // only when every running handler has returned.
    if (RunningHandlers() > 0) {
        // Retried every 50 ms while any handler is still running.
        if (!releaseQueue.empty())
            QTimer::singleShot(50, qApp, [] { if (Application) Application->FreeReleased(); });
        return;
    }
    while (!releaseQueue.empty()) {
        TForm* f = releaseQueue.front();
        // Erased before the delete, so FormDestroying, called from the destructor, finds nothing
        // left to remove.
        releaseQueue.erase(releaseQueue.begin());
        delete f;
    }
}

void TApplication::Run()
{
    if (terminated) return;
    // Closing windows does not end the loop; only Terminate does.
    qApp->setQuitOnLastWindowClosed(false);
    if (mainForm) SafeCall([this] { mainForm->Show(); });
    // If showing the main form led to Terminate, the loop is not entered.
    if (terminated) return;
    running = true;
    QApplication::exec();
    running = false;
    FreeReleased();
}

void TApplication::Terminate()
{
    terminated = true;
    // Before Run, only terminated is set, which makes Run return at once.
    if (running) QCoreApplication::exit(0);
}

// Holds back user input while ProcessMessages runs; it is delivered again
// afterwards, when the event loop runs.
class TInputHoldBack : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress: case QEvent::KeyRelease: case QEvent::Wheel: case QEvent::Shortcut:
        case QEvent::ShortcutOverride: case QEvent::ContextMenu:
        case QEvent::TouchBegin: case QEvent::TouchUpdate: case QEvent::TouchEnd:
            // A clone is kept with a guarded receiver, and returning true stops the original from
            // being delivered.
            held.push_back({QPointer<QObject>(watched), event->clone()});
            return true;
        default:
            return false;
        }
    }
    std::vector<std::pair<QPointer<QObject>, QEvent*>> held;
};

void TApplication::ProcessMessages()
{
    // The static depth lets nested calls share one filter; only the outermost call installs it and
    // then removes it.
    static int depth = 0;
    static TInputHoldBack* holdBack = nullptr;
    if (depth == 0) {
        holdBack = new TInputHoldBack;
        qApp->installEventFilter(holdBack);
    }
    ++depth;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    --depth;
    if (depth == 0) {
        qApp->removeEventFilter(holdBack);
        for (auto& [receiver, event] : holdBack->held) {
            // Held input is posted again in arrival order; events whose receiver was destroyed
            // meanwhile are deleted instead.
            if (receiver) QCoreApplication::postEvent(receiver, event);
            else delete event;
        }
        delete holdBack;
        holdBack = nullptr;
    }
    FreeReleased();
}

void TApplication::ShowException(const std::exception& e)
{
    // Exception gives its Message; any other exception gives what(), read as UTF-8.
    if (auto* ex = dynamic_cast<const Exception*>(&e)) ShowException(ex->Message);
    else ShowException(QString::fromUtf8(e.what()));
}

void TApplication::ShowException(const QString& message)
{
    // Any failure to show the message is swallowed, so reporting one error does not raise another.
    try {
        Dialogs().ShowMessage(message);
    } catch (...) {
    }
}

void TApplication::ResetForTests()
{
    mainForm = nullptr;
    terminated = false;
    FreeReleased();
}

int TScreen::Width() const
{
    QScreen* s = QGuiApplication::primaryScreen();
    // 1024 wide, or 768 high below, when there is no primary screen.
    return s ? s->geometry().width() : 1024;
}

int TScreen::Height() const
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 768;
}

TScreen* Screen()
{
    static TScreen screen;
    return &screen;
}
