/*
 * Creates a tree item's page on its first Show, refills it from the record on every Show, and
 * sizes it with PageHost::Place when the parent is a host.
 */
#include "app/page_descriptor.h"

#include "app/page_host.h"

PageDescriptor::PageDescriptor(const wxString& helpTopic, bv::DeviceConfig* config)
    : config(config)
    , helpTopic(helpTopic)
{
}

PageDescriptor::~PageDescriptor()
{
    if (page)
        page->Destroy();
}

wxWindow* PageDescriptor::CreatePage(wxWindow*)
{
    return nullptr;
}

void PageDescriptor::Show(wxWindow* parent, bool takeFocus)
{
    if (!page)
        page = CreatePage(parent);
    if (!page)
        return;
    page->TransferDataToWindow();
    Resize();
    page->Show();
    if (takeFocus)
        page->SetFocus();
}

void PageDescriptor::Resize()
{
    if (!page || !page->GetParent())
        return;
    // With any other parent, the page simply fills the parent's client area.
    if (auto* host = dynamic_cast<PageHost*>(page->GetParent()))
        host->Place(page);
    else
        page->SetSize(page->GetParent()->GetClientSize());
}
