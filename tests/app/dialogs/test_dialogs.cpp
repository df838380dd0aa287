// The frame's small dialogs: the configuration text, the provider question
// with its empty-means-all rule, and the about box.
#include "app/dialogs/dialog_probe.h"
#include "app/dialogs/manager_dialogs.h"
#include "resources/pictures.h"
#include "config/resource.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

using namespace bv;
using namespace bvtest;

namespace {

// ---- Configuration text ------------------------------------------------

TEST_F(DialogTest, TextFieldIs88ReportCharactersWideAnd384HighWhateverTheReport)
{
    OpenFrame();
    // Independently: 88 cells of the 8-point fixed-pitch font on the frame.
    wxClientDC dc(frame);
    dc.SetFont(wxFont(8, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    // One character's width stands for a cell; the next check proves it holds for every character.
    const int cell = dc.GetTextExtent(wxT("*")).x;
    ASSERT_GT(cell, 0);
    // Only with a fixed pitch do four wide and four narrow letters measure exactly eight cells.
    EXPECT_EQ(dc.GetTextExtent(wxT("MMMMiiii")).x, 8 * cell) << "the report font is fixed-pitch";

    wxString longReport;
    // 2000 lines of 80 characters (2 + 76 + 2) plus a newline, 162000 characters in all, show that
    // the field does not grow with the report.
    for (int i = 0; i < 2000; ++i)
        longReport << wxT("* ") << wxString(76, wxT('x')) << wxT(" *\n");
    const wxString reports[] = {wxString(), wxT("* short *\n"), longReport};
    for (const wxString& report : reports) {
        SCOPED_TRACE(report.length());
        ConfigTextDialog dialog(frame, report);
        EXPECT_EQ(dialog.GetTitle(), BV_U8("Konfiguration anzeigen"));
        EXPECT_EQ(dialog.GetName(), wxT("dialog"));
        EXPECT_EQ(dialog.GetParent(), frame);
        wxTextCtrl* text = dialog.GetTextCtrl();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetName(), wxT("text"));
        // The size is set, not taken from the content: 88 cells by 384 pixels in every case.
        EXPECT_EQ(text->GetSize(), wxSize(88 * cell, 384));
        EXPECT_TRUE(text->IsMultiLine());
        EXPECT_FALSE(text->IsEditable());
        EXPECT_EQ(text->GetValue(), report);
        const wxFont font = text->GetFont();
        EXPECT_EQ(font.GetPointSize(), 8);
        EXPECT_TRUE(font.IsFixedWidth());
        EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_NORMAL);
        EXPECT_FALSE(font.GetUnderlined());
        // Border 3 around the field; OK and Cancel below it, at the right.
        EXPECT_EQ(text->GetPosition(), wxPoint(3, 3));
        auto* ok = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK));
        auto* cancel = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_CANCEL));
        ASSERT_TRUE(ok && cancel);
        EXPECT_GT(ok->GetPosition().y, text->GetRect().GetBottom());
        // 88 cells plus the border of 3 on each side.
        EXPECT_GE(dialog.GetClientSize().x, 88 * cell + 6);
        const int right = std::max(ok->GetRect().GetRight(), cancel->GetRect().GetRight());
        // The buttons' right edge must lie 5 to 25 pixels inside the client edge.
        EXPECT_LE(right, dialog.GetClientSize().x - 5);
        EXPECT_GT(right, dialog.GetClientSize().x - 5 - 20) << "aligned right";
    }
}

TEST_F(DialogTest, ShowTextCommandShowsTheReportOfTheFramesRecord)
{
    FrameWithRecord();
    wxString title, value;
    wxSize field;
    wxWindow* parent = nullptr;
    // Only the configuration dialog is answered here; any other dialog gets wxID_NONE and goes on
    // to the fixture's hook.
    DialogProbe probe([&](wxDialog* d) {
        auto* dialog = dynamic_cast<ConfigTextDialog*>(d);
        if (!dialog)
            return wxID_NONE;
        title = dialog->GetTitle();
        parent = dialog->GetParent();
        value = dialog->GetTextCtrl()->GetValue();
        field = dialog->GetTextCtrl()->GetSize();
        return wxID_CANCEL;
    });
    Command(kIdShowText);
    EXPECT_EQ(probe.Seen(), 1);
    EXPECT_EQ(U8(title), "Konfiguration anzeigen");
    EXPECT_EQ(parent, frame);
    // The command must use the same size rule the dialog exposes as FieldSize.
    EXPECT_EQ(field, ConfigTextDialog::FieldSize(frame));
    const wxString report = frame->GetConfig()->BuildReport();
    // More than 800 characters makes sure a real multi-line report is checked against the 88
    // columns.
    ASSERT_GT(report.length(), 80u * 10);
    EXPECT_EQ(value, report);
    // Every ordinary report line fits the 88 columns of the field.
    for (const wxString& line : wxSplit(report, wxT('\n'), 0))
        EXPECT_LE(line.length(), 88u) << U8(line);
    // No further modal box, such as an error message, reached the fixture's answering hook.
    EXPECT_TRUE(answer.Dialogs().empty());

    // Without a record nothing is shown.
    OpenFrame();
    Command(kIdShowText);
    EXPECT_EQ(probe.Seen(), 1);
}

