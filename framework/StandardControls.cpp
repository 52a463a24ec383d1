/*
 * Wraps Qt widgets as framework controls: labels, buttons, single-line edits, memos, check boxes,
 * group and radio boxes, combo boxes and rich edits. Each constructor hands a new Qt widget to
 * TControl and connects the widget's user signals, through SafeCall, to Click or OnChange. Changes
 * made by code call those handlers directly instead, and settingFromCode flags or signal blockers
 * keep the user-signal path quiet meanwhile. The line and item lists are TStrings adapters that
 * read and write the widget on every call and keep no copy, except TRadioItems, which stores its
 * strings and rebuilds the radio buttons after each change.
 */
#include "StandardControls.h"
#include "Clipboard.h"
#include "Forms.h"
#include "Text.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTextEdit>
#include <algorithm>

// ---------------------------------------------------------------- TLabel

TLabel::TLabel(TComponent* AOwner, TControl* AParent) : TControl(AOwner, AParent, new QLabel)
{
    clickOnRelease = true;
    // Plain text format shows a caption with markup-like characters literally instead of
    // interpreting it as rich text.
    label()->setTextFormat(Qt::PlainText);
    label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QLabel* TLabel::label() const { return static_cast<QLabel*>(widget.data()); }

void TLabel::SetCaption(const QString& c)
{
    // The raw caption is kept in text while the widget shows what CaptionText makes of it.
    text = c;
    label()->setText(CaptionText(c));
    FitToText();
}

void TLabel::FitToText()
{
    // Without AutoSize the label keeps whatever bounds code gave it.
    if (!autoSize) return;
    QSize s = label()->sizeHint();
    // The width follows the size hint (at least 1 pixel) but the height only grows: a hint of
    // 40x14 on a label 17 high gives 40x17.
    widget->resize(std::max(s.width(), 1), std::max(s.height(), widget->height()));
}

bool TLabel::HandleEvent(QObject* watched, QEvent* event)
{
    if (watched == widget && event->type() == QEvent::FontChange && autoSize && !text.isEmpty()) {
        // The label has not yet dropped its size hint for the old font.
        const QString shown = label()->text();
        // Clearing and setting the same text makes the label compute its hint anew before
        // FitToText reads it.
        label()->clear();
        label()->setText(shown);
        FitToText();
    }
    return TControl::HandleEvent(watched, event);
}

// Only stores the flag; the label is refitted at the next caption or font change, not now.
void TLabel::SetAutoSize(bool v) { autoSize = v; }
void TLabel::SetWordWrap(bool v) { label()->setWordWrap(v); }
// The background is filled only when the label is not transparent and a valid colour has been set.
void TLabel::SetTransparent(bool v) { widget->setAutoFillBackground(!v && Color().isValid()); }

void TLabel::SetAlignment(TAlignment a)
{
    // taCenter and taRightJustify map to their Qt counterparts, any other value to left;
    // vertically the text always sits at the top.
    Qt::Alignment h = a == taCenter ? Qt::AlignHCenter : a == taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
    label()->setAlignment(h | Qt::AlignTop);
}

void TLabel::SetColor(const TColor& c) { TControl::SetColor(c); }

// ---------------------------------------------------------------- TButton

TButton::TButton(TComponent* AOwner, TControl* AParent) : TControl(AOwner, AParent, new QPushButton)
{
    // User clicks reach Click through SafeCall; the connection is tied to Context() as its context
    // object.
    QObject::connect(button(), &QPushButton::clicked, Context(), [this] { SafeCall([this] { Click(); }); });
    // With autoDefault off, focus alone never makes the button the default one; only SetDefault
    // does.
    button()->setAutoDefault(false);
}

TButton::~TButton() = default;

QPushButton* TButton::button() const { return static_cast<QPushButton*>(widget.data()); }

void TButton::SetCaption(const QString& c)
{
    text = c;
    button()->setText(c);
}

void TButton::SetCancel(bool v)
{
    cancel = v;   // the form presses it on an Esc key that no control took
}

void TButton::SetDefault(bool v)
{
    isDefault = v;
    button()->setDefault(v);
}

void TButton::Click()
{
    // A nonzero ModalResult is copied to the button's form before the base Click runs, which is
    // what ends that form's ShowModal.
    if (ModalResult != 0)
        if (TForm* f = FormOf(this)) f->ModalResult = ModalResult;
    TControl::Click();
}

// ---------------------------------------------------------------- TEdit

namespace {

// A user's edit of a field that holds at most `limit` characters (0: no
// limit): `after` is the text with the edit made, `cursor` where it ended.
// The inserted part is cut to the room left beside what was kept of
// `before`; a text already longer than the limit is never cut itself.
void CutInsertionToLimit(const QString& before, QString& after, int& cursor, int limit)
{
    // Nothing to cut: there is no limit, or the edited text fits.
    if (limit <= 0 || after.size() <= limit)
        return;
    // The cursor is clamped so the head and tail arithmetic below stays within the text.
    cursor = std::clamp(cursor, 0, int(after.size()));
    // What follows the cursor was there before; what precedes the inserted
    // part is the longest run the two texts begin with.
    const int tail = std::min(int(after.size()) - cursor, int(before.size()));
    const int headMost = std::min(cursor, int(before.size()) - tail);
    int head = 0;
    while (head < headMost && before[head] == after[head])
        ++head;
    // Example, limit 5: before "abcd", "XYZ" pasted after "ab" gives "abXYZcd" with cursor 5; tail
    // 2, headMost 2, head 2, room 1, so the result is "abXcd" with cursor 3.
    const int room = std::max(0, limit - (head + tail));
    // An insertion that fits the room is kept whole; with before "abcdef" over limit 5, typing "X"
    // at the end gives room 0, and the text stays "abcdef".
    if (cursor - head <= room)
        return;
    after = after.left(head + room) + after.mid(cursor);
    cursor = head + room;
}

} // namespace

// Checks what the user enters: digits only when asked, and the length
// limit. Qt's own limit would also cut the texts that code sets.
class TEditInput : public QValidator {
public:
    TEditInput(TEdit& edit, QObject* parent) : QValidator(parent), edit(edit) {}
    State validate(QString& input, int& pos) const override
    {
        // With numbersOnly, any text that is not all digits is rejected outright rather than
        // trimmed.
        if (edit.numbersOnly && digits.validate(input, pos) == Invalid)
            return Invalid;
        // shownText is the text before this edit; code-set text is never trimmed here, so it may
        // exceed maxLength.
        if (!edit.settingFromCode)
            CutInsertionToLimit(edit.shownText, input, pos, edit.maxLength);
        // After any trimming the result is always accepted as it stands.
        return Acceptable;
    }
private:
    TEdit& edit;
    QRegularExpressionValidator digits{QRegularExpression(QStringLiteral("[0-9]*"))};
};

TEdit::TEdit(TComponent* AOwner, TControl* AParent) : TControl(AOwner, AParent, new QLineEdit)
{
    // shownText follows every change, by user or code, so the validator always compares against
    // the current text.
    QObject::connect(LineEdit(), &QLineEdit::textChanged, Context(), [this](const QString& t) { shownText = t; });
    QObject::connect(LineEdit(), &QLineEdit::textEdited, Context(), [this](const QString& t) {
        // An entry cut away whole leaves the text as it was.
        if (t != shownText && OnChange) SafeCall([this] { OnChange(this); });
    });
}

// The check reads this edit, which goes before its widget.
TEdit::~TEdit()
{
    // widget is tested because it may already be gone; detaching the validator keeps it from
    // reading a destroyed TEdit.
    if (widget) LineEdit()->setValidator(nullptr);
}

QLineEdit* TEdit::LineEdit() const { return static_cast<QLineEdit*>(widget.data()); }
QString TEdit::Caption() const { return LineEdit()->text(); }

void TEdit::SetCaption(const QString& c)
{
    // Setting the same text returns early: no OnChange and the cursor stays where it is.
    if (LineEdit()->text() == c) return;
    QString before = LineEdit()->text();
    // The flag brackets setText so the validator leaves the code's text uncut.
    settingFromCode = true;
    LineEdit()->setText(c);
    settingFromCode = false;
    // OnChange runs directly, not through SafeCall, so its exceptions reach the caller.
    if (LineEdit()->text() != before && OnChange) OnChange(this);
}

bool TEdit::ReadOnly() const { return LineEdit()->isReadOnly(); }
void TEdit::SetReadOnly(bool v) { LineEdit()->setReadOnly(v); }

void TEdit::SetMaxLength(int n)
{
    // A negative length becomes 0, which means no limit.
    maxLength = std::max(n, 0);
    UpdateInputCheck();
}

void TEdit::SetNumbersOnly(bool v)
{
    numbersOnly = v;
    UpdateInputCheck();
}

void TEdit::UpdateInputCheck()
{
    // The validator is made once, parented to the line edit, and attached only while a digit or
    // length check is needed.
    if (!inputCheck) inputCheck = new TEditInput(*this, LineEdit());
    LineEdit()->setValidator(numbersOnly || maxLength > 0 ? inputCheck : nullptr);
}

void TEdit::SetAlignment(TAlignment a)
{
    LineEdit()->setAlignment(a == taCenter ? Qt::AlignHCenter : a == taRightJustify ? Qt::AlignRight : Qt::AlignLeft);
}

void TEdit::SelectAll() { LineEdit()->selectAll(); }
// SelStart reports the cursor position, which may be either end of a selection.
int TEdit::SelStart() const { return LineEdit()->cursorPosition(); }
void TEdit::SetSelStart(int pos) { LineEdit()->setCursorPosition(pos); }

void TEdit::SetColor(const TColor& c)
{
    QPalette p = widget->palette();
    // An invalid colour restores the application palette's base colour.
    p.setColor(QPalette::Base, c.isValid() ? c : QApplication::palette().color(QPalette::Base));
    widget->setPalette(p);
}

// ---------------------------------------------------------------- TMemo

// Lines of a memo or rich edit over its plain text with "\n" line ends.
class TTextLines : public TStrings {
public:
    QStringList Get() const
    {
        // Empty text has no lines; a trailing newline adds no empty last line: "a\nb\n" gives two
        // lines, "\n" one empty line.
        QString t = PlainText();
        if (t.isEmpty()) return {};
        QStringList l = t.split(u'\n');
        if (l.size() > 1 && l.back().isEmpty()) l.removeLast();
        return l;
    }
    // Lines are joined with "\n" and no trailing line end.
    void Put(const QStringList& l) { SetPlain(l.join(u'\n')); }
    // Every call re-splits the whole text, so a loop over Count and Strings re-reads the widget
    // each time.
    int Count() const override { return int(Get().size()); }
    QString Strings(int index) const override
    {
        QStringList l = Get();
        CheckListIndex(index, int(l.size()));
        return l[index];
    }
    void SetStrings(int index, const QString& s) override
    {
        QStringList l = Get();
        CheckListIndex(index, int(l.size()));
        l[index] = s;
        Put(l);
    }
    void Insert(int index, const QString& s) override
    {
        QStringList l = Get();
        // Insert accepts index == Count, which appends.
        CheckListIndex(index, int(l.size()) + 1);
        l.insert(index, s);
        Put(l);
    }
    void Delete(int index) override
    {
        QStringList l = Get();
        CheckListIndex(index, int(l.size()));
        l.removeAt(index);
        Put(l);
    }
    void Clear() override { SetPlain(QString()); }
    // Text reports CRLF line ends while the widget holds LF.
    QString Text() const override { QString t = PlainText(); t.replace(u'\n', QStringLiteral("\r\n")); return t; }
    void SetText(const QString& text) override { SetPlain(ToLf(text)); }
    static QString ToLf(QString t)
    {
        // CRLF is replaced before lone CRs, so "a\r\nb\rc" becomes "a\nb\nc"; the other order
        // would turn each CRLF into two line ends.
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        t.replace(u'\r', u'\n');
        return t;
    }
    virtual QString PlainText() const = 0;
    virtual void SetPlain(const QString& lfText) = 0;
};

class TMemoLines : public TTextLines {
public:
    explicit TMemoLines(TMemo* m) : memo(m) {}
    QString PlainText() const override { return memo->TextEdit()->toPlainText(); }
    void SetPlain(const QString& lfText) override
    {
        // An unchanged text returns early, so no OnChange is run.
        if (PlainText() == lfText) return;
        // SetPlainText silences the textChanged handler; ContentChanged then runs OnChange once,
        // directly.
        memo->SetPlainText(lfText);
        memo->ContentChanged();
    }
    TMemo* memo;
};

TMemo::TMemo(TComponent* AOwner, TControl* AParent) : TControl(AOwner, AParent, new QPlainTextEdit)
{
    lines = std::make_unique<TMemoLines>(this);
    WatchInput(TextEdit()->viewport());
    QObject::connect(TextEdit(), &QPlainTextEdit::textChanged, Context(), [this] {
        // Only user edits arrive here with the flag clear, and they run OnChange through SafeCall.
        if (!settingFromCode && OnChange) SafeCall([this] { OnChange(this); });
    });
}

TMemo::~TMemo() = default;

QPlainTextEdit* TMemo::TextEdit() const { return static_cast<QPlainTextEdit*>(widget.data()); }
TStrings* TMemo::Lines() { return lines.get(); }
// The caption is the lines' text, with CRLF line ends.
QString TMemo::Caption() const { return lines->Text(); }

void TMemo::SetCaption(const QString& c) { lines->SetText(c); }

void TMemo::SetPlainText(const QString& lfText)
{
    settingFromCode = true;
    TextEdit()->setPlainText(lfText);
    settingFromCode = false;
}

void TMemo::ContentChanged()
{
    if (OnChange) OnChange(this);
}

bool TMemo::ReadOnly() const { return TextEdit()->isReadOnly(); }
void TMemo::SetReadOnly(bool v) { TextEdit()->setReadOnly(v); }
void TMemo::SetWordWrap(bool v) { TextEdit()->setLineWrapMode(v ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap); }

void TMemo::SetScrollBars(bool vertical, bool horizontal)
{
    // true forces a bar always on; false means shown as needed, never hidden for good.
    TextEdit()->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    TextEdit()->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
}

void TMemo::SetColor(const TColor& c)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Base, c.isValid() ? c : QApplication::palette().color(QPalette::Base));
    widget->setPalette(p);
}

