// The transfer dialog and its animation: the GIF's frames and delays, playing
// from a timer, a file that cannot be read; the dialog's controls, progress,
// the final word with OK, and the other windows' input while it exists.
#include "app/modal_answer.h"
#include "com/ui/transfer_animation.h"
#include "com/ui/transfer_dialog.h"
#include "support/gui_test_util.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

namespace {

wxString Asset()
{
    wxString dir;
    wxGetEnv(wxT("BV_SOURCE_DIR"), &dir);
    return dir + wxT("/router/manager/resources/assets/filecopy.gif");
}

class TransferDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxT("top"));
        frame->Show();
        wxTheApp->SetTopWindow(frame);
        bvtest::Pump(20);
    }
    void TearDown() override
    {
        frame->Destroy();
        bvtest::Pump(20);
    }
    wxFrame* frame = nullptr;
};

TEST_F(TransferDialogTest, AnimationHasTheGifsFramesAndDelaysAndLoops)
{
    auto* anim = new TransferAnimation(frame, 1002, Asset());
    ASSERT_EQ(anim->FrameCount(), 16u);
    EXPECT_EQ(anim->GetBestSize(), wxSize(272, 60));
    for (std::size_t i = 0; i < anim->FrameCount(); ++i) {
        EXPECT_EQ(anim->Delay(i), 80) << i;
        EXPECT_EQ(anim->Frame(i).GetSize(), wxSize(272, 60)) << i;
        EXPECT_NE(anim->Frame(i).GetMask(), nullptr) << i; // the background is transparent
    }
    // The sheet moves: frames differ.
    const wxImage a = anim->Frame(0).ConvertToImage(), b = anim->Frame(8).ConvertToImage();
    EXPECT_NE(memcmp(a.GetData(), b.GetData(), 272 * 60 * 3), 0);
    // Corner: transparent; device body: drawn.
    EXPECT_TRUE(a.IsTransparent(0, 0));
    EXPECT_FALSE(a.IsTransparent(40, 40));

    // Three frames once: ends on the last one.
    EXPECT_TRUE(anim->Play(0, 2, 1));
    EXPECT_TRUE(anim->IsPlaying());
    bvtest::Pump(600);
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_EQ(anim->CurrentFrame(), 2);
    // Forever: still running after a full round.
    EXPECT_TRUE(anim->Play());
    bvtest::Pump(1500);
    EXPECT_TRUE(anim->IsPlaying());
    anim->Stop();
    EXPECT_FALSE(anim->IsPlaying());
}

TEST_F(TransferDialogTest, AnUnreadableFileGivesAnEmptyAnimation)
{
    wxString broken = wxFileName::CreateTempFileName(wxT("bvgif"));
    {
        // The first bytes of the real file only.
        wxFFile in(Asset(), wxT("rb")), out(broken, wxT("wb"));
        char head[40];
        out.Write(head, in.Read(head, sizeof head));
    }
    for (const wxString& file : {wxString(wxT("/nonexistent/filecopy.gif")), broken}) {
        auto* anim = new TransferAnimation(frame, wxID_ANY, file);
        EXPECT_EQ(anim->FrameCount(), 0u);
        EXPECT_FALSE(anim->Play());
        EXPECT_FALSE(anim->IsPlaying());
    }
    wxRemoveFile(broken);
}

TEST_F(TransferDialogTest, DialogShowsProgressAndWaitsForOkOnTheFinalWord)
{
    bvtest::ModalAnswer answer;
    auto* dialog = new TransferDialog(frame, wxT("Daten auslesen..."), Asset());
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_FALSE(dialog->IsModal());
    EXPECT_FALSE(frame->IsEnabled()); // the other windows take no input
    EXPECT_EQ(dialog->GetTitle(), wxT("Daten auslesen..."));
    EXPECT_EQ(dialog->GetStatusText(), wxT("Verbindung wird aufgebaut..."));
    EXPECT_EQ(dialog->GetGauge()->GetRange(), 10);
    EXPECT_EQ(dialog->GetGauge()->GetId(), 1000);
    EXPECT_NE(dynamic_cast<wxStaticText*>(dialog->FindWindow(1001)), nullptr);
    EXPECT_EQ(dialog->GetAnimation()->GetId(), 1002);
    EXPECT_EQ(dialog->GetOkButton()->GetId(), 5100);
    EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
    EXPECT_TRUE(dialog->GetAnimation()->IsPlaying());

    dialog->ShowProgress(50, 200);
    EXPECT_EQ(dialog->GetStatusText(), wxString::FromUTF8("Daten werden übertragen..."));
    EXPECT_EQ(dialog->GetGauge()->GetRange(), 200);
    EXPECT_EQ(dialog->GetGauge()->GetValue(), 50);
    dialog->ShowProgress(300, 200); // never beyond the end
    EXPECT_EQ(dialog->GetGauge()->GetValue(), 200);

    // "Abbrechen" is there while it runs; the close box cancels too, but the
    // dialog stays until the command has ended.
    EXPECT_EQ(dialog->GetCancelButton()->GetId(), wxID_CANCEL);
    EXPECT_TRUE(dialog->GetCancelButton()->IsEnabled());
    EXPECT_FALSE(dialog->CancelRequested());
    EXPECT_FALSE(dialog->Close(false));
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_TRUE(dialog->CancelRequested());
    EXPECT_FALSE(dialog->GetCancelButton()->IsEnabled());
    EXPECT_EQ(dialog->GetStatusText(), wxT("Vorgang wird abgebrochen..."));
    dialog->ShowProgress(100, 200); // the cancel notice stays
    EXPECT_EQ(dialog->GetStatusText(), wxT("Vorgang wird abgebrochen..."));

    dialog->SetStatus(wxT("Fehler"), true);
    ASSERT_EQ(answer.Dialogs().size(), 1u);
    EXPECT_EQ(answer.Message(0), "Fehler");
    EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
    EXPECT_FALSE(dialog->GetAnimation()->IsPlaying());

    dialog->Destroy();
    EXPECT_TRUE(frame->IsEnabled()); // input is back at once, not only at the next idle time
    bvtest::Pump(20);
}

} // namespace
