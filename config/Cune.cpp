/*
 * Keeps the cune control table. CuneControls holds records in pairs: each published record sits at
 * an even index, and the user's local values for it sit at the next odd index, so an odd size
 * means the last control still awaits its local values. Controls enter through the substance
 * picker and AddCuneControl, local values through the eight tagged edits and AddButton, and a cune
 * file can replace the whole list. Every change to the list ends in RefillCuneList, which rebuilds
 * the table view and the Accept and Save enablement. Accepting hides the window and has the main
 * window match its spots with the table.
 */
#include "config/Cune.h"
#include "config/ToolBarPictures.h"
#include "core/FormMapping.h"
#include "core/MainWindow.h"
#include "core/Queries.h"
#include "core/RecordText.h"
#include "framework/Text.h"
#include "identify/RFCalculator.h"
#include "substances/RecordList.h"

// The free functions below reach the window only through this pointer and return early while it is
// null.
TCuneForm* CuneForm = nullptr;
// Paired list: index 2k is a published record and 2k+1 holds its local values, so an odd size
// leaves the last control without local values.
TCuneControls CuneControls;

namespace {

// AddButton's caption doubles as the mode flag: AddButtonClick replaces a record instead of
// appending one while the caption reads ReplaceCaption.
const QString AddCaption = QStringLiteral("Add to table");
const QString ReplaceCaption = QStringLiteral("Replace");

// Matches the spots with the accepted controls and turns "Apply Cune" on.
// Turning the switch on runs its own matching, so the spots are matched (and
// a failure reported) once either way; the switch stays on after a failure.
void MatchWithCune()
{
    if (!Form1)
        return;
    try {
        // When the switch is already on, setting it again would not start a matching run, so the
        // matching is called directly.
        if (Form1->ApplyCuneCheckBox->Checked())
            Form1->MatchAllSpots();
        else
            Form1->ApplyCuneCheckBox->SetChecked(true);
    } catch (const std::exception& e) {
        Application->ShowException(e);
    }
}

// Only file names pass centred; the "(Not saved)" mark leaves the label's alignment as it was.
void SetCuneLabel(const QString& caption, bool centred)
{
    if (!Form1)
        return;
    Form1->CuneLabel->SetCaption(caption);
    if (centred)
        Form1->CuneLabel->SetAlignment(taCenter);
}

// Ends an open replace together with its values, so they are not taken for
// the local values of whatever the panel is used for next.
void DropReplace(TCuneForm* form)
{
    // Either sign of a replace counts, the index or the caption, so a half-set state is cleared
    // too; with neither sign, the typed values are left alone.
    if (form->ReplacingIndex < 0 && form->AddButton->Caption() != ReplaceCaption)
        return;
    form->ReplacingIndex = -1;
    form->AddButton->SetCaption(AddCaption);
    // Tags 1 to 8 are the eight value edits, numbered by field in the constructor.
    for (int t = 1; t <= 8; ++t)
        SetControlByTag(form, t, QString());
}

// Example: sizes 1 and 3 leave the last published record without a local partner, while 0, 2 and 4
// are whole pairs.
bool AwaitingLocalValues() { return CuneControls.size() % 2 == 1; }

void RefuseWhileAwaiting()
{
    // Only called while awaiting, so the list is not empty and back() is the unpaired published
    // record.
    ShowMessage(QStringLiteral("Please enter the local values of %1 first.")
                    .arg(CuneControls.back().name));
}

} // namespace

