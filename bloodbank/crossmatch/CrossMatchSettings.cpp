/*
 * Turns the session's parameter texts into the settings structs that the match and issue rules
 * take as arguments, so the rules never read the parameters themselves. Each call copies the
 * current values.
 */
#include "bloodbank/crossmatch/CrossMatchSettings.h"

#include "app/SessionParameters.h"

namespace {
// Exact match: "y", "Y " or an empty text count as no.
bool Yes(const QString& v) { return v == QLatin1String("Y"); }
} // namespace

CrossMatchSettings CrossMatchSettingsFromParameters() {
    CrossMatchSettings s;
    s.offerSoonerBag = Yes(ParamXK_TXXZGZXD);
    s.checkComponent = Yes(ParamXK_JCPXSFPDSXCF);
    s.askForTest = Yes(ParamXK_JCPXSFTXXYSY);
    s.recheck = ParamXK_SFSXDXXFJF;
    s.defaultRecheckFromBag = Yes(ParamXK_XXMRBRXX);
    s.method1Name = ParamXK_JCPXFF1MC;
    s.method2Name = ParamXK_JCPXFF2MC;
    s.method1Major = ParamXK_JCPXFF1ZG;
    s.method1Minor = ParamXK_JCPXFF1CG;
    s.method2Major = ParamXK_JCPXFF2ZG;
    s.method2Minor = ParamXK_JCPXFF2CG;
    return s;
}

IssueSettings IssueSettingsFromParameters() {
    IssueSettings s;
    s.scanning = Yes(ParamXK_FXSFXYYZXDBH);
    // Kept as text because CollectorMissing tests for "N", so an empty parameter does not require
    // a collector.
    s.collectorMayBeEmpty = ParamXK_FXQXRSFKK;
    s.remainderRequest = Yes(ParamXK_FXSFSCSXSQ);
    s.charge = Yes(ParamXK_SFZJZXXM);
    s.recordKind = ParamXK_SXJLDGSLB;
    s.askCrossMatchReport = Yes(ParamXK_SFDYJCPXBGD);
    s.askAdverseReport = Yes(ParamXK_SFDYBLFYHBD);
    return s;
}
