/*
 * Holds the search configuration window and the operations around it: the colour similarity
 * matrix, the TLC, UV and thallus switches, six thallus reaction combos, two thresholds and the
 * matching method. The file name and the saved flag are globals shared by every load, save and
 * caption update. Changing a setting marks the configuration unsaved, which also rematches the
 * main window's spots; a load or a save sets the name and marks it saved. CurrentSearchConfig
 * gathers both windows' state into a TSearchConfig for writing, and ApplySearchConfig pushes one
 * back, keeping this window and the main window mirrored. At construction the startup
 * configuration is loaded, with a file dialog as the fallback.
 */
#include "config/SearchConfig.h"
#include "config/EditOneColor.h"
#include "config/ToolBarPictures.h"
#include "core/FormMapping.h"
#include "core/HelpWindow.h"
#include "core/MainWindow.h"
#include "core/RecordText.h"
#include "framework/Text.h"
#include "identify/InputValues.h"

#include <QMenu>
#include <algorithm>
#include <cmath>
#include <optional>

TSearchConfigForm* SearchConfigForm = nullptr;
// Empty until a load or a Save As succeeds; Save writes to it and the captions show its display
// name.
QString SearchConfigFileName;
// Cleared by the settings handlers through SetSearchConfigSaved(false), and set again by loads and
// saves.
bool SearchConfigSaved = true;

namespace {

// Window caption prefix placed before the file's display name.
const QString CaptionPrefix = QStringLiteral("Search Configuration: ");
const QString UnsavedCaption = QStringLiteral("(Unsaved)");

// A failed matching run is reported, and the command that asked for it
// still completes its own state changes.
void Rematch()
{
    if (!Form1)
        return;
    try {
        Form1->MatchAllSpots();
    } catch (const std::exception& e) {
        Application->ShowException(e);
    }
}

int MainMethod()
{
    // The main window's radio group decides the method; this window's group is used only without a
    // main window, and 0 when neither exists.
    if (Form1)
        return Form1->MatchingMethodRadioGroup->ItemIndex();
    return SearchConfigForm ? SearchConfigForm->MatchingMethodRadioGroup->ItemIndex() : 0;
}

void SetSearchFileCaption(const QString& caption, bool centred)
{
    if (!Form1)
        return;
    Form1->SearchFile->SetCaption(caption);
    if (centred)
        Form1->SearchFile->SetAlignment(taCenter);
}

// The whole-number part of a threshold text ("1.5" gives 1); none for an
// empty text or one that is no number.
std::optional<int> ThresholdPosition(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    // Example: " 1.5" gives 1, "-0.5" floors to -1, and "1e20" is clamped to 1e9 so the int
    // conversion stays in range; infinity and text that is not a number give none.
    return int(std::clamp(std::floor(v), -1e9, 1e9));
}

// The main window's up-down, its hint and its label show the threshold of
// its method, so the number beside the arrows is the one the matching uses;
// an edit without one leaves no number there, not even a 0.
void ShowThresholdOnMainWindow(const QString& threshold)
{
    if (const std::optional<int> position = ThresholdPosition(threshold))
        ShowThresholdPosition(*position);
    else
        ShowNoThreshold();
}

QString MethodThreshold(const TSearchConfig& config)
{
    // Picks the edit for the method now in use, Correlation for the correlation method and the RF
    // error edit for any other.
    return MainMethod() == CorrelationMethod ? config.Correlation : config.RFError;
}

void ShowWarnings(const QStringList& warnings)
{
    if (!warnings.isEmpty())
        ShowMessage(WarningsMessage(warnings));
}

// A parsed configuration into the windows, as a successful read ends.
void ApplyLoaded(const TSearchConfigLoad& load)
{
    ApplySearchConfig(load.Config);
    ShowWarnings(load.Warnings);
    EnsureColorItems();
    SearchConfigForm->SetCaption(CaptionPrefix + FileNamePart(SearchConfigFileName));
    // Last: setting the controls above marked the configuration unsaved.
    SearchConfigSaved = true;
    UpdateSaveEnabled();
}

// The Make helpers create a control owned by form and placed on parent, then set its name, bounds
// and caption, so the constructor reads as a layout table.
TLabel* MakeLabel(TForm* form, TControl* parent, const QString& name, int x, int y, const QString& caption)
{
    auto* l = new TLabel(form, parent);
    l->Name = name;
    l->SetBounds(x, y, 110, 16);
    l->SetCaption(caption);
    return l;
}

TCheckBox* MakeCheckBox(TForm* form, TControl* parent, const QString& name, int x, int y, int w,
                        const QString& caption)
{
    auto* c = new TCheckBox(form, parent);
    c->Name = name;
    c->SetBounds(x, y, w, 20);
    c->SetCaption(caption);
    return c;
}

TComboBox* MakeCombo(TForm* form, TControl* parent, const QString& name, int tag, int x, int y)
{
    auto* c = new TComboBox(form, parent);
    c->Name = name;
    // Tag is the record field number the combo stands for; csDropDown allows typed text as well as
    // list items.
    c->Tag = tag;
    c->SetStyle(csDropDown);
    c->SetBounds(x, y, 130, 22);
    return c;
}

TButton* MakeButton(TForm* form, const QString& name, int y, const QString& caption)
{
    auto* b = new TButton(form, form);
    b->Name = name;
    // Every button sits in the right-hand column at x 1036; only y differs.
    b->SetBounds(1036, y, 101, 28);
    b->SetCaption(caption);
    return b;
}

TMenuItem* MakeItem(TForm* form, TMenuItemList* parent, const QString& name, const QString& caption)
{
    auto* m = new TMenuItem(form, parent);
    m->Name = name;
    m->SetCaption(caption);
    return m;
}

} // namespace