void TMemo::SelectAll() { TextEdit()->selectAll(); }

void TMemo::CopyToClipboard()
{
    QString s = TextEdit()->textCursor().selectedText();
    // The selected text marks line breaks with U+2029, which become CRLF for the clipboard.
    s.replace(QChar(0x2029), QStringLiteral("\r\n"));
    Clipboard()->SetAsText(s);
}

// ---------------------------------------------------------------- TCheckBox

TCheckBox::TCheckBox(TComponent* AOwner, TControl* AParent) : TControl(AOwner, AParent, new QCheckBox)
{
    // clicked comes only from the user; changes by code go through SetChecked.
    QObject::connect(box(), &QCheckBox::clicked, Context(), [this] { SafeCall([this] { Click(); }); });
}

QCheckBox* TCheckBox::box() const { return static_cast<QCheckBox*>(widget.data()); }

void TCheckBox::SetCaption(const QString& c)
{
    text = c;
    box()->setText(c);
}

bool TCheckBox::Checked() const { return box()->isChecked(); }

void TCheckBox::SetChecked(bool v)
{
    // An unchanged state returns early; otherwise Click runs directly, as for a user click but
    // without SafeCall.
    if (box()->isChecked() == v) return;
    box()->setChecked(v);
    Click();
}

// ---------------------------------------------------------------- TGroupBox