// Builds the window in code. Handlers are bound only after every control exists, and the last
// calls set the starting enablement.
TCuneForm::TCuneForm(TComponent* AOwner) : TForm(AOwner)
{
    Name = QStringLiteral("CuneForm");
    Tag = 5;
    SetCaption(QStringLiteral("Cune Values"));
    SetBorderStyle(bsSingle);
    SetBorderIcons(biSystemMenu);
    Font()->SetName(QStringLiteral("MS Sans Serif"));
    SetClientWidth(702);
    SetClientHeight(474);

    CuneListView = new TListView(this, this);
    CuneListView->Name = QStringLiteral("CuneListView");
    CuneListView->SetBounds(8, 36, 686, 290);
    CuneListView->ViewStyle = vsReport;
    CuneListView->RowSelect = true;
    CuneListView->SetHint(QStringLiteral("Double click or right click to edit"));
    CuneListView->SetShowHint(true);
    {
        // One caption column, then eight value columns in the order of record fields 1 to 8, which
        // RefillCuneList fills.
        TListColumn* c = CuneListView->Columns()->Add();
        c->SetCaption(QStringLiteral("Cuning Controls"));
        c->SetWidth(250);
        for (const char* caption : {"A", "B", "B'", "C", "E", "F", "G", "HPLC"}) {
            c = CuneListView->Columns()->Add();
            c->SetCaption(QString::fromUtf8(caption));
            c->SetWidth(50);
        }
    }

    ToolBar1 = new TToolBar(this, this);
    ToolBar1->Name = QStringLiteral("ToolBar1");
    ToolBar1->SetBounds(0, 0, 702, 29);
    SetToolBarPictures(this, ToolBar1);
    LoadCuneIcon = MakeToolButton(this, ToolBar1, QStringLiteral("LoadCuneIcon"), tpOpen,
                                  QStringLiteral("Open Cune File"));
    SaveCuneIcon = MakeToolButton(this, ToolBar1, QStringLiteral("SaveCuneIcon"), tpSave,
                                  QStringLiteral("Save Cune File"));
    ToolButton3 = new TToolButton(this, ToolBar1);
    ToolButton3->Name = QStringLiteral("ToolButton3");
    ToolButton3->SetStyle(tbsSeparator);
    AddCuneIcon = MakeToolButton(this, ToolBar1, QStringLiteral("AddCuneIcon"), tpNew,
                                 QStringLiteral("Add New Control"));
    DeleteCuneIcon = MakeToolButton(this, ToolBar1, QStringLiteral("DeleteCuneIcon"), tpDelete,
                                    QStringLiteral("Delete Selected Control"));

    AddValuesPanel = new TPanel(this, this);
    AddValuesPanel->Name = QStringLiteral("AddValuesPanel");
    AddValuesPanel->SetBounds(8, 334, 686, 80);
    AddValuesPanel->SetBevelOuter(bvLowered);
    {
        const char* captions[] = {"A", "B", "B'", "C", "E", "F", "G", "HPLC"};
        TLabel** labels[] = {&Label1, &Label2, &Label3, &Label4, &Label5, &Label6, &Label7, &Label8};
        TEdit** edits[] = {&AEdit, &BEdit, &BprimeEdit, &CEdit, &EEdit, &FEdit, &GEdit, &HPLCEdit};
        const char* editNames[] = {"AEdit", "BEdit", "BprimeEdit", "CEdit", "EEdit", "FEdit", "GEdit", "HPLCEdit"};
        // Each edit's Tag is its field number (1 to 8), which ReadControlByTag and SetControlByTag
        // use to find it. The columns step 62 pixels, e.g. the eighth (i = 7) starts at 12 + 434 =
        // 446.
        for (int i = 0; i < 8; ++i) {
            const int left = 12 + 62 * i;
            TLabel* l = new TLabel(this, AddValuesPanel);
            l->Name = QStringLiteral("Label%1").arg(i + 1);
            l->SetBounds(left, 10, 50, 16);
            l->Font()->SetBold(true);
            l->SetCaption(QString::fromUtf8(captions[i]));
            *labels[i] = l;
            TEdit* e = new TEdit(this, AddValuesPanel);
            e->Name = QString::fromUtf8(editNames[i]);
            e->Tag = i + 1;
            e->SetBounds(left, 32, 50, 22);
            // All eight edits share one handler, which tells them apart by Tag.
            e->OnDblClick = Bind(this, &TCuneForm::AEditDblClick);
            *edits[i] = e;
        }
    }
    AddButton = new TButton(this, AddValuesPanel);
    AddButton->Name = QStringLiteral("AddButton");
    AddButton->SetBounds(530, 28, 140, 28);
    AddButton->SetCaption(AddCaption);
    AddButton->SetHint(QStringLiteral("Add the values into the table above."));
    AddButton->SetShowHint(true);

    AcceptButton = new TButton(this, this);
    AcceptButton->Name = QStringLiteral("AcceptButton");
    AcceptButton->SetBounds(220, 430, 100, 30);
    AcceptButton->SetCaption(QStringLiteral("Accept"));
    AcceptButton->SetHint(QStringLiteral("Accept the Cune table"));
    AcceptButton->SetShowHint(true);
    CancelButton = new TButton(this, this);
    CancelButton->Name = QStringLiteral("CancelButton");
    CancelButton->SetBounds(382, 430, 100, 30);
    CancelButton->SetCaption(QStringLiteral("Cancel"));
    CancelButton->SetCancel(true);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->Name = QStringLiteral("PopupMenu1");
    Edit1 = new TMenuItem(this, PopupMenu1);
    Edit1->Name = QStringLiteral("Edit1");
    Edit1->SetCaption(QStringLiteral("Edit"));
    Delete1 = new TMenuItem(this, PopupMenu1);
    Delete1->Name = QStringLiteral("Delete1");
    Delete1->SetCaption(QStringLiteral("Delete"));
    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->Name = QStringLiteral("OpenDialog1");
    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->Name = QStringLiteral("SaveDialog1");
    MainMenu1 = new TMainMenu(this);
    MainMenu1->Name = QStringLiteral("MainMenu1");

    OnShow = Bind(this, &TCuneForm::FormShow);
    AddCuneIcon->OnClick = Bind(this, &TCuneForm::AddCuneIconClick);
    AddButton->OnClick = Bind(this, &TCuneForm::AddButtonClick);
    CuneListView->OnDblClick = Bind(this, &TCuneForm::CuneListViewDblClick);
    Edit1->OnClick = Bind(this, &TCuneForm::Edit1Click);
    Delete1->OnClick = Bind(this, &TCuneForm::Delete1Click);
    DeleteCuneIcon->OnClick = Bind(this, &TCuneForm::DeleteCuneIconClick);
    CuneListView->OnMouseUp = Bind(this, &TCuneForm::CuneListViewContextPopup);
    CuneListView->OnChange = Bind(this, &TCuneForm::CuneListViewChange);
    CuneListView->OnSelectItem = Bind(this, &TCuneForm::CuneListViewSelectItem);
    CuneListView->OnClick = Bind(this, &TCuneForm::CuneListViewClick);
    AcceptButton->OnClick = Bind(this, &TCuneForm::AcceptButtonClick);
    CancelButton->OnClick = Bind(this, &TCuneForm::CancelButtonClick);
    LoadCuneIcon->OnClick = Bind(this, &TCuneForm::LoadCuneIconClick);
    SaveCuneIcon->OnClick = Bind(this, &TCuneForm::SaveCuneIconClick);

    SetPosition(poMainFormCenter);
    // EnableAddValuesPanel and RefillCuneList act through the global CuneForm, not this, so they
    // do nothing while that pointer is still null.
    EnableAddValuesPanel(true);
    UpdateAcceptEnabled();
    DeleteCuneIcon->SetEnabled(false);
}