// ---------------------------------------------------------------- the window

TSearchConfigForm::TSearchConfigForm(TComponent* AOwner) : TForm(AOwner)
{
    // Builds the window, binds the handlers, then loads the configuration for this run.
    Name = QStringLiteral("SearchConfigForm");
    Tag = 2;
    SetCaption(QStringLiteral("Search Configuration"));
    SetBorderStyle(bsSingle);
    Font()->SetName(QStringLiteral("MS Sans Serif"));
    SetClientWidth(1162);
    SetClientHeight(651);

    SearchConfigListView = new TListView(this, this);
    SearchConfigListView->Name = QStringLiteral("SearchConfigListView");
    SearchConfigListView->SetBounds(24, 48, 1113, 401);
    SearchConfigListView->ViewStyle = vsReport;
    SearchConfigListView->ReadOnly = true;
    SearchConfigListView->RowSelect = true;
    SearchConfigListView->SetHint(QStringLiteral("Spots on the left, Substances across the top"));
    SearchConfigListView->SetShowHint(true);
    {
        struct Col { const char* caption; int width; };
        const Col cols[] = {{"Reported", 70}, {"No Result", 75}, {"White", 50},   {"Brown", 50},
                            {"P.Brown", 70},  {"Purple", 60},    {"Lilac", 50},   {"Yellow", 60},
                            {"P. Yellow", 70}, {"Orange", 60},   {"Pink", 50},    {"Red", 50},
                            {"P.Red", 50},    {"D. Red", 55},    {"B. Blue", 60}, {"D. Blue", 60},
                            {"Green", 50},    {"Gray", 50},      {"Black", 50}};
        // The first column names the colour row and stays left-aligned; the colour columns after
        // it are centred.
        bool first = true;
        for (const Col& c : cols) {
            TListColumn* col = SearchConfigListView->Columns()->Add();
            col->SetCaption(QString::fromUtf8(c.caption));
            col->SetWidth(c.width);
            if (!first)
                col->SetAlignment(taCenter);
            first = false;
        }
    }

    GroupBox1 = new TGroupBox(this, this);
    GroupBox1->Name = QStringLiteral("GroupBox1");
    GroupBox1->SetBounds(24, 462, 290, 170);
    GroupBox1->SetCaption(QStringLiteral("TLC Spots"));
    UseTLCCheckbox = MakeCheckBox(this, GroupBox1, QStringLiteral("UseTLCCheckbox"), 16, 24, 250,
                                  QStringLiteral("Use TLC Spot Colors"));
    UseUVCheckbox = MakeCheckBox(this, GroupBox1, QStringLiteral("UseUVCheckbox"), 16, 52, 250,
                                 QStringLiteral("Use UV/Visible"));
    Label1 = MakeLabel(this, GroupBox1, QStringLiteral("Label1"), 16, 92, QStringLiteral("RF Error"));
    RFErrorEdit = new TEdit(this, GroupBox1);
    RFErrorEdit->Name = QStringLiteral("RFErrorEdit");
    RFErrorEdit->SetBounds(150, 88, 60, 22);
    RFErrorEdit->SetNumbersOnly(true);
    RFErrorEdit->SetText(QStringLiteral("1"));
    Label2 = MakeLabel(this, GroupBox1, QStringLiteral("Label2"), 16, 126,
                       QStringLiteral("Correlation Factor"));
    CorrelationFactorEdit = new TEdit(this, GroupBox1);
    CorrelationFactorEdit->Name = QStringLiteral("CorrelationFactorEdit");
    CorrelationFactorEdit->SetBounds(150, 122, 60, 22);
    CorrelationFactorEdit->SetNumbersOnly(true);
    // Numbers only and at most two characters, so the factor is typed as 0 to 99.
    CorrelationFactorEdit->SetMaxLength(2);
    CorrelationFactorEdit->SetText(QStringLiteral("5"));

    GroupBox2 = new TGroupBox(this, this);
    GroupBox2->Name = QStringLiteral("GroupBox2");
    GroupBox2->SetBounds(330, 462, 530, 170);
    GroupBox2->SetCaption(QStringLiteral("Thallus Spot Tests && UV Reactions"));
    UseThallusCheckbox = MakeCheckBox(this, GroupBox2, QStringLiteral("UseThallusCheckbox"), 16, 22, 300,
                                      QStringLiteral("Use Thallus Spot and UV Test"));
    Label3 = MakeLabel(this, GroupBox2, QStringLiteral("Label3"), 16, 56, QStringLiteral("K:"));
    // Tags 15 to 20 are field numbers; CurrentSearchConfig, ApplySearchConfig and
    // UpdateThallusColumns reach the six combos through them.
    KCombo = MakeCombo(this, GroupBox2, QStringLiteral("KCombo"), 15, 50, 52);
    Label4 = MakeLabel(this, GroupBox2, QStringLiteral("Label4"), 16, 86, QStringLiteral("C:"));
    CCombo = MakeCombo(this, GroupBox2, QStringLiteral("CCombo"), 16, 50, 82);
    Label5 = MakeLabel(this, GroupBox2, QStringLiteral("Label5"), 16, 116, QStringLiteral("KC:"));
    KCCombo = MakeCombo(this, GroupBox2, QStringLiteral("KCCombo"), 17, 50, 112);
    Label6 = MakeLabel(this, GroupBox2, QStringLiteral("Label6"), 16, 146, QStringLiteral("PD:"));
    PDCombo = MakeCombo(this, GroupBox2, QStringLiteral("PDCombo"), 18, 50, 142);
    GroupBox3 = new TGroupBox(this, GroupBox2);
    GroupBox3->Name = QStringLiteral("GroupBox3");
    GroupBox3->SetBounds(210, 48, 300, 110);
    GroupBox3->SetCaption(QStringLiteral("Lichen color under UV"));
    Label7 = MakeLabel(this, GroupBox3, QStringLiteral("Label7"), 12, 32, QStringLiteral("UV-cortex:"));
    CortexCombo = MakeCombo(this, GroupBox3, QStringLiteral("CortexCombo"), 19, 110, 28);
    Label8 = MakeLabel(this, GroupBox3, QStringLiteral("Label8"), 12, 70, QStringLiteral("UV-medulla:"));
    MedullaCombo = MakeCombo(this, GroupBox3, QStringLiteral("MedullaCombo"), 20, 110, 66);

    MatchingMethodRadioGroup = new TRadioGroup(this, this);
    MatchingMethodRadioGroup->Name = QStringLiteral("MatchingMethodRadioGroup");
    MatchingMethodRadioGroup->SetBounds(876, 462, 145, 80);
    MatchingMethodRadioGroup->SetCaption(QStringLiteral("Matching Method"));
    MatchingMethodRadioGroup->Items()->Add(QStringLiteral("RF Error"));
    MatchingMethodRadioGroup->Items()->Add(QStringLiteral("Correlation"));
    // RF Error is item 0, which is also what MainMethod returns when no window exists.
    MatchingMethodRadioGroup->SetItemIndex(0);

    SaveButton = MakeButton(this, QStringLiteral("SaveButton"), 468, QStringLiteral("Save"));
    SaveAsButton = MakeButton(this, QStringLiteral("SaveAsButton"), 504, QStringLiteral("Save as..."));
    LoadButton = MakeButton(this, QStringLiteral("LoadButton"), 540, QStringLiteral("Load"));
    CloseButton = MakeButton(this, QStringLiteral("CloseButton"), 600, QStringLiteral("OK"));

    ToolBar1 = new TToolBar(this, this);
    ToolBar1->Name = QStringLiteral("ToolBar1");
    ToolBar1->SetBounds(0, 0, 1162, 29);
    SetToolBarPictures(this, ToolBar1);
    LoadDefaultIcon = MakeToolButton(this, ToolBar1, QStringLiteral("LoadDefaultIcon"), tpNew,
                                     QStringLiteral("Load Default Search Configuration"));
    LoadIcon = MakeToolButton(this, ToolBar1, QStringLiteral("LoadIcon"), tpOpen,
                              QStringLiteral("Load Search Configuration From File"));
    SaveIcon = MakeToolButton(this, ToolBar1, QStringLiteral("SaveIcon"), tpSave, QStringLiteral("Save"));
    SaveAsIcon = MakeToolButton(this, ToolBar1, QStringLiteral("SaveAsIcon"), tpSaveAs,
                                QStringLiteral("Save as..."));

    MainMenu1 = new TMainMenu(this);
    MainMenu1->Name = QStringLiteral("MainMenu1");
    File1 = MakeItem(this, MainMenu1, QStringLiteral("File1"), QStringLiteral("File"));
    LoadDefault1 = MakeItem(this, File1, QStringLiteral("LoadDefault1"), QStringLiteral("Load Default"));
    Load1 = MakeItem(this, File1, QStringLiteral("Load1"), QStringLiteral("Load"));
    Save1 = MakeItem(this, File1, QStringLiteral("Save1"), QStringLiteral("Save"));
    SaveAs1 = MakeItem(this, File1, QStringLiteral("SaveAs1"), QStringLiteral("Save As"));
    Close1 = MakeItem(this, File1, QStringLiteral("Close1"), QStringLiteral("Close"));
    Help1 = MakeItem(this, MainMenu1, QStringLiteral("Help1"), QStringLiteral("Help"));
    Help2 = MakeItem(this, Help1, QStringLiteral("Help2"), QStringLiteral("Help"));

    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->Name = QStringLiteral("OpenDialog1");
    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->Name = QStringLiteral("SaveDialog1");

    // Handlers after the initial values, so building the window runs none.
    Load1->OnClick = Bind(this, &TSearchConfigForm::Load1Click);
    LoadButton->OnClick = Bind(this, &TSearchConfigForm::Load1Click);
    LoadIcon->OnClick = Bind(this, &TSearchConfigForm::LoadIconClick);
    LoadDefault1->OnClick = Bind(this, &TSearchConfigForm::LoadDefault1Click);
    LoadDefaultIcon->OnClick = Bind(this, &TSearchConfigForm::LoadDefaultIconClick);
    Save1->OnClick = Bind(this, &TSearchConfigForm::Save1Click);
    SaveIcon->OnClick = Bind(this, &TSearchConfigForm::SaveIconClick);
    SaveButton->OnClick = Bind(this, &TSearchConfigForm::SaveButtonClick);
    SaveAs1->OnClick = Bind(this, &TSearchConfigForm::SaveAs1Click);
    SaveAsIcon->OnClick = Bind(this, &TSearchConfigForm::SaveAsIconClick);
    SaveAsButton->OnClick = Bind(this, &TSearchConfigForm::SaveAsButtonClick);
    Close1->OnClick = Bind(this, &TSearchConfigForm::Close1Click);
    CloseButton->OnClick = Bind(this, &TSearchConfigForm::CloseButtonClick);
    UseTLCCheckbox->OnClick = Bind(this, &TSearchConfigForm::UseTLCCheckboxClick);
    UseUVCheckbox->OnClick = Bind(this, &TSearchConfigForm::UseUVCheckboxClick);
    UseThallusCheckbox->OnClick = Bind(this, &TSearchConfigForm::UseThallusCheckboxClick);
    RFErrorEdit->OnChange = Bind(this, &TSearchConfigForm::RFErrorEditChange);
    CorrelationFactorEdit->OnChange = Bind(this, &TSearchConfigForm::CorrelationFactorEditChange);
    MatchingMethodRadioGroup->OnClick = Bind(this, &TSearchConfigForm::MatchingMethodRadioGroupClick);
    // The spot entry window shows the reactions in use, also while it is
    // open beside this window.
    for (TComboBox* combo : ThallusCombos())
        combo->OnChange = [](TObject*) { CopyThallusSelections(); };
    OnShow = Bind(this, &TSearchConfigForm::FormShow);
    SearchConfigListView->OnDblClick = Bind(this, &TSearchConfigForm::SearchConfigListViewDblClick);
    Help1->OnClick = Bind(this, &TSearchConfigForm::Help1Click);
    // A menu title with items opens its menu instead of firing; the help
    // page opens as that menu opens.
    QObject::connect(Help1->SubMenu(), &QMenu::aboutToShow, Help1->SubMenu(),
                     [this] { SafeCall([this] { Help1->Click(); }); });

    SetPosition(poScreenCenter);

    // The configuration for this run.
    const TStartupChoice choice = ChooseStartupConfigInCurrentDir();
    // A method chosen at startup goes to the main window's group, which MainMethod reads first.
    if (choice.MatchingMethod && Form1)
        Form1->MatchingMethodRadioGroup->SetItemIndex(*choice.MatchingMethod);
    bool loaded = false;
    // Steps are tried in order; each may first show its message, and the first file that loads
    // ends the search.
    for (const TStartupStep& step : choice.Steps) {
        if (!step.Message.isEmpty())
            ShowMessage(step.Message);
        if (LoadSearchConfigFile(step.FileName)) {
            loaded = true;
            break;
        }
    }
    // Set after the startup loads, so a later Save As dialog starts in the database folder.
    SaveDialog1->InitialDir = DatabaseDir;
    if (!loaded) {
        // Without a startup file the window is shown and the user picks one through the load
        // dialog.
        Show();
        ShowMessage(NoConfigFoundMessage);
        Load1Click(this);
        // Only a configuration loaded through that dialog goes on below.
        if (SearchConfigFileName.isEmpty())
            return;
    }
    // Fills the combos, copies the reactions to spot entry, sets the column captions, lists the
    // matrix and marks the configuration saved.
    EnsureColorItems();
    CopyThallusSelections();
    UpdateThallusColumns();
    RefreshColorMatrixView();
    SetSearchConfigSaved(true);
}

