// Every page of every device type fits the page area of the smallest frame
// (800 x 600) in German and in English: the page's minimum size from its
// sizers is no larger than the area, and no label, check box, radio button
// or button of it gets less room than its text asks for (which would cut or
// wrap it). The area scrolls a page that is larger, instead of clipping it.
#include "core/catalogs.h"
#include "app/frame_fixture.h"
#include "app/test_document_support.h"
#include "calllog/store/calllog_test_util.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/translation.h>

using namespace bv;
using namespace bvtest;

namespace {

std::string U8(const wxString& s) { return std::string(s.utf8_str()); }

// Tree labels in tree order, children after their parent.
void CollectItems(wxTreeCtrl* tree, const wxTreeItemId& parent, std::vector<wxTreeItemId>& items)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId it = tree->GetFirstChild(parent, cookie); it.IsOk(); it = tree->GetNextChild(parent, cookie)) {
        items.push_back(it);
        CollectItems(tree, it, items);
    }
}

// The controls with a text of their own that get less room than the text
// asks for, or that reach outside their parent: "label (given < wanted)".
void CollectCutTexts(wxWindow* window, std::vector<std::string>& cut)
{
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsShown())
            continue;
        const bool texted = dynamic_cast<wxStaticText*>(child) || dynamic_cast<wxCheckBox*>(child) ||
                            dynamic_cast<wxRadioButton*>(child) || dynamic_cast<wxButton*>(child);
        if (texted && !child->GetLabel().empty()) {
            const wxSize best = child->GetBestSize();
            const wxRect rect = child->GetRect();
            const wxSize room = window->GetClientSize();
            if (rect.width < best.x || rect.height < best.y || rect.GetRight() >= room.x || rect.GetBottom() >= room.y)
                cut.push_back(U8(wxString::Format(wxT("%s (%dx%d of %dx%d at %d,%d in %dx%d)"), child->GetLabel(),
                                                  rect.width, rect.height, best.x, best.y, rect.x, rect.y, room.x,
                                                  room.y)));
        }
        CollectCutTexts(child, cut);
    }
}

class PageFitTest : public FrameTest
{
protected:
    void TearDown() override
    {
        FrameTest::TearDown();
        wxTranslations::Set(nullptr);
    }

    // Opens a blank configuration of the type, as saved in a file.
    void OpenType(unsigned type)
    {
        DeviceConfig config;
        config.ApplyDefaults(type);
        wxString home;
        wxGetEnv(wxT("HOME"), &home);
        const wxString path = home + wxT("/page-fit.cnf");
        ASSERT_TRUE(config.Save(path));
        ScriptedDocumentUi ui;
        ui.openPath = path;
        Command(kIdOpen);
        ASSERT_NE(frame->GetConfig(), nullptr);
        Pump(30);
    }

    TempStoreDir store;
};

TEST_F(PageFitTest, EveryPageFitsTheSmallestFrameInBothLanguages)
{
    wxString binDir;
    ASSERT_TRUE(wxGetEnv(wxT("BV_BIN_DIR"), &binDir));
    const unsigned types[] = {1, 257, 769, 1537, 9, 265, 777, 1545, 1025, 1026, 1027};
    for (const wxChar* language : {wxT("de"), wxT("en")}) {
        InstallCatalogs(binDir, language);
        OpenFrame();
        ASSERT_EQ(frame->GetSize(), wxSize(800, 600));
        PageHost* host = frame->GetPageArea();
        const wxSize area = host->GetSize();
        for (unsigned type : types) {
            SCOPED_TRACE(U8(wxString::Format(wxT("%s, type %u"), language, type)));
            OpenType(type);
            std::vector<wxTreeItemId> items;
            CollectItems(frame->GetTree(), frame->GetTree()->GetRootItem(), items);
            ASSERT_GE(items.size(), 8u);
            for (const wxTreeItemId& item : items) {
                SCOPED_TRACE(U8(frame->GetTree()->GetItemText(item)));
                frame->GetTree()->SelectItem(item);
                Pump(20);
                wxWindow* page = frame->GetCurrentDescriptor()->GetPage();
                ASSERT_NE(page, nullptr);
                const wxSize min = page->GetEffectiveMinSize();
                EXPECT_LE(min.x, area.x) << "minimum " << min.x << "x" << min.y;
                EXPECT_LE(min.y, area.y) << "minimum " << min.x << "x" << min.y;
                // Fitting, the page fills the area exactly: nothing to scroll.
                EXPECT_EQ(page->GetSize(), host->GetClientSize());
                std::vector<std::string> cut;
                CollectCutTexts(page, cut);
                EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
            }
        }
        CloseFrame();
    }
}

// A page that needs more room than the area keeps its minimum size, and the
// area scrolls to every part of it; when the frame grows, the page takes the
// room.
class LargePage : public wxPanel
{
public:
    explicit LargePage(wxWindow* parent) : wxPanel(parent) { SetMinSize(wxSize(900, 700)); }
};

class LargePageDescriptor : public PageDescriptor
{
public:
    LargePageDescriptor() : PageDescriptor(wxT("large.htm"), nullptr) {}
    wxWindow* CreatePage(wxWindow* parent) override { return new LargePage(parent); }
};

TEST_F(PageFitTest, ALargerPageScrollsAndAGrownFrameGivesItTheRoom)
{
    OpenFrame();
    wxTreeCtrl* tree = frame->GetTree();
    tree->SelectItem(tree->AppendItem(tree->GetRootItem(), wxT("large"), -1, -1, new LargePageDescriptor));
    Pump(30);
    PageHost* host = frame->GetPageArea();
    wxWindow* page = frame->GetCurrentDescriptor()->GetPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetSize(), wxSize(900, 700));
    EXPECT_EQ(host->GetVirtualSize(), wxSize(900, 700));
    EXPECT_LT(host->GetClientSize().x, 900);
    EXPECT_LT(host->GetClientSize().y, 700);

    // Scrolled to the end, the page's bottom right corner is in view (the
    // scroll bars take a strip of the area).
    host->Scroll(1000, 1000);
    Pump(10);
    const wxRect shown = page->GetRect();
    EXPECT_LT(shown.x, 0);
    EXPECT_LT(shown.y, 0);
    EXPECT_LE(shown.GetRight() + 1, host->GetSize().x);
    EXPECT_LE(shown.GetBottom() + 1, host->GetSize().y);
    EXPECT_GT(shown.GetRight() + 1, host->GetSize().x - 40);
    EXPECT_GT(shown.GetBottom() + 1, host->GetSize().y - 40);
    // A resize keeps the scrolled position consistent with the page.
    frame->SetSize(wxSize(820, 620));
    Pump(50);
    EXPECT_EQ(page->GetSize(), wxSize(900, 700));
    EXPECT_EQ(page->GetPosition(), host->CalcScrolledPosition(wxPoint(0, 0)));

    frame->SetSize(wxSize(1400, 1000));
    Pump(100);
    EXPECT_EQ(page->GetSize(), host->GetClientSize());
    EXPECT_GT(page->GetSize().x, 900);
    EXPECT_EQ(page->GetPosition(), wxPoint(0, 0));
}

} // namespace