std::array<TEdit*, 8> TCuneForm::ValueEdits() const
{
    return {AEdit, BEdit, BprimeEdit, CEdit, EEdit, FEdit, GEdit, HPLCEdit};
}

void TCuneForm::UpdateAcceptEnabled()
{
    // Only whole pairs can be accepted or kept in a file.
    const bool complete = IsCompleteCuneList(CuneControls);
    AcceptButton->SetEnabled(complete);
    SaveCuneIcon->SetEnabled(complete);
}

void TCuneForm::FormShow(TObject*)
{
    // With an empty table nothing can be typed, accepted, saved or deleted until a control is
    // added.
    if (CuneListView->Items()->Count() == 0) {
        EnableAddValuesPanel(false);
        AcceptButton->SetEnabled(false);
        SaveCuneIcon->SetEnabled(false);
        DeleteCuneIcon->SetEnabled(false);
    }
}

void TCuneForm::AddCuneIconClick(TObject*)
{
    // A new control would leave the previous one's local slot empty and break the pairing, so it
    // must wait.
    if (AwaitingLocalValues()) {
        RefuseWhileAwaiting();
        return;
    }
    // Only opens the picker; no record is added here.
    PickCuneControlFromSubstanceList();
    if (Form1) {
        Form1->ApplyCuneCheckBox->SetEnabled(true);
        SetCuneLabel(QStringLiteral("(Not saved)"), false);
    }
}