std::array<TComboBox*, ThallusColorCount> TSearchConfigForm::ThallusCombos() const
{
    // The order follows tags 15 to 20, so ThallusColors[k] and the combo with tag 15 + k are the
    // same reaction.
    return {KCombo, CCombo, KCCombo, PDCombo, CortexCombo, MedullaCombo};
}

void TSearchConfigForm::Load1Click(TObject*)
{
    OpenDialog1->DefaultExt = QStringLiteral("scfg");
    OpenDialog1->FileName = QStringLiteral("*.scfg");
    if (OpenDialog1->Execute()) {
        const QString path = OpenDialog1->FileName;
        // The full path is kept, so a later Save writes the file that was loaded.
        if (LoadSearchConfigFile(path)) {
            RefreshColorMatrixView();
            UpdateSaveEnabled();
            SetSearchConfigSaved(true);
            // The rematch comes after the saved mark; then both captions and the current-search
            // file take the loaded file.
            Rematch();
            const QString display = SearchConfigDisplayName(path);
            SetSearchFileCaption(display, true);
            SetCaption(CaptionPrefix + display);
            WriteCurrentSearch();
            // The saved flag and Save enablement are set once more as the load's final state.
            SearchConfigSaved = true;
            UpdateSaveEnabled();
        }
    }
    // Runs after a cancelled dialog or a failed load as well.
    UpdateThallusColumns();
}