TGroupBox::TGroupBox(TComponent* AOwner, TControl* AParent) : TControl(AOwner, AParent, new QGroupBox) {}

QGroupBox* TGroupBox::group() const { return static_cast<QGroupBox*>(widget.data()); }

void TGroupBox::SetCaption(const QString& c)
{
    text = c;
    group()->setTitle(c);
}

// ---------------------------------------------------------------- TRadioGroup

class TRadioItems : public TStringList {
public:
    explicit TRadioItems(TRadioGroup* g) : group(g) {}
    // Each change to the list throws away and rebuilds every radio button.
    void SetStrings(int index, const QString& s) override { TStringList::SetStrings(index, s); group->RebuildButtons(); }
    void Insert(int index, const QString& s) override { TStringList::Insert(index, s); group->RebuildButtons(); }
    void Delete(int index) override { TStringList::Delete(index); group->RebuildButtons(); }
    void Clear() override { TStringList::Clear(); group->RebuildButtons(); }
    TRadioGroup* group;
};

TRadioGroup::TRadioGroup(TComponent* AOwner, TControl* AParent) : TGroupBox(AOwner, AParent)
{
    items = std::make_unique<TRadioItems>(this);
    // The button group is a child of the group box widget and goes with it.
    buttonGroup = new QButtonGroup(widget);
    QObject::connect(buttonGroup, &QButtonGroup::idClicked, Context(), [this](int id) {
        // Clicking the item already chosen runs no Click.
        if (id == itemIndex) return;
        itemIndex = id;
        SafeCall([this] { Click(); });
    });
}