void TCuneForm::AddButtonClick(TObject*)
{
    TSubstanceRecord record;
    // The caption decides the mode, and ReplacingIndex, set by Edit1Click, names the row.
    if (AddButton->Caption() == ReplaceCaption) {
        const int index = ReplacingIndex;
        // Only the local record that Edit opened is replaced.
        if (index < 0 || index >= int(CuneControls.size()) || index % 2 == 0)
            return;
        record.name = CuneControls[index].name;
        // Every tagged edit is read into the record and then blanked, so the next entry starts
        // empty.
        for (int t = 1; t <= 8; ++t)
            ReadControlByTag(this, t, record);
        for (int t = 1; t <= 8; ++t)
            SetControlByTag(this, t, QString());
        CuneControls[index] = record;
    } else {
        // Local values belong to a control whose published record is last.
        if (!AwaitingLocalValues()) {
            ShowMessage(QStringLiteral("Please add a control substance first."));
            return;
        }
        // The local record takes the name of the published record it pairs with.
        record.name = CuneControls.back().name;
        for (int t = 1; t <= 8; ++t)
            ReadControlByTag(this, t, record);
        for (int t = 1; t <= 8; ++t)
            SetControlByTag(this, t, QString());
        CuneControls.push_back(record);
    }
    RefillCuneList();
    // Still open for a last control that waits for its local values.
    EnableAddValuesPanel(AwaitingLocalValues());
    // Both branches end in add mode, so a finished replace does not linger.
    AddButton->SetCaption(AddCaption);
    ReplacingIndex = -1;
}

void TCuneForm::CuneListViewDblClick(TObject* Sender) { Edit1Click(Sender); }

void TCuneForm::Edit1Click(TObject*)
{
    TListItem* item = CuneListView->Selected();
    if (!item)
        return;
    // Row positions equal list indices because RefillCuneList adds one row per record, in order.
    const int index = item->Index();
    if (index < 0 || index >= int(CuneControls.size()))
        return;
    if (index % 2 == 0) {
        ShowMessage(QStringLiteral("Cannot edit Published Values here"));
        return;
    }
    for (int t = 1; t <= 8; ++t)
        SetControlByTag(this, t, CuneControls[index].Field(t));
    AddButton->SetCaption(ReplaceCaption);
    ReplacingIndex = index;
    // The panel opens even when the list is complete, because the replace needs it.
    EnableAddValuesPanel(true);
}

void TCuneForm::Delete1Click(TObject*)
{
    TListItem* item = CuneListView->Selected();
    if (!item)
        return;
    const int selected = item->Index();
    if (selected < 0 || selected >= int(CuneControls.size()))
        return;
    // Rounds down to the pair's published record, so a click on either row of a pair removes the
    // whole pair. Example: with size 5, selecting 3 gives p = 2 and removes indices 2 and 3.
    const int p = selected - selected % 2;
    // Selecting 4 in a list of 5 gives p = 4 and count 1, since index 5 does not exist.
    const int count = p + 1 < int(CuneControls.size()) ? 2 : 1;
    CuneControls.erase(CuneControls.begin() + p, CuneControls.begin() + p + count);
    // Positions moved: a replace in progress has lost its row.
    DropReplace(this);
    // The panel stays open only while an unpaired control remains at the end.
    if (!AwaitingLocalValues())
        EnableAddValuesPanel(false);
    // An empty table cannot be applied, so the main window's switch goes off.
    if (CuneControls.empty() && Form1)
        Form1->ApplyCuneCheckBox->SetChecked(false);
    RefillCuneList();
}