void TSearchConfigForm::LoadIconClick(TObject* Sender) { Load1Click(Sender); }

void TSearchConfigForm::LoadDefault1Click(TObject*)
{
    // A failed load applies nothing, and the window stays open.
    if (!LoadSearchConfigFile(DefaultConfigFileName))
        return;
    RefreshColorMatrixView();
    UpdateSaveEnabled();
    SetSearchConfigSaved(true);
    // The window closes before the rematch, and the main window's label shows the default file
    // name.
    Close();
    SetSearchFileCaption(DefaultConfigFileName, true);
    Rematch();
}

void TSearchConfigForm::LoadDefaultIconClick(TObject* Sender) { LoadDefault1Click(Sender); }

void TSearchConfigForm::Save1Click(TObject*)
{
    // A refused save leaves the window open, so "Save as" can follow.
    if (!SaveSearchConfig())
        return;
    SetSearchConfigSaved(true);
    Close();
}

void TSearchConfigForm::SaveIconClick(TObject* Sender) { Save1Click(Sender); }

void TSearchConfigForm::SaveButtonClick(TObject*)
{
    // The save itself re-runs the full matching.
    const bool saved = SaveSearchConfig();
    UpdateThallusColumns();
    if (saved)
        SetSearchConfigSaved(true);
}

