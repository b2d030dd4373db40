/*
 * Fills the program's registries at start and keeps no state of its own. RegisterModules runs the
 * library registrations first and the window registrations after them, and either half can also be
 * called alone. Each window class is paired with a text name through RegisterFormClass, and that
 * text is what a caller uses to have the window opened. The last step of the window half hands the
 * lab report code a function that shows a document in the preview, instead of a window name.
 */
#include "modules/Modules.h"

#include "app/AppLibrary.h"
#include "database/DatabaseLibrary.h"
#include "reports/ReportsLibrary.h"
#include "app/Tfrmhzyl_yhcswh.h"
#include "app/WindowRegistry.h"
#include "bloodbank/crossmatch/UnitXK_FX0000.h"
#include "bloodbank/crossmatch/UnitXK_JCPX00.h"
#include "bloodbank/dictionaries/UnitXK_JYBGXMWH.h"
#include "bloodbank/dictionaries/UnitXK_TYZDCX.h"
#include "bloodbank/dictionaries/UnitXK_TYZDWH.h"
#include "bloodbank/patients/UnitXK_BRJBXX.h"
#include "bloodbank/patients/UnitXK_BRJBXX_EDIT_NP.h"
#include "bloodbank/printing/UnitXK_print.h"
#include "bloodbank/queries/MovementQuery.h"
#include "bloodbank/queries/UnitXK_LCYXCX.h"
#include "bloodbank/queries/UnitXK_XYKCCX.h"
#include "bloodbank/queries/UnitXK_XYXQGL.h"
#include "bloodbank/records/UnitXK_HLYXDJ.h"
#include "bloodbank/records/UnitXK_SXJL00.h"
#include "bloodbank/records/UnitYJ_ZYBLCX.h"
#include "bloodbank/requests/UnitXK_SXJY00.h"
#include "bloodbank/requests/UnitXK_SXSQ00.h"
#include "bloodbank/stock/UnitXK_JGWH00.h"
#include "bloodbank/stock/UnitXK_XYCK00.h"
#include "bloodbank/stock/UnitXK_XYRK00.h"
#include "bloodbank/writeoff/UnitXK_BRFYCX.h"
#include "bloodbank/writeoff/UnitXK_Mzcxqr.h"
#include "bloodbank/writeoff/UnitXK_Xmcx.h"
#include "bloodbank/writeoff/UnitXK_Zycxqr.h"
#include "lab/UnitJY_jyjgcl_NEW.h"
#include "platform/labresult/LabReport.h"
#include "reports/ReportPreview.h"
#include "reports/TFRMBB_FORM.h"

// Each text is spelled exactly like its class, down to the varying case of the prefix (Tfrm, TFrm,
// TFRM). The compiler checks the class but not the text, so a misspelt text still builds and
// registers the window under the wrong name. The preview function installed at the end captures
// nothing, so it can be kept and called long after this routine has returned.
void RegisterModuleWindows() {
    RegisterFormClass<Tfrmhzyl_yhcswh>(QStringLiteral("Tfrmhzyl_yhcswh"));
    RegisterFormClass<TFrmJY_jyjgcl_NEW>(QStringLiteral("TFrmJY_jyjgcl_NEW"));
    RegisterFormClass<TFrmXK_TYZDWH>(QStringLiteral("TFrmXK_TYZDWH"));
    RegisterFormClass<TFrmXK_JYBGXMWH>(QStringLiteral("TFrmXK_JYBGXMWH"));
    RegisterFormClass<TfrmXK_JGWH00>(QStringLiteral("TfrmXK_JGWH00"));
    RegisterFormClass<TFrmXK_TYZDCX>(QStringLiteral("TFrmXK_TYZDCX"));
    // The stock-in dialog is run modally by its action, created through the registry.
    RegisterFormClass<TfrmXK_XYRK00>(QStringLiteral("TfrmXK_XYRK00"));
    RegisterFormClass<TfrmXK_XYCK00>(QStringLiteral("TfrmXK_XYCK00"));
    RegisterFormClass<TfrmXK_HLYXDJ>(QStringLiteral("TfrmXK_HLYXDJ"));
    RegisterFormClass<TFrmXK_XYKCCX>(QStringLiteral("TFrmXK_XYKCCX"));
    RegisterFormClass<TFrmXK_XYXQGL>(QStringLiteral("TFrmXK_XYXQGL"));
    // No include above is named after this class or the next one. Their declarations arrive
    // through another header, so dropping an include that looks unused can break these two lines.
    RegisterFormClass<TfrmXK_XYRKCX>(QStringLiteral("TfrmXK_XYRKCX"));
    RegisterFormClass<TfrmXK_XYCKCX>(QStringLiteral("TfrmXK_XYCKCX"));
    RegisterFormClass<TFrmXK_LCYXCX>(QStringLiteral("TFrmXK_LCYXCX"));
    RegisterFormClass<TfrmYJ_ZYBLCX>(QStringLiteral("TfrmYJ_ZYBLCX"));
    RegisterFormClass<TFrmXK_BRJBXX>(QStringLiteral("TFrmXK_BRJBXX"));
    RegisterFormClass<TFrmXK_BRJBXX_EDIT_NP>(QStringLiteral("TFrmXK_BRJBXX_EDIT_NP"));
    RegisterFormClass<TFrmXK_SXSQ00>(QStringLiteral("TFrmXK_SXSQ00"));
    RegisterFormClass<TFrmXK_SXJY00>(QStringLiteral("TFrmXK_SXJY00"));
    RegisterFormClass<TfrmXK_JCPX00>(QStringLiteral("TfrmXK_JCPX00"));
    RegisterFormClass<TfrmXK_FX0000>(QStringLiteral("TfrmXK_FX0000"));
    RegisterFormClass<TFrmXK_SXJL00>(QStringLiteral("TFrmXK_SXJL00"));
    RegisterFormClass<TFrmXK_print>(QStringLiteral("TFrmXK_print"));
    RegisterFormClass<TFRMBB_FORM>(QStringLiteral("TFRMBB_FORM"));
    RegisterFormClass<TfrmXK_Xmcx>(QStringLiteral("TfrmXK_Xmcx"));
    RegisterFormClass<TfrmXK_BRFYCX>(QStringLiteral("TfrmXK_BRFYCX"));
    RegisterFormClass<TfrmXK_Zycxqr>(QStringLiteral("TfrmXK_Zycxqr"));
    RegisterFormClass<TfrmXK_Mzcxqr>(QStringLiteral("TfrmXK_Mzcxqr"));
    // Lab reports go to the preview (print or PDF from there) where the machine has no printer.
    labresult::SetReportPreview([](const rep::Document& doc) { ShowReportPreview(doc); });
}

// A new library needs its own call here; nothing discovers libraries by itself.
void RegisterLibraries() {
    RegisterDatabaseLibrary();
    RegisterAppLibrary();
    RegisterReportsLibrary();
}

// Neither step returns a status. An exception out of the library step would leave the window
// classes unregistered.
void RegisterModules() {
    RegisterLibraries();
    RegisterModuleWindows();
}
