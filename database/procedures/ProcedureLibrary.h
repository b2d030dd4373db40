#pragma once

// Each unit of procedure and function bodies adds its definitions to the registries; the
// database library's registration calls them all.
void RegisterBloodBankFunctions();
void RegisterCrossMatchProcedures();
void RegisterLabProcedures();
void RegisterPatientProcedures();
void RegisterReportProcedures();
void RegisterSessionFunctions();
void RegisterWriteOffProcedures();