bool TSearchConfigForm::SaveToChosenFile(bool setInitialDir)
{
    // The menu and icon path start the dialog in DatabaseDir; the button keeps the dialog's last
    // folder.
    if (setInitialDir)
        SaveDialog1->InitialDir = DatabaseDir;
    SaveDialog1->Filter = QStringLiteral(".SCFG files (*.scfg)|*.scfg");
    SaveDialog1->DefaultExt = QStringLiteral("scfg");
    if (!SaveDialog1->Execute())
        return false;
    const QString previous = SearchConfigFileName;
    // SaveSearchConfig writes to the global name, so it is set before the call and put back on
    // failure, and a refused file does not become the target of later Saves.
    SearchConfigFileName = SaveDialog1->FileName;
    if (!SaveSearchConfig()) {
        SearchConfigFileName = previous;
        return false;
    }
    return true;
}

void TSearchConfigForm::SaveAs1Click(TObject*)
{
    // The menu and icon close the window after a successful Save As; the button version keeps it
    // open.
    if (!SaveToChosenFile(true))
        return;
    const QString display = SearchConfigDisplayName(SearchConfigFileName);
    SetCaption(CaptionPrefix + display);
    UpdateSaveEnabled();
    SetSearchConfigSaved(true);
    Close();
    SetSearchFileCaption(display, false);
}

void TSearchConfigForm::SaveAsIconClick(TObject* Sender) { SaveAs1Click(Sender); }