// ---- Provider question -------------------------------------------------

// The labels of a dialog's static texts (its message), one per line.
wxString StaticTexts(wxWindow* window)
{
    wxString all;
    // Static texts nested in child windows are found by recursion, depth first.
    for (wxWindow* child : window->GetChildren()) {
        if (auto* t = dynamic_cast<wxStaticText*>(child))
            all << (all.empty() ? wxString() : wxString(wxT("\n"))) << t->GetLabel();
        else
            all << StaticTexts(child);
    }
    return all;
}

TEST_F(DialogTest, ProviderQuestionHandsTheAnswerOnAndAnEmptyAnswerMeansAllProviders)
{
    struct Case { const char* typed; int button; std::vector<std::string> sent; };
    // OK on an empty answer sends "*", a typed name goes out unchanged, umlauts included, and
    // Cancel sends nothing whatever was typed.
    const Case cases[] = {
        {"", wxID_OK, {"*"}},
        {"Telekom", wxID_OK, {"Telekom"}},
        {"Süd-Tel", wxID_OK, {"Süd-Tel"}},
        {"Telekom", wxID_CANCEL, {}},
        {"", wxID_CANCEL, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.button == wxID_OK ? " OK" : " Cancel"));
        // Each case starts from a fresh frame and link, so the provider list holds only this
        // case's commands.
        RecordingLink* link = FrameWithRecord();
        wxString message, caption, initial;
        wxWindow* parent = nullptr;
        DialogProbe probe([&](wxDialog* dialog) -> int {
            auto* entry = dynamic_cast<wxTextEntryDialog*>(dialog);
            if (!entry)
                return wxID_NONE;
            message = StaticTexts(entry);
            caption = entry->GetTitle();
            initial = entry->GetValue();
            parent = entry->GetParent();
            // The text is put into the entry before the button result is returned, as if the user
            // had typed it.
            entry->SetValue(BV_U8(c.typed));
            return c.button;
        });
        Command(kIdClearProvider);
        EXPECT_EQ(probe.Seen(), 1);
        EXPECT_EQ(U8(message), "Welcher Anbieter (Leer = Alle)?");
        EXPECT_EQ(U8(caption), "Brindeval Manager");
        EXPECT_TRUE(initial.empty());
        EXPECT_EQ(parent, frame);
        std::vector<std::string> sent;
        for (const wxString& p : link->providers)
            sent.push_back(U8(p));
        EXPECT_EQ(sent, c.sent);
        if (!c.sent.empty()) {
            // Only when a command went out is the configuration the link used compared with the
            // frame's record.
            EXPECT_EQ(link->GetCommandConfig(), frame->GetConfig());
        }
        EXPECT_TRUE(answer.Dialogs().empty()) << answer.Message(0);
    }
}

TEST_F(DialogTest, AFailedProviderClearingIsReportedOnceByTheCommandLayer)
{
    RecordingLink* link = FrameWithRecord();
    link->result = kCommandFailure;
    DialogProbe probe([](wxDialog* d) { return dynamic_cast<wxTextEntryDialog*>(d) ? wxID_OK : wxID_NONE; });
    Command(kIdClearProvider);
    ASSERT_EQ(link->providers.size(), 1u);
    // Exactly one error box, so the failure is not reported a second time.
    ASSERT_EQ(answer.Dialogs().size(), 1u);
    EXPECT_EQ(answer.Message(0), "Beim Senden des Befehls ist ein Fehler aufgetreten!");
    EXPECT_TRUE(answer.Dialogs()[0].style & wxICON_ERROR);
}