TRadioGroup::~TRadioGroup() = default;

TStrings* TRadioGroup::Items() { return items.get(); }

void TRadioGroup::RebuildButtons()
{
    // The buttons are replaced wholesale; each one's id in the group is its item index.
    for (auto& b : buttons) delete b.data();
    buttons.clear();
    for (int i = 0; i < items->Count(); ++i) {
        auto* b = new QRadioButton(items->Strings(i), widget);
        buttonGroup->addButton(b, i);
        b->show();
        buttons.emplace_back(b);
    }
    // The choice survives a rebuild only while its index is still in range; otherwise nothing is
    // chosen, and no Click runs.
    if (itemIndex >= items->Count()) itemIndex = -1;
    if (itemIndex >= 0) buttons[size_t(itemIndex)]->setChecked(true);
    Layout();
}

void TRadioGroup::SetColumns(int n)
{
    // At least one column.
    columns = std::max(1, n);
    Layout();
}

void TRadioGroup::SetBounds(int left, int top, int width, int height)
{
    TControl::SetBounds(left, top, width, height);
    Layout();
}

void TRadioGroup::Layout()
{
    int n = int(buttons.size());
    if (n == 0) return;
    // Buttons fill column by column: 5 items in 2 columns, 200x100, give 3 rows, rowH 26, colW 92;
    // item 3 lands at (100, 19), 88x20.
    int rows = (n + columns - 1) / columns;
    int top = 16, avail = std::max(1, Height() - top - 4);
    int rowH = std::max(1, avail / rows);
    int colW = std::max(1, (Width() - 16) / columns);
    for (int i = 0; i < n; ++i) {
        int col = i / rows, row = i % rows;
        int h = std::min(rowH, 20);
        buttons[size_t(i)]->setGeometry(8 + col * colW, top + row * rowH + (rowH - h) / 2, colW - 4, h);
    }
}