void TSearchConfigForm::SaveAsButtonClick(TObject*)
{
    if (SaveToChosenFile(false)) {
        SetSearchConfigSaved(true);
        SetCaption(CaptionPrefix + SearchConfigDisplayName(SearchConfigFileName));
        UpdateSaveEnabled();
    }
    UpdateThallusColumns();
}

// Only hides the window; the OK button also refreshes the thallus column captions.
void TSearchConfigForm::Close1Click(TObject*) { Hide(); }

void TSearchConfigForm::CloseButtonClick(TObject*)
{
    UpdateThallusColumns();
    Hide();
}

void TSearchConfigForm::UseTLCCheckboxClick(TObject*)
{
    // Each switch is mirrored onto the main window's box; marking the configuration unsaved also
    // rematches the spots.
    if (Form1)
        Form1->UseTLCCheckbox->SetChecked(UseTLCCheckbox->Checked());
    SetSearchConfigSaved(false);
}

void TSearchConfigForm::UseUVCheckboxClick(TObject*)
{
    if (Form1)
        Form1->UseUVCheckbox->SetChecked(UseUVCheckbox->Checked());
    SetSearchConfigSaved(false);
}

void TSearchConfigForm::UseThallusCheckboxClick(TObject*)
{
    // The main window's box first: the column captions follow its state.
    if (Form1)
        Form1->UseThallusCheckbox->SetChecked(UseThallusCheckbox->Checked());
    UpdateThallusColumns();
    Rematch();
    SetSearchConfigSaved(false);
}

// An edit emptied is not yet a value: the spots stay matched, and the main
// window's number stays, with the last one.
void TSearchConfigForm::RFErrorEditChange(TObject*)
{
    if (RFErrorEdit->Text().isEmpty())
        return;
    // Only the threshold of the active method is shown on the main window, yet either edit marks
    // the configuration unsaved.
    if (MainMethod() != CorrelationMethod)
        ShowThresholdOnMainWindow(RFErrorEdit->Text());
    SetSearchConfigSaved(false);
}

void TSearchConfigForm::CorrelationFactorEditChange(TObject*)
{
    if (CorrelationFactorEdit->Text().isEmpty())
        return;
    if (MainMethod() == CorrelationMethod)
        ShowThresholdOnMainWindow(CorrelationFactorEdit->Text());
    SetSearchConfigSaved(false);
}

void TSearchConfigForm::MatchingMethodRadioGroupClick(TObject*)
{
    if (Form1)
        Form1->MatchingMethodRadioGroup->SetItemIndex(MatchingMethodRadioGroup->ItemIndex());
    // The matrix is redrawn in the new method's form, and SortColumn is reset before the rematch.
    RefreshColorMatrixView();
    SortColumn = 100;
    Rematch();
}

void TSearchConfigForm::FormShow(TObject*)
{
    // The main window's method can change while this window is hidden, so the group is synced on
    // every show.
    if (Form1 && MatchingMethodRadioGroup->ItemIndex() != Form1->MatchingMethodRadioGroup->ItemIndex())
        MatchingMethodRadioGroup->SetItemIndex(Form1->MatchingMethodRadioGroup->ItemIndex());
}

void TSearchConfigForm::SearchConfigListViewDblClick(TObject*)
{
    TListItem* item = SearchConfigListView->Selected();
    if (!item || !EditOneColorForm)
        return;
    // Rows follow the ColorMatrix order, so the row number picks the colour the editor opens.
    const int n = item->Index();
    if (n < 0 || n >= ConfigColorCount)
        return;
    EditOneColorForm->EditColorRow(n);
    EditOneColorForm->Show();
}

void TSearchConfigForm::Help1Click(TObject*)
{
    if (!HelpForm)
        return;
    HelpForm->Show();
    HelpForm->WebBrowser->Navigate(HelpSearchConfigurationPage());
}

// ---------------------------------------------------------------- operations

void SetSearchConfigSaved(bool flag)
{
    SearchConfigSaved = flag;
    UpdateSaveEnabled();
    // Saved shows the file's display name, unsaved shows "(Unsaved)", both in this window's
    // caption and on the main window's label.
    const QString caption = flag ? SearchConfigDisplayName(SearchConfigFileName) : UnsavedCaption;
    if (SearchConfigForm)
        SearchConfigForm->SetCaption(caption);
    SetSearchFileCaption(caption, false);
    // Marking unsaved rematches, so a settings change made through here reaches the spots.
    if (!flag)
        Rematch();
}

void UpdateSaveEnabled()
{
    if (!SearchConfigForm)
        return;
    // The same rule as the save's refusal, so a loaded path ending in the
    // default name disables Save as well.
    const bool enabled = !IsDefaultConfigFile(SearchConfigFileName);
    SearchConfigForm->SaveButton->SetEnabled(enabled);
    SearchConfigForm->Save1->SetEnabled(enabled);
}

