/*
 * Copies values between a form's tagged controls and a TSubstanceRecord, and finds, counts and
 * places the application's top-level windows. Reading and setting both go through FirstWithTag, so
 * only the first component carrying a tag takes part. Check-box tags map to "+" or empty, while
 * tags 26 and 27 split a ", "-joined column value into list items or memo lines. The placement
 * functions share one reference line, the main window's horizontal centre, and pass it to the
 * forms as anchors so that the position still holds after the frame is added at the first show.
 */
#include "core/FormMapping.h"

#include "core/Queries.h"
#include "core/RecordText.h"

namespace {

// Tags 0 and below carry no field: such controls are never read or set.
TComponent* FirstWithTag(TComponent* form, int tag)
{
    // A null form or a tag of 0 or below yields nullptr, so every caller then does nothing.
    if (!form || tag <= 0) return nullptr;
    for (int i = 0; i < form->ComponentCount(); ++i) {
        TComponent* c = form->Components(i);
        if (c && c->Tag == tag) return c;
    }
    return nullptr;
}

// Tags 9 and 10 are the check-box fields: "+" when checked, empty otherwise.
bool IsCheckTag(int tag) { return tag == 9 || tag == 10; }

bool IsVisibleWindow(TComponent* c)
{
    auto* control = dynamic_cast<TControl*>(c);
    return control && control->Visible();
}

// The main window's horizontal centre in screen coordinates, e.g. Left 100 and Width 800 give 500;
// ok is false and 0 is returned when there is no application or main form.
int MainCentreLine(bool& ok)
{
    TForm* main = Application ? Application->MainForm() : nullptr;
    ok = main != nullptr;
    return ok ? main->Left() + main->Width() / 2 : 0;
}

} // namespace

void ReadControlByTag(TComponent* form, int tag, TSubstanceRecord& record)
{
    TComponent* c = FirstWithTag(form, tag);
    if (!c) return;
    QString value;
    // A check-box tag whose control is not a TCheckBox reads as empty, not as its text.
    if (IsCheckTag(tag)) {
        auto* box = dynamic_cast<TCheckBox*>(c);
        value = box && box->Checked() ? QStringLiteral("+") : QString();
    } else if (auto* control = dynamic_cast<TControl*>(c)) {
        value = control->Text();
    }
    // Written even when the control is neither a check box nor a TControl, so that field becomes
    // empty.
    record.SetByIndex(tag, value);
}

TSubstanceRecord FormToRecord(TComponent* form)
{
    TSubstanceRecord record;
    record.Clear();
    if (!form) return record;
    for (int i = 0; i < form->ComponentCount(); ++i) {
        TComponent* c = form->Components(i);
        // A tag carried by several components is read once per component, always from the first of
        // them, so the result does not change.
        if (c && c->Tag > 0) ReadControlByTag(form, c->Tag, record);
    }
    return record;
}

void SetControlByTag(TComponent* form, int tag, const QString& text)
{
    TComponent* c = FirstWithTag(form, tag);
    if (!c) return;
    if (IsCheckTag(tag)) {
        if (auto* box = dynamic_cast<TCheckBox*>(c)) box->SetChecked(text == QLatin1String("+"));
    } else if (auto* control = dynamic_cast<TControl*>(c)) {
        control->SetText(text);
    }
}

void SetControlFromQuery(TComponent* form, int tag)
{
    // The range check keeps ColumnNames from being indexed outside 0..FieldCount-1.
    if (tag < 0 || tag >= FieldCount) return;
    QString value = GetFieldString(ColumnNames[tag]);
    TComponent* c = FirstWithTag(form, tag);
    if (!c) return;
    if (IsCheckTag(tag)) {
        if (auto* box = dynamic_cast<TCheckBox*>(c)) box->SetChecked(value == QLatin1String("+"));
    } else if (tag == 26) {
        auto* list = dynamic_cast<TListBox*>(c);
        if (!list) return;
        list->Clear();
        // Every non-empty name is listed, short ones too, so that saving the
        // record writes back every related compound it had.
        while (!value.isEmpty()) {
            QString item = SplitOff(value, QStringLiteral(", "), true);
            // Empty pieces, such as those between two consecutive separators, are not listed.
            if (!item.isEmpty()) list->Items()->Add(item);
        }
    } else if (tag == 27) {
        // One synonym per line: "A, B" becomes "A\r\nB".
        if (auto* control = dynamic_cast<TControl*>(c))
            control->SetText(QString(value).replace(QLatin1String(", "), QLatin1String("\r\n")));
    } else if (auto* control = dynamic_cast<TControl*>(c)) {
        control->SetText(value);
    }
}