void TRadioGroup::SetItemIndex(int index)
{
    if (index < -1) index = -1;
    // The index is clamped to -1..Count-1, so with no items any index becomes -1.
    if (index >= items->Count()) index = items->Count() - 1;
    if (index == itemIndex) return;
    itemIndex = index;
    if (index >= 0) {
        buttons[size_t(index)]->setChecked(true);
    } else {
        // An exclusive group refuses to uncheck its last checked button, so exclusivity is lifted
        // while all are cleared.
        buttonGroup->setExclusive(false);
        for (auto& b : buttons) b->setChecked(false);
        buttonGroup->setExclusive(true);
    }
    // Click runs directly on any change made by code.
    Click();
}

// ---------------------------------------------------------------- TComboBox

class TComboItems : public TStrings {
public:
    explicit TComboItems(TComboBox* c) : combo(c) {}
    // The items live in the QComboBox; every call reads it anew.
    QComboBox* q() const { return combo->Combo(); }
    int Count() const override { return q()->count(); }
    QString Strings(int index) const override { CheckListIndex(index, Count()); return q()->itemText(index); }
    void SetStrings(int index, const QString& s) override
    {
        CheckListIndex(index, Count());
        // KeepText keeps the typed text and the chosen item across the change.
        combo->KeepText([&] { q()->setItemText(index, s); });
    }
    void Insert(int index, const QString& s) override
    {
        CheckListIndex(index, Count() + 1);
        combo->KeepText([&] { q()->insertItem(index, s); });
    }
    int Add(const QString& s) override
    {
        int index = Count();
        if (combo->Sorted()) {
            // A sorted list inserts after the last item comparing less or equal, so equal strings
            // keep their order: "b" added to a, b, c goes to index 2.
            index = 0;
            while (index < Count() && CompareTextForSort(q()->itemText(index), s) <= 0) ++index;
        }
        Insert(index, s);
        return index;
    }
    void Delete(int index) override
    {
        CheckListIndex(index, Count());
        combo->KeepText([&] { q()->removeItem(index); });
    }
    void Clear() override { combo->KeepText([&] { q()->clear(); }); }
    TObject* Objects(int index) const override
    {
        CheckListIndex(index, Count());
        // The object is kept in the item data as a plain address, without ownership; an item with
        // no data gives null.
        return reinterpret_cast<TObject*>(q()->itemData(index).value<quintptr>());
    }
    void SetObjects(int index, TObject* object) override
    {
        CheckListIndex(index, Count());
        q()->setItemData(index, QVariant::fromValue(quintptr(object)));
    }
    TComboBox* combo;
};

