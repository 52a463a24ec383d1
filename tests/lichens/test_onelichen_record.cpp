// A substance's record opened from the one-lichen window, in the program as
// it starts: the record stands left of the one-lichen window and meets it at
// the main window's centre line, its frame beside the other's frame, at its
// first opening as at the next ones, and also when the lichen matches window
// opens it.
#include "core/all_windows_kit.h"
#include "spot_row_lichens_kit.h"
#include "support/ListInput.h"
#include "support/ScriptedDialogs.h"
#include "support/WindowPlacement.h"

#include "core/FormMapping.h"
#include "lichens/LichenMatches.h"
#include "lichens/OneLichen.h"
#include "substances/ViewRecord.h"

namespace {

class OneLichenRecord : public AllWindows {
protected:
    void SetUp() override
    {
        AllWindows::SetUp();
        TestDialogs().Reset();   // the start-up's word on the unreachable internet
        // Far enough right that the record, left of the centre line, stays
        // on the test screen: the window system pushes a window placed off
        // its left edge back in.
        Form1->SetLeft(Form1->Left() + 300);
    }

    // The user's way to the one-lichen window with no other browser window
    // open: the lichens of the spot list's Atranorin row by its right-click
    // menu, one of them double-clicked in the matches.
    void OpenLichenFromTheMatches()
    {
        MatchOneSpot();
        Form1->Show();
        ASSERT_NO_FATAL_FAILURE(OpenRowLichensByItsMenu("Atranorin"));
        ASSERT_TRUE(DoubleClickLine(LichenMatchesForm->LichenListBox->List(), "Parmelia sulcata"));
        ASSERT_TRUE(OneLichenForm->Visible());
        ASSERT_EQ(CountViewWindows(), 1);   // the one-lichen window alone
    }

    // Both windows on screen, frame to frame at the centre line, the record
    // on the left.
    void ExpectRecordBesideOneLichen()
    {
        ASSERT_TRUE(ViewRecordForm->Visible());
        ASSERT_TRUE(OneLichenForm->Visible());
        EXPECT_EQ(ViewRecordForm->NameEdit->Text(), "Atranorin");
        ExpectSideBySideAt(ViewRecordForm, OneLichenForm, Form1->Left() + Form1->Width() / 2);
    }
};

TEST_F(OneLichenRecord, SubstanceDoubleClickedOpensTheRecordBesideTheWindowEachTime)
{
    ASSERT_NO_FATAL_FAILURE(OpenLichenFromTheMatches());
    ASSERT_FALSE(ViewRecordForm->Visible());
    QListWidget* substances = OneLichenForm->ListBox->List();

    {
        SCOPED_TRACE("first opening");
        ASSERT_TRUE(DoubleClickLine(substances, "Atranorin"));
        ExpectRecordBesideOneLichen();
    }
    {
        SCOPED_TRACE("again, the record open");
        ASSERT_TRUE(DoubleClickLine(substances, "Atranorin"));
        ExpectRecordBesideOneLichen();
    }
    {
        SCOPED_TRACE("after the record was closed");
        QTest::mouseClick(ViewRecordForm->CloseButton->Widget(), Qt::LeftButton);
        ASSERT_FALSE(ViewRecordForm->Visible());
        ASSERT_TRUE(DoubleClickLine(substances, "Atranorin"));
        ExpectRecordBesideOneLichen();
    }
    EXPECT_TRUE(TestDialogs().Shown().isEmpty());
}

TEST_F(OneLichenRecord, SubstanceDoubleClickedInTheMatchesOpensTheRecordBesideTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(OpenLichenFromTheMatches());
    ASSERT_FALSE(ViewRecordForm->Visible());
    ASSERT_TRUE(DoubleClickLine(LichenMatchesForm->LichenListBox->List(), "Atranorin"));
    ExpectRecordBesideOneLichen();
    EXPECT_TRUE(TestDialogs().Shown().isEmpty());
}

} // namespace
