// Printing the configuration (1004): the report on A4 pages through the
// printer with its print dialog.
#include "app/main_frame.h"

#include "app/dialogs/config_printout.h"
#include "app/dialogs/document_ui.h"
#include "config/device_config.h"

using namespace bv;

void MainFrame::PrintConfiguration()
{
    if (!config)
        return;
    StoreCurrentPage(); // the printout shows what the page shows
    ConfigPrintout printout(SplitReportLines(config->BuildReport()));
    GetDocumentUi().Print(this, printout);
}