TComboBox::TComboBox(TComponent* AOwner, TControl* AParent) : TControl(AOwner, AParent, new QComboBox)
{
    items = std::make_unique<TComboItems>(this);
    // The default style makes the combo editable and connects its line edit.
    SetStyle(csDropDown);
    QObject::connect(Combo(), &QComboBox::activated, Context(), [this](int) {
        // activated is a user choice; OnSelect runs when set, otherwise OnChange, never both.
        lastText = Caption();
        SafeCall([this] {
            if (OnSelect) OnSelect(this);
            else if (OnChange) OnChange(this);
        });
    });
}

TComboBox::~TComboBox() = default;

QComboBox* TComboBox::Combo() const { return static_cast<QComboBox*>(widget.data()); }
TStrings* TComboBox::Items() { return items.get(); }

void TComboBox::SetStyle(TComboBoxStyle s)
{
    // The text is read before the style changes so that ApplyText can put it back.
    QString keep = Caption();
    style = s;
    QSignalBlocker block(Combo());
    Combo()->setEditable(s != csDropDownList);
    if (s != csDropDownList) {
        // NoInsert keeps typed text out of the item list, and no completer is offered.
        Combo()->setInsertPolicy(QComboBox::NoInsert);
        Combo()->setCompleter(nullptr);
        QObject::connect(Combo()->lineEdit(), &QLineEdit::textEdited, Context(), [this] {
            lastText = Caption();
            if (OnChange) SafeCall([this] { OnChange(this); });
        });
    }
    ApplyText(keep);
}

QString TComboBox::Caption() const
{
    // An editable combo reports its line edit; a list-only one reports the chosen item's text, or
    // empty when none is chosen.
    if (Combo()->isEditable()) return Combo()->lineEdit()->text();
    int i = Combo()->currentIndex();
    return i >= 0 ? Combo()->itemText(i) : QString();
}