void TCuneForm::DeleteCuneIconClick(TObject* Sender) { Delete1Click(Sender); }

void TCuneForm::CuneListViewContextPopup(TObject*, TMouseButton Button, TShiftState, int X, int Y)
{
    // Bound to OnMouseUp, so this runs when any mouse button is released.
    if (Button != mbRight)
        return;
    // Only over a selected row: beside the rows the press leaves an earlier
    // selection standing, which the menu must not act on.
    TListItem* item = CuneListView->GetItemAt(X, Y);
    if (!item || !item->Selected())
        return;
    // X, Y are in the rows' area, below the header and inside the frame.
    const QPoint at = CuneListView->ClientToScreen(QPoint(X, Y));
    PopupMenu1->Popup(at.x(), at.y());
}

// Runs on every list change, including the call RefillCuneList makes, and keeps Accept and Save in
// step with the list.
void TCuneForm::CuneListViewChange(TObject*, TListItem*, TItemChange) { UpdateAcceptEnabled(); }

void TCuneForm::CuneListViewSelectItem(TObject*, TListItem*, bool)
{
    DeleteCuneIcon->SetEnabled(CuneListView->Selected() != nullptr);
}

void TCuneForm::CuneListViewClick(TObject*)
{
    // A click that leaves nothing selected also disables Delete.
    if (!CuneListView->Selected())
        DeleteCuneIcon->SetEnabled(false);
}

void TCuneForm::AcceptButtonClick(TObject*)
{
    if (AwaitingLocalValues())
        ShowMessage(QStringLiteral("Last control has no local values and will be dropped"));
    // Hide first, then match, so any matching error is reported with this window already closed.
    Hide();
    MatchWithCune();
}

void TCuneForm::CancelButtonClick(TObject*)
{
    // Cancel keeps any edits to the list; it only switches cune matching off when the list is
    // empty.
    if (CuneControls.empty() && Form1) {
        Form1->ApplyCuneCheckBox->SetChecked(false);
        SetCuneLabel(QString(), false);
    }
    Hide();
}

void TCuneForm::LoadCuneIconClick(TObject*)
{
    OpenDialog1->Filter = QStringLiteral("Cune Files (*.cune)|*.cune");
    OpenDialog1->DefaultExt = QStringLiteral("cune");
    OpenDialog1->FileName = QStringLiteral("*.cune");
    if (!OpenDialog1->Execute())
        return;
    const QString path = OpenDialog1->FileName;
    const TCuneLoad load = ReadCuneFile(path);
    if (!load.Ok) {
        // The list stays as it was.
        if (!load.Message.isEmpty())
            ShowMessage(load.Message);
        return;
    }
    // A successful load replaces the whole list, then ends any replace and rebuilds the view.
    CuneControls = load.Controls;
    DropReplace(this);
    RefillCuneList();
    Show();
    // The panel is closed after a load, whatever the parity of the loaded list.
    EnableAddValuesPanel(false);
    if (Form1) {
        Form1->ApplyCuneCheckBox->SetEnabled(true);
        SetCuneLabel(CuneDisplayName(path), true);
    }
}

void TCuneForm::SaveCuneIconClick(TObject*)
{
    // An incomplete list is not written from here, even when this is called directly.
    if (!IsCompleteCuneList(CuneControls))
        return;
    SaveDialog1->Filter = QStringLiteral("cune files (*.cune)|*.cune");
    SaveDialog1->DefaultExt = QStringLiteral("cune");
    if (!SaveDialog1->Execute())
        return;
    const QString path = SaveDialog1->FileName;
    // The label shows the new file only if the write succeeded.
    if (WriteCuneFile(path, CuneControls))
        SetCuneLabel(CuneDisplayName(path), true);
}