void RefreshColorMatrixView()
{
    TSearchConfigForm* f = SearchConfigForm;
    if (!f)
        return;
    TListView* view = f->SearchConfigListView;
    view->Clear();
    // Correlation shows the raw cell values. RF error shows X for cells of 50 or more and -
    // otherwise, with text that is not a number counting as 0. Example: "75" gives X, while "49"
    // or "" gives -.
    const bool numbers = MainMethod() == CorrelationMethod;
    for (int i = 0; i < ConfigColorCount; ++i) {
        TListItem* item = view->Items()->Add();
        item->SetCaption(ColorMatrix[i].ColorName);
        for (int k = 0; k < ConfigColorCount; ++k) {
            const QString& cell = ColorMatrix[i].Similarity[k];
            item->SubItems()->Add(numbers ? cell
                                          : (StrToIntDef(cell, 0) >= 50 ? QStringLiteral("X")
                                                                        : QStringLiteral("-")));
        }
    }
    // Also pulls this window's method group into line with the main window.
    f->MatchingMethodRadioGroup->SetItemIndex(MainMethod());
    UpdateSaveEnabled();
}

void UpdateThallusColumns()
{
    if (!Form1 || !SearchConfigForm)
        return;
    TListColumns* columns = Form1->SpotListView->Columns();
    const bool on = Form1->UseThallusCheckbox->Checked();
    // An empty record when thallus use is off, so the captions are cleared.
    const TSubstanceRecord record = on ? FormToRecord(SearchConfigForm) : TSubstanceRecord();
    // Main window columns 15 to 20 take the combo field with the same number, limited to the
    // columns that exist.
    for (int i = 15; i <= 20 && i < columns->Count(); ++i)
        columns->Items(i)->SetCaption(on ? record.Field(i) : QString());
}

void CopyThallusSelections()
{
    if (!InputSpotValuesForm || !SearchConfigForm)
        return;
    TSearchConfigForm* f = SearchConfigForm;
    // One main-window spot entry label per reaction combo, copied as text.
    InputSpotValuesForm->KLabel->SetCaption(f->KCombo->Text());
    InputSpotValuesForm->CLabel->SetCaption(f->CCombo->Text());
    InputSpotValuesForm->KCLabel->SetCaption(f->KCCombo->Text());
    InputSpotValuesForm->PDLabel->SetCaption(f->PDCombo->Text());
    InputSpotValuesForm->CortexLabel->SetCaption(f->CortexCombo->Text());
    InputSpotValuesForm->MedullaLabel->SetCaption(f->MedullaCombo->Text());
}

void ShowThresholdPosition(int position)
{
    if (!Form1)
        return;
    TUpDown* arrows = Form1->MatchingUpDown;
    // The range first, so the position is not clamped by the other method's.
    // A value outside the method's range (a factor of 0, which the matching
    // rejects) widens it, or the arrows and the number beside them would show
    // a value the matching does not use; their click steps back into it.
    arrows->SetMin(std::min(LowestThreshold(MainMethod()), position));
    arrows->SetMax(std::max(ThresholdHighest, position));
    arrows->SetPosition(position);
    const QString shown = QString::number(position);
    // The hint and the label beside the arrows show the same whole number the arrows hold.
    arrows->SetHint(shown);
    Form1->MatchingValueLabel->SetCaption(shown);
}

void ShowNoThreshold()
{
    if (!Form1)
        return;
    // Positions the arrows at the method's lowest value, then blanks the hint and label that this
    // call just filled, so the order of the three lines matters.
    ShowThresholdPosition(LowestThreshold(MainMethod()));
    Form1->MatchingUpDown->SetHint(QString());
    Form1->MatchingValueLabel->SetCaption(QString());
}

void EnsureColorItems()
{
    TSearchConfigForm* f = SearchConfigForm;
    // Adds items only once: a K combo that already has items ends the call, and so does a matrix
    // with no colour names.
    if (!f || f->KCombo->Items()->Count() > 0)
        return;
    bool anyName = false;
    for (int i = 0; i < ConfigColorCount; ++i)
        anyName = anyName || !ColorMatrix[i].ColorName.isEmpty();
    if (!anyName)
        return;
    // Every row's name is added in matrix order, including empty ones.
    for (int i = 0; i < ConfigColorCount; ++i)
        AddItemToComboBoxes(f, ColorMatrix[i].ColorName);
}