void TComboBox::ApplyText(const QString& t)
{
    QSignalBlocker block(Combo());
    // Matching is exact and case-sensitive; in list style a text not among the items leaves
    // nothing chosen and the caption empty.
    int index = Combo()->findText(t, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (Combo()->isEditable()) {
        Combo()->setCurrentIndex(index);
        Combo()->lineEdit()->setText(t);
    } else {
        Combo()->setCurrentIndex(index);
    }
    lastText = Caption();
}

void TComboBox::SetCaption(const QString& c)
{
    QString before = Caption();
    ApplyText(c);
    // OnChange runs only when the visible text really changed.
    if (Caption() != before && OnChange) OnChange(this);
}

int TComboBox::ItemIndex() const
{
    int i = Combo()->currentIndex();
    if (!Combo()->isEditable()) return i;
    QString t = Caption();
    // In an editable combo the index follows the typed text: typing the text of item 2 gives 2
    // whatever item is current.
    if (i >= 0 && Combo()->itemText(i) == t) return i;
    return Combo()->findText(t, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void TComboBox::SetItemIndex(int index)
{
    QString before = Caption();
    {
        QSignalBlocker block(Combo());
        // An index out of range clears the choice and, when editable, the text.
        if (index < 0 || index >= Combo()->count()) {
            Combo()->setCurrentIndex(-1);
            if (Combo()->isEditable()) Combo()->lineEdit()->clear();
        } else {
            Combo()->setCurrentIndex(index);
            if (Combo()->isEditable()) Combo()->lineEdit()->setText(Combo()->itemText(index));
        }
    }
    lastText = Caption();
    if (Caption() != before && OnChange) OnChange(this);
}

void TComboBox::KeepText(const std::function<void()>& change)
{
    QSignalBlocker block(Combo());
    if (Combo()->isEditable()) {
        QString t = Combo()->lineEdit()->text();
        int cur = Combo()->currentIndex();
        QString curText = cur >= 0 ? Combo()->itemText(cur) : QString();
        change();
        int index = -1;
        // The current item is found again by text after the change: "b" at 1 moves to 2 after an
        // insert at 0; its first match wins, and a removed item leaves none chosen.
        if (cur >= 0) index = Combo()->findText(curText, Qt::MatchExactly | Qt::MatchCaseSensitive);
        Combo()->setCurrentIndex(index);
        // The typed text is restored even when no item matches it any more.
        Combo()->lineEdit()->setText(t);
    } else {
        int cur = Combo()->currentIndex();
        QString curText = cur >= 0 ? Combo()->itemText(cur) : QString();
        change();
        Combo()->setCurrentIndex(cur >= 0 ? Combo()->findText(curText, Qt::MatchExactly | Qt::MatchCaseSensitive) : -1);
    }
    lastText = Caption();
}

void TComboBox::Clear()
{
    items->Clear();
    // Clearing the caption after the items runs OnChange if the text was not already empty.
    SetCaption(QString());
}

// ---------------------------------------------------------------- TRichEdit

class TRichEditLines : public TTextLines {
public:
    explicit TRichEditLines(TRichEdit* r) : edit(r) {}
    QString PlainText() const override { return edit->TextEdit()->toPlainText(); }
    // Unlike the memo's lines, this writes without comparing first and runs no change handler.
    void SetPlain(const QString& lfText) override { edit->TextEdit()->setPlainText(lfText); }
    TRichEdit* edit;
};

TRichEdit::TRichEdit(TComponent* AOwner, TControl* AParent) : TControl(AOwner, AParent, new QTextEdit)
{
    lines = std::make_unique<TRichEditLines>(this);
    // Pasted or dropped rich text is taken in as plain text.
    TextEdit()->setAcceptRichText(false);
}

TRichEdit::~TRichEdit() = default;
QTextEdit* TRichEdit::TextEdit() const { return static_cast<QTextEdit*>(widget.data()); }
QString TRichEdit::Caption() const { return lines->Text(); }
void TRichEdit::SetCaption(const QString& c) { lines->SetText(c); }
TStrings* TRichEdit::Lines() { return lines.get(); }
void TRichEdit::SelectAll() { TextEdit()->selectAll(); }

QString TRichEdit::SelText() const
{
    QString s = TextEdit()->textCursor().selectedText();
    // The selected text marks line breaks with U+2029; they are returned as CRLF.
    s.replace(QChar(0x2029), QStringLiteral("\r\n"));
    return s;
}

void TRichEdit::CopyToClipboard() { Clipboard()->SetAsText(SelText()); }
bool TRichEdit::ReadOnly() const { return TextEdit()->isReadOnly(); }
void TRichEdit::SetReadOnly(bool v) { TextEdit()->setReadOnly(v); }