void TCuneForm::AEditDblClick(TObject* Sender)
{
    auto* edit = dynamic_cast<TEdit*>(Sender);
    // Only tags 1 to 8 name a column; other senders or tags are ignored.
    if (!edit || edit->Tag < 1 || edit->Tag > 8 || !RFForm)
        return;
    // Records that this window opened the calculator; its button then names the column of the edit
    // that was double-clicked.
    RFFormOpener = QStringLiteral("CuneForm");
    RFForm->Button1->SetCaption(QStringLiteral("Paste ") + ColumnNames[edit->Tag]);
    RFForm->SpotEdit->SetText(QString());
    RFForm->SolventFrontEdit->SetText(QString());
    RFForm->RFEdit->SetText(QString());
    RFForm->Show();
}

// ---------------------------------------------------------------- operations

void AddCuneControl(const QString& name)
{
    // Same refusal as the icon: a new published record may only follow a whole pair.
    if (AwaitingLocalValues()) {
        RefuseWhileAwaiting();
        return;
    }
    // Opens the panel for the local values that must come next.
    EnableAddValuesPanel(true);
    SelectSubstanceByName(name);
    // The record comes from the selected substance row; if it has no name, the trimmed name passed
    // in is used.
    TSubstanceRecord record = ReadSubstanceRow();
    if (record.name.isEmpty())
        record.name = Trim(name);
    CuneControls.push_back(record);
    // The new control's local values are only what the user types for it.
    if (CuneForm)
        DropReplace(CuneForm);
    RefillCuneList();
}

void RefillCuneList()
{
    if (!CuneForm)
        return;
    TListView* view = CuneForm->CuneListView;
    // Rebuilds from scratch, so the rows mirror CuneControls one to one; each caption's suffix
    // comes from the parity of its index.
    view->Clear();
    for (size_t i = 0; i < CuneControls.size(); ++i) {
        const TSubstanceRecord& r = CuneControls[i];
        TListItem* item = view->Items()->Add();
        item->SetCaption(r.name + (i % 2 == 0 ? QStringLiteral(" - Published") : QStringLiteral(" - Local")));
        for (int f = 1; f <= 8; ++f)
            item->SubItems()->Add(r.Field(f));
    }
    // Calls the change handler directly, so Accept and Save always follow the rebuilt list.
    CuneForm->CuneListViewChange(view, nullptr, ctText);
    CuneForm->DeleteCuneIcon->SetEnabled(view->Selected() != nullptr);
}

void EnableAddValuesPanel(bool flag)
{
    if (!CuneForm)
        return;
    // Walks every component the window owns and switches those placed directly on AddValuesPanel
    // (labels, edits and AddButton); the panel itself stays enabled.
    for (int i = 0; i < CuneForm->ComponentCount(); ++i) {
        auto* control = dynamic_cast<TControl*>(CuneForm->Components(i));
        if (control && control->Parent() == CuneForm->AddValuesPanel)
            control->SetEnabled(flag);
    }
}

void ParseCuneText(const QString& text)
{
    // Replaces the list wholesale without checking the pairing here, then rebuilds the view.
    CuneControls = ParseCuneFileText(text);
    RefillCuneList();
}

void PickCuneControlFromSubstanceList()
{
    if (!RecordListForm)
        return;
    RecordListForm->SetCaption(QStringLiteral("Select Cune Control Substance"));
    RecordListForm->FillSubstanceList(QString());
    // Sets the shared flag before the list is shown; the search edit takes the place of the
    // search-word label and gets the focus.
    ChoosingCuneControl = true;
    RecordListForm->SearchWordLabel->Hide();
    RecordListForm->SearchWordEdit->Show();
    RecordListForm->Show();
    RecordListForm->SearchWordEdit->SetFocus();
}