TEST_F(DialogTest, DeviceDialogsNeedARecordAndALink)
{
    OpenFrame(); // no record yet
    auto* link = new RecordingLink;
    frame->ReplaceLink(link);
    // The probe would accept any dialog, so a count of 0 shows no dialog was even created.
    DialogProbe probe([](wxDialog*) { return wxID_OK; });
    Command(kIdClearProvider);
    Command(kIdDateTime);
    EXPECT_EQ(probe.Seen(), 0);
    EXPECT_TRUE(link->providers.empty() && link->moments.empty());

    ReadType(1);
    frame->ReplaceLink(nullptr);
    Command(kIdClearProvider);
    Command(kIdDateTime);
    EXPECT_EQ(probe.Seen(), 0);
}

// ---- About box -----------------------------------------------------------

wxImage ProgramIcon32()
{
    // Reads the 32 x 32 icon straight from the resources as the reference image.
    Resource res = FindResource(kIcon32Picture);
    if (!res)
        return wxImage();
    wxMemoryInputStream in(res.data, res.size);
    return wxImage(in, wxBITMAP_TYPE_PNG);
}

bool SamePixels(const wxImage& a, const wxImage& b)
{
    if (a.GetSize() != b.GetSize())
        return false;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x) {
            // A pixel counts as opaque when the image has no alpha or its alpha is above 0.
            const bool opaqueA = !a.HasAlpha() || a.GetAlpha(x, y) > 0;
            const bool opaqueB = !b.HasAlpha() || b.GetAlpha(x, y) > 0;
            if (opaqueA != opaqueB)
                return false;
            // Colours are compared only where both pixels are opaque; a fully transparent pixel
            // shows nothing.
            if (opaqueA && (a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                            a.GetBlue(x, y) != b.GetBlue(x, y)))
                return false;
        }
    return true;
}

TEST_F(DialogTest, AboutBoxShowsTheIconTheVersionAndOnlyAnOkButton)
{
    OpenFrame();
    AboutDialog dialog(frame);
    EXPECT_EQ(U8(dialog.GetTitle()), "Info");
    EXPECT_EQ(dialog.GetName(), wxT("dialog"));
    EXPECT_EQ(dialog.GetParent(), frame);

    wxStaticBitmap* icon = nullptr;
    wxStaticText* version = nullptr;
    wxButton* ok = nullptr;
    int others = 0;
    for (wxWindow* child : dialog.GetChildren()) {
        if (auto* b = dynamic_cast<wxStaticBitmap*>(child))
            icon = b;
        else if (auto* t = dynamic_cast<wxStaticText*>(child))
            version = t;
        else if (auto* k = dynamic_cast<wxButton*>(child))
            ok = k;
        else
            ++others;
    }
    // Exactly three children, all of the expected kinds: no further control may appear.
    EXPECT_EQ(dialog.GetChildren().GetCount(), 3u);
    EXPECT_EQ(others, 0);
    ASSERT_TRUE(icon && version && ok);

    EXPECT_EQ(U8(version->GetLabel()), "Brindeval Manager 2.06.4741");
    EXPECT_EQ(ok->GetId(), wxID_OK);
    EXPECT_EQ(ok->GetName(), wxT("button"));
    EXPECT_EQ(U8(ok->GetLabel()), "OK");

    const wxBitmap bmp = icon->GetBitmap();
    ASSERT_TRUE(bmp.IsOk());
    EXPECT_EQ(bmp.GetSize(), wxSize(32, 32));
    const wxImage expected = ProgramIcon32();
    ASSERT_TRUE(expected.IsOk());
    EXPECT_TRUE(SamePixels(bmp.ConvertToImage(), expected)) << "the program's 32 x 32 icon";

    // Icon at the left with border 10, the text beside it, OK below both.
    EXPECT_EQ(icon->GetPosition().x, 10);
    // The text starts at least 10 pixels right of the icon, at the same top border of 10.
    EXPECT_GE(version->GetPosition().x, icon->GetRect().GetRight() + 10);
    EXPECT_EQ(version->GetPosition().y, 10);
    // OK sits at least 10 pixels below the lower of icon and text.
    EXPECT_GE(ok->GetPosition().y, std::max(icon->GetRect().GetBottom(), version->GetRect().GetBottom()) + 10);
}

TEST_F(DialogTest, AboutCommandShowsTheAboutBoxWithTheFrameAsParent)
{
    OpenFrame();
    wxString title;
    wxWindow* parent = nullptr;
    DialogProbe probe([&](wxDialog* d) {
        title = d->GetTitle();
        parent = d->GetParent();
        return wxID_OK;
    });
    Command(kIdAbout);
    // Every dialog is answered here, so a count of 1 means the command opened exactly one modal
    // box.
    EXPECT_EQ(probe.Seen(), 1);
    EXPECT_EQ(U8(title), "Info");
    EXPECT_EQ(parent, frame);
}

} // namespace
