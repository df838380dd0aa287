// The manager program.
#include "app/manager_app.h"

wxIMPLEMENT_APP(ManagerApp);
