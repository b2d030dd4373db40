#pragma once

#include "bloodbank/crossmatch/CrossMatchRules.h"
#include "bloodbank/crossmatch/IssueService.h"

// The rules' settings from the system parameters loaded at login.
CrossMatchSettings CrossMatchSettingsFromParameters();
IssueSettings IssueSettingsFromParameters();