TSearchConfig CurrentSearchConfig()
{
    // Starts from the colour matrix; without this window only the matrix part is filled.
    TSearchConfig config;
    ColorMatrixToSearchConfig(ColorMatrix, config);
    TSearchConfigForm* f = SearchConfigForm;
    if (!f)
        return config;
    config.UseTLCSpotColors = f->UseTLCCheckbox->Checked();
    // The thallus switch is read from the main window when there is one, since the column captions
    // follow that box.
    config.UseThallus = Form1 ? Form1->UseThallusCheckbox->Checked() : f->UseThallusCheckbox->Checked();
    config.UseUVVisible = f->UseUVCheckbox->Checked();
    config.RFError = f->RFErrorEdit->Text();
    config.Correlation = f->CorrelationFactorEdit->Text();
    config.MatchingMethod = MainMethod();
    const TSubstanceRecord record = FormToRecord(f);
    // ThallusColors[k] is the text of the combo with tag 15 + k.
    for (int k = 0; k < ThallusColorCount; ++k)
        config.ThallusColors[k] = record.Field(15 + k);
    return config;
}


void ApplySearchConfig(const TSearchConfig& config)
{
    TSearchConfigForm* f = SearchConfigForm;
    // The matrix is applied even when this window does not exist.
    ApplySearchConfigToColorMatrix(config);
    if (!f)
        return;
    // Thresholds and reactions before the switches, so the matching runs
    // that the switches start already see them.
    for (int k = 0; k < ThallusColorCount; ++k)
        SetControlByTag(f, 15 + k, config.ThallusColors[k]);
    f->RFErrorEdit->SetText(config.RFError);
    f->CorrelationFactorEdit->SetText(config.Correlation);
    f->UseTLCCheckbox->SetChecked(config.UseTLCSpotColors);
    if (Form1)
        Form1->UseTLCCheckboxClick(Form1->UseTLCCheckbox);
    // The thallus switch goes to the main window's box when there is one, matching where
    // CurrentSearchConfig reads it.
    if (Form1)
        Form1->UseThallusCheckbox->SetChecked(config.UseThallus);
    else
        f->UseThallusCheckbox->SetChecked(config.UseThallus);
    f->UseUVCheckbox->SetChecked(config.UseUVVisible);
    if (Form1)
        Form1->UseUVCheckboxClick(Form1->UseUVCheckbox);
    // A loaded threshold is shown at once, not only after the next change of
    // method or threshold.
    ShowThresholdOnMainWindow(MethodThreshold(config));
}

QString SearchConfigToText()
{
    TSearchConfig config = CurrentSearchConfig();
    const QString text = SearchConfigText(config);
    // Writing makes the matrix symmetric in memory too.
    MakeColorMatrixSymmetric(ColorMatrix);
    return text;
}

bool ParseSearchConfig(const QString& text)
{
    // The current settings go to the parser along with the text; on failure its message is shown
    // and nothing is applied.
    const TSearchConfigLoad load = ParseSearchConfigText(text, CurrentSearchConfig());
    if (!load.Ok()) {
        ShowMessage(load.Message);
        return false;
    }
    ApplyLoaded(load);
    return true;
}

bool LoadSearchConfigFile(const QString& path)
{
    const TSearchConfigLoad load = ReadSearchConfigFile(path, CurrentSearchConfig());
    if (!load.Ok()) {
        ShowMessage(load.Message);
        return false;
    }
    // The name is set before ApplyLoaded, which builds the window caption from it.
    SearchConfigFileName = path;
    ApplyLoaded(load);
    UpdateThallusColumns();
    return true;
}

bool SaveSearchConfig()
{
    TSearchConfig config = CurrentSearchConfig();
    // Writes to the global file name; on refusal or failure any message is shown and the saved
    // state is left as it was.
    const TConfigSave save = WriteSearchConfigFile(SearchConfigFileName, config);
    if (!save.Ok) {
        if (!save.Message.isEmpty())
            ShowMessage(save.Message);
        return false;
    }
    // After a successful write the matrix is made symmetric and redrawn, the spots are rematched
    // and the spot entry window is hidden; then come the saved state, captions, current-search
    // file and the method's threshold on the main window.
    MakeColorMatrixSymmetric(ColorMatrix);
    RefreshColorMatrixView();
    Rematch();
    if (InputSpotValuesForm)
        InputSpotValuesForm->Hide();
    UpdateSaveEnabled();
    SearchConfigSaved = true;
    const QString display = SearchConfigDisplayName(SearchConfigFileName);
    SetSearchFileCaption(display, false);
    SearchConfigForm->SetCaption(CaptionPrefix + display);
    WriteCurrentSearch();
    ShowThresholdOnMainWindow(MethodThreshold(config));
    ShowMessage(QStringLiteral("Table Saved"));
    return true;
}

void WriteCurrentSearch()
{
    // Records the current file name together with the method MainMethod reports.
    WriteCurrentSearchFile(SearchConfigFileName, MainMethod());
}
