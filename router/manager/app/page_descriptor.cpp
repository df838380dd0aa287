#include "app/page_descriptor.h"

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

void PageDescriptor::Show(wxWindow* parent)
{
    if (!page)
        page = CreatePage(parent);
    if (!page)
        return;
    page->TransferDataToWindow();
    page->SetSize(parent->GetClientSize());
    page->Show();
    page->SetFocus();
}

void PageDescriptor::Resize()
{
    if (page && page->GetParent())
        page->SetSize(page->GetParent()->GetClientSize());
}