void AddItemToComboBoxes(TComponent* form, const QString& text)
{
    if (!form) return;
    for (int i = 0; i < form->ComponentCount(); ++i)
        if (auto* combo = dynamic_cast<TComboBox*>(form->Components(i))) combo->AddItem(text, nullptr);
}

int CountViewWindows()
{
    int count = 0;
    for (int i = 0; i < Application->ComponentCount(); ++i) {
        TComponent* c = Application->Components(i);
        // Hidden windows with these tags are not counted.
        if (IsVisibleWindow(c) && (c->Tag == 100 || c->Tag == 101)) ++count;
    }
    return count;
}

bool ShowingFormNameContains(const QString& text)
{
    for (int i = 0; i < Application->ComponentCount(); ++i) {
        TComponent* c = Application->Components(i);
        // A substring match, so "Compare" matches "Compare1", "Compare2" and so on.
        if (c && c->Name.contains(text) && IsVisibleWindow(c)) return true;
    }
    return false;
}

bool IsFormShowing(const TComponent* form)
{
    if (!form) return false;
    for (int i = 0; i < Application->ComponentCount(); ++i) {
        TComponent* c = Application->Components(i);
        // Compared by Name, not by pointer, so another visible window with the same Name also
        // counts.
        if (c && c->Name == form->Name && IsVisibleWindow(c)) return true;
    }
    return false;
}

bool FormNameExists(const QString& name)
{
    for (int i = 0; i < Application->ComponentCount(); ++i) {
        TComponent* c = Application->Components(i);
        if (c && c->Name == name) return true;
    }
    return false;
}

TForm* FindFormByName(const QString& name)
{
    for (int i = 0; i < Application->ComponentCount(); ++i) {
        TComponent* c = Application->Components(i);
        // Stops at the first window with that Name; when it is not a TForm the result is nullptr.
        if (c && c->Name == name) return dynamic_cast<TForm*>(c);
    }
    return nullptr;
}

void PlaceSideBySide(TForm* first, TForm* second)
{
    bool ok = false;
    int centre = MainCentreLine(ok);
    if (!ok || !first) return;
    // Anchored, so that a window placed before its first show still meets
    // the centre line once the frame is added.
    if (!second) {
        first->PlaceHorizontally(haCentre, centre);
    } else {
        // The first window's right edge and the second window's left edge both meet the centre
        // line.
        first->PlaceHorizontally(haRight, centre);
        second->PlaceHorizontally(haLeft, centre);
    }
}

void ArrangeCompareWindows()
{
    bool ok = false;
    int centre = MainCentreLine(ok);
    TForm* record = FindFormByName(QStringLiteral("ViewRecordForm"));
    if (!ok || !record) return;
    TForm* compare2 = FindFormByName(QStringLiteral("Compare2"));
    if (!compare2) {
        if (TForm* compare1 = FindFormByName(QStringLiteral("Compare1"))) PlaceSideBySide(record, compare1);
        return;
    }
    int w = record->Width();
    // Record, Compare1 and Compare2 form a row: with centre 600 and widths of 200 the record spans
    // 300..500, Compare1 500..700 and Compare2 700..900.
    record->SetLeft(centre - (w * 3) / 2);
    if (TForm* compare1 = FindFormByName(QStringLiteral("Compare1")))
        compare1->SetBounds(centre - compare1->Width() / 2, record->Top(), compare1->Width(), compare1->Height());
    compare2->SetBounds(centre + compare2->Width() / 2, record->Top(), compare2->Width(), compare2->Height());
    // Further copies cascade from the record's top-left corner: Compare3 at +60, Compare4 at +120,
    // and so on.
    int top = record->Top() + 60, left = record->Left() + 60;
    // Stops at the first missing number, so copies after a gap keep their place.
    for (int n = 3;; ++n) {
        TForm* copy = FindFormByName(QStringLiteral("Compare%1").arg(n));
        if (!copy) break;
        copy->SetBounds(left, top, copy->Width(), copy->Height());
        top += 60;
        left += 60;
    }
}
